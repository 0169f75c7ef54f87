vellora_folder(screens/timers
    VIEWS
        RecordingChoicesDialog.qml
        SleepTimerSheet.qml
        TimeChooserDialog.qml
        TimerPage.qml)
