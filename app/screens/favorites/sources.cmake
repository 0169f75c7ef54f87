vellora_folder(screens/favorites
    VIEWS
        FavoritesPage.qml
        PlaylistFileDialogs.qml)
