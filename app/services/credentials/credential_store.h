#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

// The platform's protected per-user store for secrets such as the session token.
class CredentialStore {
public:
    enum class Status { Ok, NotFound, Unavailable };
    struct ReadResult {
        Status status = Status::NotFound;
        QString value;
    };

    virtual ~CredentialStore() = default;

    virtual QCoro::Task<ReadResult> read(QString key) = 0;
    // Each answers Ok, or Unavailable when no keyring service took the request.
    virtual QCoro::Task<Status> write(QString key, QString value) = 0;
    virtual QCoro::Task<Status> remove(QString key) = 0;
};
