target_sources(vellora_app PRIVATE
    state/pref_keys.h
    state/state_timers.h state/state_timers.cpp
    state/catalog_rules.h state/catalog_rules.cpp
    state/catalog_index.h state/catalog_index.cpp
    state/station_list_model.h state/station_list_model.cpp
    state/facet_list_model.h state/facet_list_model.cpp
    state/app_state.h state/app_state.cpp
    state/app_state_catalog.cpp
    state/app_state_playback.cpp
    state/app_state_now_playing.cpp
    state/app_state_recording.cpp
    state/app_state_session.cpp
    state/app_state_updates.cpp
)
