vellora_folder(widgets/timeshift
    VIEWS
        TimeshiftControls.qml)
