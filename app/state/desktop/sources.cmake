vellora_folder(state/desktop
    SOURCES
        announcer.h announcer.cpp
        desktop_state.h desktop_state.cpp
        media_session_binding.h media_session_binding.cpp
        title_notifications.h title_notifications.cpp
        tray_state.h tray_state.cpp)
