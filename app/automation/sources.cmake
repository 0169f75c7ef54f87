target_sources(vellora_app PRIVATE
    automation/automation_server.h automation/automation_server.cpp
)
