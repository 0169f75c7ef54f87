vellora_folder(state/sound
    SOURCES
        output_level_meter.h output_level_meter.cpp
        sound_state.h sound_state.cpp)
