target_sources(vellora_app PRIVATE
    services/api/api_error.h services/api/api_error.cpp
    services/api/api_client.h services/api/api_client.cpp
    services/api/listener_msg.h services/api/listener_msg.cpp
    services/api/network_access.h services/api/network_access.cpp
    services/api/answer_limits.h
    services/api/bounded_answer.h services/api/bounded_answer.cpp
    services/api/catalog_api.h services/api/catalog_api.cpp
    services/api/listener_api.h services/api/listener_api.cpp
    services/api/passport_api.h services/api/passport_api.cpp
    services/api/chat_api.h services/api/chat_api.cpp
    services/api/raw_json_object.h services/api/raw_json_object.cpp
)
