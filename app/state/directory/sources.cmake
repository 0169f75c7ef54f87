vellora_folder(state/directory
    SOURCES
        directory_ids.h directory_ids.cpp
        directory_state.h directory_state.cpp)
