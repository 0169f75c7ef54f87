vellora_folder(models/catalog
    SOURCES
        catalog_facet.h
        catalog_sync_result.h
        country_names.h country_names.cpp
        home_widget_favorite.h
        now_playing.h now_playing.cpp
        rankings.h
        schedule_item.h schedule_item.cpp
        station.h station.cpp
        station_ids.h
        station_program.h station_program.cpp)
