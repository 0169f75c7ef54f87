/*
 * Backs tests with a temporary folder and a hash-based credential store whose coroutines finish
 * without suspending; reading a missing key gives NotFound, while removing one still gives Ok.
 */
#include "support/test_profile.h"

TestProfile::TestProfile()
{
    Q_ASSERT(m_dir.isValid());
}

QCoro::Task<CredentialStore::ReadResult> MemoryCredentialStore::read(QString key)
{
    const auto it = entries.constFind(key);
    if (it == entries.cend())
        co_return ReadResult{Status::NotFound, {}};
    co_return ReadResult{Status::Ok, it.value()};
}

QCoro::Task<CredentialStore::Status> MemoryCredentialStore::write(QString key, QString value)
{
    entries.insert(key, value);
    co_return Status::Ok;
}

QCoro::Task<CredentialStore::Status> MemoryCredentialStore::remove(QString key)
{
    entries.remove(key);
    co_return Status::Ok;
}
