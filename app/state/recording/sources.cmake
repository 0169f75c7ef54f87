vellora_folder(state/recording
    SOURCES
        recording_split_rule.h recording_split_rule.cpp
        recording_state.h recording_state.cpp)
