/*
 * Keeps listener accounts, token digests and mails in memory and mirrors them to two JSON files in
 * one folder. open() fills the lists once at start; after that the lookups hand out pointers into
 * m_accounts, which a caller may change in place. Changes to accounts and tokens stay in memory
 * until save() rewrites listeners.json, while sendMail() writes mail.json itself. Passwords and
 * tokens go through one-way functions before they are stored, so a check derives the same value
 * again and compares the results.
 */
#include "listener_store.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>

namespace dev {

namespace {

// PBKDF2-SHA256: slow enough that a copied data file does not give the passwords away cheaply.
constexpr int kIterations = 120000;
// Also the length of the stored hashes: sameBytes() rejects unequal sizes, so another value here
// would make the existing passwords stop matching.
constexpr int kHashBytes = 32;
// 32 bytes give a token of 43 Base64 characters once the padding is left out.
constexpr int kTokenBytes = 32;
// Lifetimes are in seconds, the unit of Token::expiresAt; 48 hours are 172800.
constexpr qint64 kConfirmationSeconds = 48 * 3600;
constexpr qint64 kResetSeconds = 3600;

// From the operating system's cryptographic source (Qt's "system" generator): salts and tokens must
// not be guessable.
QByteArray randomBytes(int count)
{
    // The buffer can start uninitialized because generate() assigns each byte between begin and
    // end.
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return bytes;
}

// A plain, unsalted hash is enough here because a token is itself random. It also gives the same
// digest each time, which is how holder() and revoke() find the stored entry again.
QByteArray digestOf(const QString& token)
{
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256);
}

// Compares without stopping at the first difference, so that timing does not tell how much matched.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    // The loop below runs over the length of a and indexes b with it, so the sizes must agree
    // first.
    if (a.size() != b.size())
        return false;
    // Collects the differing bits of all pairs: 0x41 against 0x43 leaves 0x02, and no later pair
    // can clear it, so zero at the end means equal.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// These names are the stored form in listeners.json. purposeFrom() reads them back, so the two
// functions must change together.
QString purposeName(ListenerStore::Purpose purpose)
{
    switch (purpose) {
    case ListenerStore::Purpose::Session:
        return QStringLiteral("session");
    case ListenerStore::Purpose::Confirmation:
        return QStringLiteral("confirmation");
    case ListenerStore::Purpose::Reset:
        return QStringLiteral("reset");
    }
    return {};
}

ListenerStore::Purpose purposeFrom(const QString& name)
{
    if (name == QLatin1String("confirmation"))
        return ListenerStore::Purpose::Confirmation;
    if (name == QLatin1String("reset"))
        return ListenerStore::Purpose::Reset;
    return ListenerStore::Purpose::Session;
}

QJsonArray idsToJson(const QList<qint64>& ids)
{
    QJsonArray array;
    for (qint64 id : ids)
        array.append(id);
    return array;
}

QList<qint64> idsFromJson(const QJsonValue& value)
{
    // A missing or non-array value reads as an empty array, so accounts saved without the field
    // load with an empty list.
    QList<qint64> ids;
    for (const QJsonValue& id : value.toArray())
        ids.append(id.toInteger());
    return ids;
}

bool writeJson(const QString& path, const QJsonDocument& document)
{
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed write
    // leaves the previous file whole. commit() also reports errors of the earlier write.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(document.toJson(QJsonDocument::Indented));
    return file.commit();
}

} // namespace

ListenerStore::ListenerStore(QString dir)
    : m_dir(std::move(dir))
{
}

// A missing listeners.json is a fresh start, but one that cannot be read or is not an object fails
// with the reason in *error, which must not be null. Entries are appended to the lists, so this
// runs once per store.
bool ListenerStore::open(QString* error)
{
    const QDir dir(m_dir);
    QFile file(dir.filePath(QStringLiteral("listeners.json")));
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read %1").arg(file.fileName());
            return false;
        }
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
        if (!document.isObject()) {
            *error = QStringLiteral("%1 is not a JSON object").arg(file.fileName());
            return false;
        }
        const QJsonObject root = document.object();
        // A file without nextId reads as 0, which is raised to 1, the first id given out.
        m_nextId = std::max<qint64>(1, root.value(QStringLiteral("nextId")).toInteger());
        // Absent fields become empty or zero values. An account left without salt or iterations
        // still loads, but passwordMatches() refuses it.
        for (const QJsonValue& value : root.value(QStringLiteral("accounts")).toArray()) {
            const QJsonObject a = value.toObject();
            Account account;
            account.id = a.value(QStringLiteral("id")).toInteger();
            account.email = a.value(QStringLiteral("email")).toString();
            account.name = a.value(QStringLiteral("name")).toString();
            account.salt = QByteArray::fromBase64(a.value(QStringLiteral("salt")).toString().toLatin1());
            account.passwordHash
                = QByteArray::fromBase64(a.value(QStringLiteral("passwordHash")).toString().toLatin1());
            account.iterations = a.value(QStringLiteral("iterations")).toInt();
            account.confirmed = a.value(QStringLiteral("confirmed")).toBool();
            account.favorites = idsFromJson(a.value(QStringLiteral("favorites")));
            account.settings = a.value(QStringLiteral("settings")).toObject();
            account.history = idsFromJson(a.value(QStringLiteral("history")));
            account.passportStamps = a.value(QStringLiteral("passportStamps")).toArray();
            account.shareSlug = a.value(QStringLiteral("shareSlug")).toString();
            m_accounts.append(std::move(account));
        }
        for (const QJsonValue& value : root.value(QStringLiteral("tokens")).toArray()) {
            const QJsonObject t = value.toObject();
            m_tokens.append({QByteArray::fromHex(t.value(QStringLiteral("digest")).toString().toLatin1()),
                t.value(QStringLiteral("accountId")).toInteger(),
                purposeFrom(t.value(QStringLiteral("purpose")).toString()),
                t.value(QStringLiteral("expiresAt")).toInteger()});
        }
    }
    QFile mail(dir.filePath(QStringLiteral("mail.json")));
    if (mail.open(QIODevice::ReadOnly))
        m_mails = QJsonDocument::fromJson(mail.readAll()).array();
    return true;
}

// Rewrites the whole file from memory. Salts and password hashes are Base64 and token digests hex;
// open() decodes each the same way.
void ListenerStore::save() const
{
    QJsonArray accounts;
    for (const Account& a : m_accounts) {
        accounts.append(QJsonObject{
            {QStringLiteral("id"), a.id},
            {QStringLiteral("email"), a.email},
            {QStringLiteral("name"), a.name},
            {QStringLiteral("salt"), QString::fromLatin1(a.salt.toBase64())},
            {QStringLiteral("passwordHash"), QString::fromLatin1(a.passwordHash.toBase64())},
            {QStringLiteral("iterations"), a.iterations},
            {QStringLiteral("confirmed"), a.confirmed},
            {QStringLiteral("favorites"), idsToJson(a.favorites)},
            {QStringLiteral("settings"), a.settings},
            {QStringLiteral("history"), idsToJson(a.history)},
            {QStringLiteral("passportStamps"), a.passportStamps},
            {QStringLiteral("shareSlug"), a.shareSlug},
        });
    }
    QJsonArray tokens;
    for (const Token& t : m_tokens) {
        tokens.append(QJsonObject{
            {QStringLiteral("digest"), QString::fromLatin1(t.digest.toHex())},
            {QStringLiteral("accountId"), t.accountId},
            {QStringLiteral("purpose"), purposeName(t.purpose)},
            {QStringLiteral("expiresAt"), t.expiresAt},
        });
    }
    writeJson(QDir(m_dir).filePath(QStringLiteral("listeners.json")),
        QJsonDocument(QJsonObject{
            {QStringLiteral("nextId"), m_nextId},
            {QStringLiteral("accounts"), accounts},
            {QStringLiteral("tokens"), tokens},
        }));
}

void ListenerStore::saveMail() const
{
    writeJson(QDir(m_dir).filePath(QStringLiteral("mail.json")), QJsonDocument(m_mails));
}

// The pointer refers into m_accounts, so it must not be kept across create(), whose append can
// move the elements. The input is trimmed because create() stores addresses trimmed.
ListenerStore::Account* ListenerStore::byEmail(const QString& email)
{
    const QString wanted = email.trimmed();
    for (Account& account : m_accounts) {
        if (account.email.compare(wanted, Qt::CaseInsensitive) == 0)
            return &account;
    }
    return nullptr;
}

ListenerStore::Account* ListenerStore::byId(qint64 id)
{
    for (Account& account : m_accounts) {
        if (account.id == id)
            return &account;
    }
    return nullptr;
}

// Does not look for an account with the same address; a caller checks with byEmail() first. The
// returned reference holds until the list next changes, and the account reaches the disk with the
// next save().
ListenerStore::Account& ListenerStore::create(const QString& email, const QString& name, const QString& password)
{
    Account account;
    // The counter is saved along with the accounts, so numbering goes on after a restart: from 5,
    // this account gets 5 and the next one 6.
    account.id = m_nextId++;
    account.email = email.trimmed();
    account.name = name.trimmed();
    setPassword(account, password);
    m_accounts.append(std::move(account));
    return m_accounts.last();
}

QByteArray ListenerStore::hashPassword(const QString& password, const QByteArray& salt, int iterations) const
{
    return QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, password.toUtf8(), salt, iterations, kHashBytes);
}

ListenerStore::Account* ListenerStore::bySlug(const QString& slug)
{
    for (Account& account : m_accounts) {
        // An empty slug marks a private passport; without the first test an empty argument would
        // find the first private account.
        if (!account.shareSlug.isEmpty() && account.shareSlug == slug)
            return &account;
    }
    return nullptr;
}

QString ListenerStore::newSlug()
{
    // 12 bytes fill exactly 16 Base64 characters, from the alphabet that needs no escaping in a
    // URL. The caller stores the result in shareSlug.
    return QString::fromLatin1(
        randomBytes(12).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool ListenerStore::passwordMatches(const Account& account, const QString& password) const
{
    if (account.iterations <= 0 || account.salt.isEmpty())
        return false;
    // Uses the count stored with the account, not kIterations, so raising the constant leaves
    // older passwords valid until they are next set.
    return sameBytes(hashPassword(password, account.salt, account.iterations), account.passwordHash);
}

void ListenerStore::setPassword(Account& account, const QString& password)
{
    // A new salt with each change gives equal passwords different hashes. Salt, count and hash
    // belong together and are replaced together. Tokens stay as they are; ending sessions takes
    // revokeAll().
    account.salt = randomBytes(16);
    account.iterations = kIterations;
    account.passwordHash = hashPassword(password, account.salt, account.iterations);
}

QString ListenerStore::issueToken(qint64 accountId, Purpose purpose)
{
    const QString token = QString::fromLatin1(
        randomBytes(kTokenBytes).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    // Sessions keep 0 and do not expire. A reset token issued at second 1000000 gets 1003600.
    qint64 expiresAt = 0;
    if (purpose == Purpose::Confirmation)
        expiresAt = QDateTime::currentSecsSinceEpoch() + kConfirmationSeconds;
    else if (purpose == Purpose::Reset)
        expiresAt = QDateTime::currentSecsSinceEpoch() + kResetSeconds;
    // The clear token leaves only through the return value and cannot be recovered from the entry.
    m_tokens.append({digestOf(token), accountId, purpose, expiresAt});
    return token;
}

std::optional<qint64> ListenerStore::holder(const QString& token, Purpose purpose) const
{
    if (token.isEmpty())
        return std::nullopt;
    const QByteArray digest = digestOf(token);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (const Token& t : m_tokens) {
        // The end is exclusive: a token that expires at 1003600 works at 1003599 and no longer at
        // 1003600. Finding it does not use it up, so single use needs a revoke() afterwards.
        if (t.purpose == purpose && sameBytes(t.digest, digest) && (t.expiresAt == 0 || t.expiresAt > now))
            return t.accountId;
    }
    return std::nullopt;
}

void ListenerStore::revoke(const QString& token)
{
    const QByteArray digest = digestOf(token);
    m_tokens.removeIf([&digest](const Token& t) { return t.digest == digest; });
}

void ListenerStore::revokeAll(qint64 accountId, Purpose purpose)
{
    m_tokens.removeIf([=](const Token& t) { return t.accountId == accountId && t.purpose == purpose; });
}

void ListenerStore::sendMail(const QString& to, const QString& subject, const QString& text, const QString& link)
{
    // Ids follow the position, starting at 1, which keeps them distinct because mails are only
    // ever appended.
    m_mails.append(QJsonObject{
        {QStringLiteral("id"), static_cast<qint64>(m_mails.size() + 1)},
        {QStringLiteral("sentAt"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {QStringLiteral("to"), to},
        {QStringLiteral("subject"), subject},
        {QStringLiteral("text"), text},
        {QStringLiteral("link"), link},
    });
    saveMail();
}

} // namespace dev
