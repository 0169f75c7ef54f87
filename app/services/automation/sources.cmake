target_sources(vellora_app PRIVATE
    services/automation/automation_server.h services/automation/automation_server.cpp
)
