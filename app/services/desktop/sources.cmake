target_sources(vellora_app PRIVATE
    services/desktop/desktop_notifier.h services/desktop/desktop_notifier.cpp
    services/desktop/login_startup.h services/desktop/login_startup.cpp
    services/desktop/process_control.h services/desktop/process_control.cpp
    services/desktop/store_install_rule.h services/desktop/store_install_rule.cpp
    services/desktop/store_package.h services/desktop/store_package.cpp
    services/desktop/tray_icon.h services/desktop/tray_icon.cpp
    services/desktop/web_browser.h services/desktop/web_browser.cpp
)
if(WIN32)
    target_sources(vellora_app PRIVATE services/desktop/run_entry.h services/desktop/run_entry.cpp
        services/desktop/system_programs.h services/desktop/system_programs.cpp
        services/desktop/windows_startup.h services/desktop/windows_startup.cpp)
else()
    target_sources(vellora_app PRIVATE services/desktop/xdg_autostart.h services/desktop/xdg_autostart.cpp)
endif()
