vellora_folder(screens/recording
    SOURCES
        recording_page_view_model.h recording_page_view_model.cpp
    VIEWS
        RecordingPage.qml)
