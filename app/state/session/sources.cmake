vellora_folder(state/session
    SOURCES
        cloud_settings_parts.h cloud_settings_parts.cpp
        listener_session.h listener_session.cpp
        pref_keys.h
        settings_state.h settings_state.cpp)
