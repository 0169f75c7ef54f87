#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace dev {

// Listener accounts and what belongs to them, and the mails the service would send. Kept in the data
// folder: listeners.json (accounts with salted password hashes, and the hashes of the live tokens)
// and mail.json (the mails, links included, for /admin/mail). No password or token is kept in the clear
// outside the mails themselves.
class ListenerStore {
public:
    struct Account {
        qint64 id = 0;
        QString email; // as registered, compared without letter case
        QString name;
        QByteArray salt;
        QByteArray passwordHash;
        int iterations = 0;
        bool confirmed = false;
        QList<qint64> favorites;
        QJsonObject settings; // the stored keys, without "favoriteIds" (the favourites above)
        QList<qint64> history; // station ids, oldest first
        QJsonArray passportStamps; // the latest upload, one object per station
        QString shareSlug; // the public passport's address; empty while it is private
    };

    // What a token lets its holder do.
    enum class Purpose { Session, Confirmation, Reset };

    explicit ListenerStore(QString dir);

    bool open(QString* error);
    void save() const;

    Account* byEmail(const QString& email);
    Account* byId(qint64 id);
    // The account whose public passport has this address.
    Account* bySlug(const QString& slug);
    Account& create(const QString& email, const QString& name, const QString& password);
    // An unguessable name for a public page.
    static QString newSlug();
    bool passwordMatches(const Account& account, const QString& password) const;
    void setPassword(Account& account, const QString& password);

    // A new random token; only its digest is stored.
    QString issueToken(qint64 accountId, Purpose purpose);
    // The account that a live token of that purpose belongs to.
    std::optional<qint64> holder(const QString& token, Purpose purpose) const;
    void revoke(const QString& token);
    void revokeAll(qint64 accountId, Purpose purpose);

    void sendMail(const QString& to, const QString& subject, const QString& text, const QString& link);
    const QJsonArray& mails() const { return m_mails; }

private:
    struct Token {
        QByteArray digest;
        qint64 accountId = 0;
        Purpose purpose = Purpose::Session;
        qint64 expiresAt = 0; // seconds since the epoch; 0: never
    };

    QByteArray hashPassword(const QString& password, const QByteArray& salt, int iterations) const;
    void saveMail() const;

    QString m_dir;
    QList<Account> m_accounts;
    QList<Token> m_tokens;
    QJsonArray m_mails;
    qint64 m_nextId = 1;
};

} // namespace dev
