target_sources(vellora_app PRIVATE
    services/prefs/preference_store.h services/prefs/preference_store.cpp
    services/prefs/sqlite_preference_store.h services/prefs/sqlite_preference_store.cpp
    services/credentials/credential_store.h
    services/credentials/keychain_credential_store.h services/credentials/keychain_credential_store.cpp
    services/api/api_client.h services/api/api_client.cpp
    services/player/recording_paths.h services/player/recording_paths.cpp
    services/automation/automation_server.h services/automation/automation_server.cpp
)
