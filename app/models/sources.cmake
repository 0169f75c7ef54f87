target_sources(vellora_app PRIVATE
    models/result.h
    models/recent_answers.h
    models/timestamp.h models/timestamp.cpp
    models/json_map.h models/json_map.cpp
    models/json_object_array.h models/json_object_array.cpp
    models/json_coerce.h models/json_coerce.cpp
    models/transport_rules.h models/transport_rules.cpp
    models/origins.h models/origins.cpp
    models/service_origin.h models/service_origin.cpp
    models/compact_text.h models/compact_text.cpp
    models/tray_menu_entry.h
    models/update_info.h models/update_info.cpp
)
