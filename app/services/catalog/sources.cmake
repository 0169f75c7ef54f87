target_sources(vellora_app PRIVATE
    services/catalog/catalog_store.h services/catalog/catalog_store.cpp
)

# The seed catalog, read as the application asset ":/assets/catalog/stations.seed.json".
qt_add_resources(vellora_app "vellora_catalog_seed"
    PREFIX "/"
    BASE ${CMAKE_CURRENT_SOURCE_DIR}
    FILES ${CMAKE_CURRENT_SOURCE_DIR}/assets/catalog/stations.seed.json
)
