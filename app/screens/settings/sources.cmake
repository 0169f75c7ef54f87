vellora_folder(screens/settings
    SOURCES
        settings_page_view_model.h settings_page_view_model.cpp
    VIEWS
        ListeningSettings.qml
        SettingsPage.qml)
