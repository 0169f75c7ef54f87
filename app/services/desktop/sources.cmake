target_sources(vellora_app PRIVATE
    services/desktop/store_package.h services/desktop/store_package.cpp
)
