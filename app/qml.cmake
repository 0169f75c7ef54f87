# QML views and the assets they show. Paths are relative to app/.
set(VELLORA_QML_FILES
    VelloraApp.qml
    screens/HomeShell.qml
    widgets/AppSplash.qml
)
set(VELLORA_QML_RESOURCES
    assets/brand/horizontal-dark.png
)
