vellora_folder(state/scheduled_recording
    SOURCES
        scheduled_recording_entry.h scheduled_recording_entry.cpp
        scheduled_recording_rules.h scheduled_recording_rules.cpp
        scheduled_recording_state.h scheduled_recording_state.cpp)
