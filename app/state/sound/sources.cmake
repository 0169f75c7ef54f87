vellora_folder(state/sound
    SOURCES
        sound_state.h sound_state.cpp)
