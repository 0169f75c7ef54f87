vellora_folder(engine
    SOURCES
        cached_network_access_factory.h cached_network_access_factory.cpp
        renderer_choice.h renderer_choice.cpp)
