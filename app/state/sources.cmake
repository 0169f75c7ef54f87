vellora_folder(state
    SOURCES
        app_state.h app_state.cpp
        chat_state.h chat_state.cpp
        own_stations_state.h own_stations_state.cpp
        passport_state.h passport_state.cpp
        playlists_state.h playlists_state.cpp
        state_timers.h state_timers.cpp
        state_values.h
        updates_state.h updates_state.cpp)
