target_sources(vellora_app PRIVATE
    screens/shell_rules.h screens/shell_rules.cpp
    screens/shell_state.h screens/shell_state.cpp
    screens/shell_views.h screens/shell_views.cpp
    screens/catalog_page_rules.h screens/catalog_page_rules.cpp
    screens/catalog_page_model.h screens/catalog_page_model.cpp
    screens/charts_view_model.h screens/charts_view_model.cpp
)
