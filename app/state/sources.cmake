target_sources(vellora_app PRIVATE
    state/media_session_binding.h state/media_session_binding.cpp
    state/pref_keys.h
    state/state_values.h
    state/volume_level.h
    state/state_timers.h state/state_timers.cpp
    state/catalog_rules.h state/catalog_rules.cpp
    state/catalog_index.h state/catalog_index.cpp
    state/station_list_model.h state/station_list_model.cpp
    state/facet_list_model.h state/facet_list_model.cpp
    state/settings_state.h state/settings_state.cpp
    state/catalog_state.h state/catalog_state.cpp
    state/listener_session.h state/listener_session.cpp
    state/cloud_settings_parts.h state/cloud_settings_parts.cpp
    state/passport_state.h state/passport_state.cpp
    state/chat_state.h state/chat_state.cpp
    state/schedule_rules.h state/schedule_rules.cpp
    state/schedule_state.h state/schedule_state.cpp
    state/stream_reconnect.h state/stream_reconnect.cpp
    state/playback_state.h state/playback_state.cpp
    state/sleep_timer_state.h state/sleep_timer_state.cpp
    state/now_playing_state.h state/now_playing_state.cpp
    state/recording_split_rule.h state/recording_split_rule.cpp
    state/recording_state.h state/recording_state.cpp
    state/updates_state.h state/updates_state.cpp
    state/desktop_state.h state/desktop_state.cpp
    state/tray_state.h state/tray_state.cpp
    state/title_notifications.h state/title_notifications.cpp
    state/announcer.h state/announcer.cpp
    state/own_stations_state.h state/own_stations_state.cpp
    state/playlists_state.h state/playlists_state.cpp
    state/app_state.h state/app_state.cpp
)
