target_sources(vellora_app PRIVATE
)
