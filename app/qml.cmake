# QML views and the assets they show. Paths are relative to app/.
set_source_files_properties(theme/Theme.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)

list(APPEND VELLORA_QML_FILES
    VelloraApp.qml
    theme/Theme.qml
    l10n/Texts.qml
)
set(VELLORA_QML_RESOURCES
    assets/brand/horizontal-dark.png
    assets/brand/horizontal-light.png
    assets/brand/mark.png
    assets/fonts/MaterialIcons-Regular.ttf
)
