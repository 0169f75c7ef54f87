target_sources(vellora_app PRIVATE
    services/updater/app_updater.h services/updater/app_updater.cpp
    services/updater/install_location.h services/updater/install_location.cpp
    services/updater/manifest_signature.h services/updater/manifest_signature.cpp
    services/updater/launcher_files.h services/updater/launcher_files.cpp
    services/updater/relaunch_cmd_script.h services/updater/relaunch_cmd_script.cpp
    services/updater/relaunch_script.h services/updater/relaunch_script.cpp
)
