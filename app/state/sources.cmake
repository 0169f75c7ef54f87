target_sources(vellora_app PRIVATE
    state/state_values.h
    state/state_timers.h state/state_timers.cpp
    state/passport_state.h state/passport_state.cpp
    state/chat_state.h state/chat_state.cpp
    state/updates_state.h state/updates_state.cpp
    state/own_stations_state.h state/own_stations_state.cpp
    state/playlists_state.h state/playlists_state.cpp
    state/app_state.h state/app_state.cpp
)
