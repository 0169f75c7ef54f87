target_sources(vellora_app PRIVATE
    services/prefs/preference_store.h services/prefs/preference_store.cpp
    services/prefs/sqlite_large_blocks.h services/prefs/sqlite_large_blocks.cpp
    services/prefs/sqlite_preference_store.h services/prefs/sqlite_preference_store.cpp
)
