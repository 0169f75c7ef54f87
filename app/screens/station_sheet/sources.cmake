vellora_folder(screens/station_sheet
    SOURCES
        now_playing_card_view_model.h now_playing_card_view_model.cpp
        now_playing_rules.h now_playing_rules.cpp
        station_schedule_view_model.h station_schedule_view_model.cpp
    VIEWS
        NowPlayingCard.qml
        StationSheet.qml)
