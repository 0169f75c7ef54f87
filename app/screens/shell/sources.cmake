vellora_folder(screens/shell
    SOURCES
        keyboard_shortcuts.h keyboard_shortcuts.cpp
        shell_rules.h shell_rules.cpp
        shell_view_model.h shell_view_model.cpp
    VIEWS
        BottomNavigation.qml
        BrandLogo.qml
        HomeShell.qml
        LiveAnnouncement.qml
        PushedPage.qml
        ShellTopBar.qml
        ShortcutsSheet.qml
        TransientMessage.qml)
