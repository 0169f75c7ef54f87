target_sources(vellora_app PRIVATE
    services/streams/stream_probe.h services/streams/stream_probe.cpp
    services/streams/shoutcast_status_probe.h services/streams/shoutcast_status_probe.cpp
    services/streams/station_text_decoder.h services/streams/station_text_decoder.cpp
)
