vellora_folder(widgets/focus
    SOURCES
        arrow_focus.h arrow_focus.cpp
        popup_focus_return.h popup_focus_return.cpp
    VIEWS
        FocusRing.qml)
