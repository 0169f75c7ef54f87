vellora_folder(state/schedule
    SOURCES
        schedule_rules.h schedule_rules.cpp
        schedule_state.h schedule_state.cpp)
