target_sources(vellora_app PRIVATE
    services/links/deep_links.h services/links/deep_links.cpp
    services/links/link_receiver.h services/links/link_receiver.cpp
)
if(WIN32)
    target_sources(vellora_app PRIVATE services/links/pipe_peer.h services/links/pipe_peer.cpp)
endif()
