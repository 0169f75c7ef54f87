target_sources(vellora_app PRIVATE
    services/player/recording_paths.h services/player/recording_paths.cpp
)
