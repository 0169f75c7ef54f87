target_sources(vellora_app PRIVATE
    services/media_session/media_session_bridge.h
    services/media_session/radio_audio_service.h services/media_session/radio_audio_service.cpp
)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    target_sources(vellora_app PRIVATE
        services/media_session/mpris_bridge.h services/media_session/mpris_bridge.cpp
        services/media_session/mpris_adaptors.h services/media_session/mpris_adaptors.cpp
    )
endif()
