vellora_folder(screens/recording
    SOURCES
        recording_page_model.h recording_page_model.cpp
    VIEWS
        RecordingPage.qml)
