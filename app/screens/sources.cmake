target_sources(vellora_app PRIVATE
    screens/shell_rules.h screens/shell_rules.cpp
    screens/shell_state.h screens/shell_state.cpp
    screens/catalog_page_rules.h screens/catalog_page_rules.cpp
    screens/catalog_page_model.h screens/catalog_page_model.cpp
    screens/charts_view_model.h screens/charts_view_model.cpp
    screens/home_rules.h screens/home_rules.cpp
    screens/now_playing_rules.h screens/now_playing_rules.cpp
    screens/now_playing_card_model.h screens/now_playing_card_model.cpp
    screens/now_playing_bar_model.h screens/now_playing_bar_model.cpp
    screens/station_schedule_model.h screens/station_schedule_model.cpp
    screens/station_picker_model.h screens/station_picker_model.cpp
    screens/account_form.h screens/account_form.cpp
    screens/listening_history.h screens/listening_history.cpp
    screens/passport_page_model.h screens/passport_page_model.cpp
    screens/passport_view_rules.h screens/passport_view_rules.cpp
)
