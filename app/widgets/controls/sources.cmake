vellora_folder(widgets/controls
    VIEWS
        EmptyState.qml
        SectionHeader.qml)
