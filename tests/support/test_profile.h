#pragma once

#include "services/credentials/credential_store.h"

#include <QHash>
#include <QTemporaryDir>

// A preference file in a fresh temporary folder.
class TestProfile {
public:
    TestProfile();
    QString prefsPath() const { return m_dir.filePath(QStringLiteral("preferences.sqlite")); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// An in-memory credential store, for tests about something else than the platform keyring.
class MemoryCredentialStore final : public CredentialStore {
public:
    QCoro::Task<ReadResult> read(QString key) override;
    QCoro::Task<Status> write(QString key, QString value) override;
    QCoro::Task<Status> remove(QString key) override;

    QHash<QString, QString> entries;
};
