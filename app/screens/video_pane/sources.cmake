vellora_folder(screens/video_pane
    SOURCES
        video_pane_rules.h video_pane_rules.cpp
    VIEWS
        StationVideoPane.qml
        VideoControls.qml
        WindowsYoutubePane.qml)

# The web view's file imports QtWebEngine: part of the module only when the program has it.
if(TARGET Qt6::WebEngineQuick)
    list(APPEND VELLORA_QML_FILES screens/video_pane/YoutubeWebView.qml)
endif()
