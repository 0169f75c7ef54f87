target_sources(vellora_app PRIVATE
    services/credentials/credential_store.h
    services/credentials/keychain_credential_store.h services/credentials/keychain_credential_store.cpp
)
