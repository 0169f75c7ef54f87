vellora_folder(state/catalog
    SOURCES
        catalog_index.h catalog_index.cpp
        catalog_rules.h catalog_rules.cpp
        catalog_state.h catalog_state.cpp
        facet_list_model.h facet_list_model.cpp
        station_list_model.h station_list_model.cpp)
