vellora_folder(state/playback
    SOURCES
        now_playing_state.h now_playing_state.cpp
        playback_state.h playback_state.cpp
        sleep_timer_state.h sleep_timer_state.cpp
        stream_reconnect.h stream_reconnect.cpp
        volume_level.h)
