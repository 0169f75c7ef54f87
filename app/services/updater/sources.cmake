target_sources(vellora_app PRIVATE
    services/updater/self_updater.h
)
