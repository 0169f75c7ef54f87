vellora_folder(state/timeshift
    SOURCES
        timeshift_state.h timeshift_state.cpp)
