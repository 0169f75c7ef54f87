vellora_folder(widgets/station
    SOURCES
        genre_icon_rules.h genre_icon_rules.cpp
        station_actions.h station_actions.cpp
        station_view_rules.h station_view_rules.cpp
        volume_rules.h volume_rules.cpp
    VIEWS
        FavoriteButton.qml
        GenreIcon.qml
        PlayButton.qml
        PlaylistButton.qml
        StationActionCard.qml
        StationAvatar.qml
        StationLogo.qml
        StationTile.qml
        VolumeControl.qml)
