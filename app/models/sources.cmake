target_sources(vellora_app PRIVATE
    models/result.h
    models/station_ids.h
    models/recent_answers.h
    models/country_names.h models/country_names.cpp
    models/timestamp.h models/timestamp.cpp
    models/json_map.h models/json_map.cpp
    models/json_object_array.h models/json_object_array.cpp
    models/json_coerce.h models/json_coerce.cpp
    models/transport_rules.h models/transport_rules.cpp
    models/origins.h models/origins.cpp
    models/service_origin.h models/service_origin.cpp
    models/compact_text.h models/compact_text.cpp
    models/station.h models/station.cpp
    models/tray_menu_entry.h
    models/now_playing.h models/now_playing.cpp
    models/station_program.h models/station_program.cpp
    models/schedule_item.h models/schedule_item.cpp
    models/update_info.h models/update_info.cpp
    models/listener_settings.h models/listener_settings.cpp
    models/listener_account.h models/listener_account.cpp
    models/listener_auth_result.h
    models/passport_stamp.h models/passport_stamp.cpp
    models/passport_highlight.h models/passport_highlight.cpp
    models/radio_passport.h models/radio_passport.cpp
    models/catalog_facet.h
    models/home_widget_favorite.h
    models/catalog_sync_result.h
    models/rankings.h
    models/live_chat.h models/live_chat.cpp
)
