vellora_folder(screens/timers
    VIEWS
        TimeChooserDialog.qml
        TimerPage.qml)
