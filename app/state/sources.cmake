target_sources(vellora_app PRIVATE
    state/pref_keys.h
    state/state_timers.h state/state_timers.cpp
    state/app_state.h state/app_state.cpp
)
