vellora_folder(screens/own_stations
    SOURCES
        web_pages.h web_pages.cpp
    VIEWS
        EmittersPage.qml
        OwnStationDialog.qml)
