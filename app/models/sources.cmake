vellora_folder(models
    SOURCES
        compact_text.h compact_text.cpp
        json_coerce.h json_coerce.cpp
        json_map.h json_map.cpp
        json_object_array.h json_object_array.cpp
        origins.h origins.cpp
        recent_answers.h
        result.h
        service_origin.h service_origin.cpp
        timestamp.h timestamp.cpp
        transport_rules.h transport_rules.cpp
        tray_menu_entry.h
        update_info.h update_info.cpp)
