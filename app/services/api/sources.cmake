target_sources(vellora_app PRIVATE
    services/api/api_client.h services/api/api_client.cpp
)
