vellora_folder(screens/home
    SOURCES
        home_rules.h home_rules.cpp
    VIEWS
        HomePage.qml
        StationOfTheDayCard.qml
        UpdateBanner.qml)
