target_sources(vellora_app PRIVATE
    services/desktop/store_package.h services/desktop/store_package.cpp
    services/desktop/web_browser.h services/desktop/web_browser.cpp
)
