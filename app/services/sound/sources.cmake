target_sources(vellora_app PRIVATE
    services/sound/audio_device_list.h services/sound/audio_device_list.cpp
    services/sound/audio_device_watch.h services/sound/audio_device_watch.cpp
    services/sound/audio_filter_chain.h services/sound/audio_filter_chain.cpp
    services/sound/equalizer_curve.h services/sound/equalizer_curve.cpp
    services/sound/equalizer_presets.h services/sound/equalizer_presets.cpp
    services/sound/output_level.h services/sound/output_level.cpp
)
