target_sources(vellora_app PRIVATE
    services/media_session/media_session_bridge.h
)
