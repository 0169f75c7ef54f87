vellora_folder(screens/timers
    VIEWS
        SleepTimerSheet.qml
        TimeChooserDialog.qml
        TimerPage.qml)
