#pragma once

#include "services/credentials/credential_store.h"

// Credential store over QtKeychain: the Secret Service on Linux, the Credential Manager on Windows.
// There is deliberately no clear-text fallback.
class KeychainCredentialStore final : public CredentialStore {
public:
    explicit KeychainCredentialStore(QString service = QStringLiteral("Vellora"));

    QCoro::Task<ReadResult> read(QString key) override;
    QCoro::Task<Status> write(QString key, QString value) override;
    QCoro::Task<Status> remove(QString key) override;

private:
    QString m_service;
};
