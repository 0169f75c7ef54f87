vellora_folder(screens/home
    SOURCES
        first_rows_list_model.h first_rows_list_model.cpp
        home_rules.h home_rules.cpp
    VIEWS
        HomePage.qml
        StationOfTheDayCard.qml
        UpdateBanner.qml)
