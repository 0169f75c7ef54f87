vellora_folder(engine
    SOURCES
        cached_network_access_factory.h cached_network_access_factory.cpp
        logo_warning_filter.h logo_warning_filter.cpp
        renderer_choice.h renderer_choice.cpp)
