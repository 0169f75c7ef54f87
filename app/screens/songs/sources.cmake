vellora_folder(screens/songs
    SOURCES
        songs_rules.h songs_rules.cpp
    VIEWS
        SongsPage.qml)
