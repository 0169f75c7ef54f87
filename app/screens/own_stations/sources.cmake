vellora_folder(screens/own_stations
    VIEWS
        EmittersPage.qml
        OwnStationDialog.qml)
