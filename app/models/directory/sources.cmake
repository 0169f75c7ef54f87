vellora_folder(models/directory
    SOURCES
        directory_facet.h directory_facet.cpp
        directory_query.h directory_query.cpp
        directory_station.h directory_station.cpp)
