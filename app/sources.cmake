target_sources(vellora_app PRIVATE
    app_entry.h app_entry.cpp
    app_root.h app_root.cpp
    desktop_shell.h desktop_shell.cpp
)
