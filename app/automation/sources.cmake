target_sources(vellora_app PRIVATE
    automation/automation_server.h automation/automation_server.cpp
    automation/automation_names.h
    automation/ui_driver.h automation/ui_driver.cpp
    automation/operation_answers.h
    automation/operations.h automation/operations.cpp
    automation/operations_playback.cpp
    automation/operations_catalog.cpp
    automation/operations_shell.cpp
    automation/operations_schedule.cpp
    automation/operations_listener.cpp
    automation/operations_chat.cpp
    automation/operations_desktop.cpp
    automation/operations_own_stations.cpp
    automation/operations_recording.cpp
    automation/operations_updates.cpp
    automation/operations_settings.cpp
    automation/operations_sound.cpp
    automation/operations_directory.cpp
    automation/operations_timeshift.cpp
    automation/operations_songs.cpp
)
