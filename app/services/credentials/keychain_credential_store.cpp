#include "services/credentials/keychain_credential_store.h"

#include "util/log_categories.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

namespace {

// Runs a job that has been set up and answers its error, reporting failures without their payload.
QCoro::Task<QKeychain::Error> run(QKeychain::Job* job, const char* what)
{
    // The callers keep their jobs as local objects, so a job that deleted itself on finishing
    // would be destroyed twice, and its error could not be read afterwards.
    job->setAutoDelete(false);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    const QKeychain::Error error = job->error();
    // A missing entry is an ordinary answer, so it is not logged.
    if (error != QKeychain::NoError && error != QKeychain::EntryNotFound)
        qCWarning(lcCredentials).noquote() << what << "failed:" << job->errorString();
    co_return error;
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service)
    : m_service(std::move(service))
{
}

QCoro::Task<CredentialStore::ReadResult> KeychainCredentialStore::read(QString key)
{
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(key);
    const QKeychain::Error error = co_await run(&job, "reading a credential");
    switch (error) {
    case QKeychain::NoError:
        co_return ReadResult{Status::Ok, job.textData()};
    case QKeychain::EntryNotFound:
        co_return ReadResult{Status::NotFound, {}};
    // Any other error ends here, so a caller can tell "nothing stored" from "could not look".
    default:
        co_return ReadResult{Status::Unavailable, {}};
    }
}

QCoro::Task<CredentialStore::Status> KeychainCredentialStore::write(QString key, QString value)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(key);
    job.setTextData(value);
    const QKeychain::Error error = co_await run(&job, "storing a credential");
    co_return error == QKeychain::NoError ? Status::Ok : Status::Unavailable;
}

QCoro::Task<CredentialStore::Status> KeychainCredentialStore::remove(QString key)
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(key);
    const QKeychain::Error error = co_await run(&job, "deleting a credential");
    // An entry that was already absent counts as removed, so removing the same key twice answers
    // Ok both times.
    co_return error == QKeychain::NoError || error == QKeychain::EntryNotFound ? Status::Ok : Status::Unavailable;
}
