vellora_folder(screens/now_playing_bar
    SOURCES
        now_playing_bar_view_model.h now_playing_bar_view_model.cpp
    VIEWS
        NowPlayingBar.qml
        NowPlayingBarButtons.qml
        NowPlayingBarInfo.qml)
