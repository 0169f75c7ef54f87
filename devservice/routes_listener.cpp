// Listener accounts: registration with e-mail confirmation, sign-in, password reset, sessions,
// favourites, cloud settings, listening history, and the mails the service would have sent.
#include "dev_service.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QUrl>

namespace dev {

namespace {

// Counts stored entries, in which a station may come up more than once.
constexpr qsizetype kHistoryKept = 200;
// Counts different stations in the answer, so it can take many more than 50 stored entries to fill
// it.
constexpr qsizetype kHistoryShown = 50;

// The service's texts, which the client recognises by their words.
const QString kSignInFirst = QStringLiteral("Accedi per continuare.");
const QString kBadCredentials = QStringLiteral("Credenziali non valide.");
const QString kEmailAndPassword = QStringLiteral("Email e password sono obbligatorie.");
const QString kEmailRequired = QStringLiteral("Email richiesta.");
const QString kAlreadyRegistered = QStringLiteral("Email già registrata.");
// Spells out the rules that passwordAcceptable checks; the two must change together.
const QString kPasswordRules = QStringLiteral(
    "La password deve contenere almeno 8 caratteri, una lettera maiuscola, una minuscola, un numero e un carattere "
    "speciale.");
const QString kConfirmFirst = QStringLiteral("Conferma la tua email prima di accedere.");
const QString kConfirmationSent
    = QStringLiteral("Ti abbiamo inviato un’email di conferma. Apri il link per attivare l’account.");
// The conditional wording lets the same text go out whether or not the address has an account.
const QString kResetSent = QStringLiteral(
    "Se l’indirizzo è registrato, ti abbiamo inviato un’email con il link per reimpostare la password.");
const QString kResetFailed = QStringLiteral("Reset non riuscito: il link non è valido o è scaduto.");

// The "error" key carries the texts above to the client, so they must reach it unchanged.
HttpResponse failure(int status, const QString& text)
{
    return HttpResponse::json(status, QJsonObject{{QStringLiteral("error"), text}});
}

// Length, lower case, upper case, digit, and a symbol: anything but an ASCII letter, a digit or white space.
bool passwordAcceptable(const QString& password)
{
    // One pass sets a flag for each kind of character. An accented letter falls through to symbol,
    // so "Abcdef1é" passes: eight units, with upper case, lower case, a digit and é as the symbol.
    // White space adds to the length but sets no flag.
    bool lower = false, upper = false, digit = false, symbol = false;
    for (QChar c : password) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            lower = true;
        else if (u >= u'A' && u <= u'Z')
            upper = true;
        else if (u >= u'0' && u <= u'9')
            digit = true;
        else if (!c.isSpace())
            symbol = true;
    }
    return password.size() >= 8 && lower && upper && digit && symbol;
}

// The body's object; absent when the body is not one.
std::optional<QJsonObject> bodyObject(const HttpRequest& request)
{
    // Broken JSON gives a null document, so it ends as absent, just like an array or an empty
    // body.
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

// Positive whole-number ids in order, each once.
QList<qint64> stationIds(const QJsonValue& value)
{
    QList<qint64> ids;
    // Anything but an array reads as an empty one, so a missing key gives an empty list and not an
    // error.
    for (const QJsonValue& element : value.toArray()) {
        const qint64 id = element.toInteger();
        // Strings fail isDouble, and fractions fail the comparison because toInteger gives 0 for
        // them. For example, [3, 3, -1, 2.5, "7", 4] becomes 3, 4. Unusable elements are skipped
        // without refusing the rest.
        if (element.isDouble() && element.toDouble() == static_cast<double>(id) && id > 0 && !ids.contains(id))
            ids.append(id);
    }
    return ids;
}

QJsonArray toJson(const QList<qint64>& ids)
{
    QJsonArray array;
    for (qint64 id : ids)
        array.append(id);
    return array;
}

// The settings keys that the service keeps (the favourites are the account's own list), with the kind
// each must have when given.
const QList<std::pair<QString, QJsonValue::Type>>& settingsKeys()
{
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid. Both storableSettings and settingsAnswer walk this table, so a key added here
    // is accepted and sent back without further changes.
    static const QList<std::pair<QString, QJsonValue::Type>> keys{
        {QStringLiteral("updatedAt"), QJsonValue::String},
        {QStringLiteral("scheduleEnabled"), QJsonValue::Bool},
        {QStringLiteral("schedule"), QJsonValue::Array},
        {QStringLiteral("autoPlayEnabled"), QJsonValue::Bool},
        {QStringLiteral("autoPlayStationId"), QJsonValue::Double},
        {QStringLiteral("localeCode"), QJsonValue::String},
        {QStringLiteral("volume"), QJsonValue::Double},
        {QStringLiteral("liveChatVisible"), QJsonValue::Bool},
    };
    return keys;
}

// The keys to keep from a settings object; absent when one of them has the wrong kind.
std::optional<QJsonObject> storableSettings(const QJsonObject& settings)
{
    // Built from the table and not copied from the input, so unknown keys drop out silently.
    QJsonObject kept;
    for (const auto& [key, type] : settingsKeys()) {
        const QJsonValue value = settings.value(key);
        // An explicit null counts as not given, which lets a client send back the nulls that
        // settingsAnswer writes for unset keys.
        if (value.isUndefined() || value.isNull())
            continue;
        // One value of the wrong kind refuses the whole object: {"volume": "loud", "localeCode":
        // "it"} keeps neither key.
        if (value.type() != type)
            return std::nullopt;
        kept.insert(key, value);
    }
    // The time is filled in when the client gives none, so a stored object is never empty.
    // accountAnswer and loginListener depend on this, since they take empty settings to mean that
    // none were ever saved.
    if (!kept.contains(QStringLiteral("updatedAt")))
        kept.insert(QStringLiteral("updatedAt"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    return kept;
}

QJsonObject settingsAnswer(const ListenerStore::Account& account)
{
    // The favourites come from the account's own list, since they are not among the stored
    // settings.
    QJsonObject answer{{QStringLiteral("favoriteIds"), toJson(account.favorites)}};
    // Every key of the table appears in the answer, as null when it has no stored value, so the
    // shape is the same for a new account and an old one.
    for (const auto& [key, type] : settingsKeys())
        answer.insert(key, account.settings.value(key).isUndefined() ? QJsonValue() : account.settings.value(key));
    // These two keys get a usable default in place of null: the schedule is on, and it is an empty
    // list.
    if (!account.settings.value(QStringLiteral("scheduleEnabled")).isBool())
        answer.insert(QStringLiteral("scheduleEnabled"), true);
    if (!account.settings.value(QStringLiteral("schedule")).isArray())
        answer.insert(QStringLiteral("schedule"), QJsonArray());
    return answer;
}

// The body shared by the sign-in answer and /api/listener/me; loginListener adds the token to it.
QJsonObject accountAnswer(const ListenerStore::Account& account)
{
    QJsonObject answer{
        {QStringLiteral("user"),
            QJsonObject{{QStringLiteral("id"), account.id}, {QStringLiteral("email"), account.email},
                {QStringLiteral("name"), account.name}}},
        {QStringLiteral("favoriteIds"), toJson(account.favorites)},
    };
    // The key is left out for an account with no saved settings, so a client can tell that from
    // settings full of defaults.
    if (!account.settings.isEmpty())
        answer.insert(QStringLiteral("settings"), settingsAnswer(account));
    return answer;
}

QString linkWithToken(const HttpRequest& request, const QString& path, const QString& token)
{
    // The encoding keeps characters such as + and & inside the token's value. Its output is plain
    // ASCII, so reading it as Latin-1 loses nothing.
    return request.origin() + path + QStringLiteral("?token=") + QString::fromLatin1(QUrl::toPercentEncoding(token));
}

} // namespace

// The Authorization header wins when it starts with "Bearer ", whose seven characters are cut off.
// The other header is then not read, even if nothing follows the prefix. With neither header the
// token is empty.
QString DevService::sessionToken(const HttpRequest& request)
{
    const QByteArray authorization = request.header("Authorization");
    if (authorization.startsWith("Bearer "))
        return QString::fromUtf8(authorization.mid(7)).trimmed();
    return QString::fromUtf8(request.header("X-Vellora-Listener")).trimmed();
}

// Resolves the token to an account id and the id to the store's own account. Handlers change that
// account in place through the pointer and then call save() themselves. Null means that no session
// was found, and callers must check for it before use.
ListenerStore::Account* DevService::signedInListener(const HttpRequest& request) const
{
    const std::optional<qint64> id = m_listeners->holder(sessionToken(request), ListenerStore::Purpose::Session);
    return id ? m_listeners->byId(*id) : nullptr;
}

void DevService::registerListenerRoutes(Router& router)
{
    router.post(QStringLiteral("/api/listener/register"), [this](const HttpRequest& r) { return registerListener(r); });
    router.post(QStringLiteral("/api/listener/login"), [this](const HttpRequest& r) { return loginListener(r); });
    router.post(QStringLiteral("/api/listener/forgot-password"), [this](const HttpRequest& r) {
        const QString email = bodyObject(r).value_or(QJsonObject()).value(QStringLiteral("email")).toString().trimmed();
        if (email.isEmpty())
            return failure(400, kEmailRequired);
        // The mail goes out only for a known address, but the answer after this block is the same
        // in both cases, so it doesn't tell whether an account exists.
        if (const ListenerStore::Account* account = m_listeners->byEmail(email)) {
            const QString token = m_listeners->issueToken(account->id, ListenerStore::Purpose::Reset);
            // The token is saved before its link is mailed, so the link doesn't go out ahead of
            // the stored token.
            m_listeners->save();
            const QString link = linkWithToken(r, QStringLiteral("/listener/reset"), token);
            m_listeners->sendMail(account->email, QStringLiteral("Reimposta la password"),
                QStringLiteral("Apri questo link per reimpostare la password: ") + link, link);
        }
        return HttpResponse::json(200, QJsonObject{{QStringLiteral("message"), kResetSent}});
    });
    // The reset link's page sends here: {"token": ..., "password": ...}.
    router.post(QStringLiteral("/api/listener/reset-password"), [this](const HttpRequest& r) {
        const QJsonObject body = bodyObject(r).value_or(QJsonObject());
        const QString token = body.value(QStringLiteral("token")).toString();
        const QString password = body.value(QStringLiteral("password")).toString();
        // The purpose is part of the lookup: this route asks for a reset token, as the
        // confirmation page asks for a confirmation token.
        const std::optional<qint64> id = m_listeners->holder(token, ListenerStore::Purpose::Reset);
        ListenerStore::Account* account = id ? m_listeners->byId(*id) : nullptr;
        if (!account)
            return failure(400, kResetFailed);
        // Checked after the token but before any change, so a refused password revokes nothing and
        // the same link can be tried with a better one.
        if (!passwordAcceptable(password))
            return failure(400, kPasswordRules);
        m_listeners->setPassword(*account, password);
        // Whoever held a session or another reset link with the old password loses it.
        m_listeners->revokeAll(account->id, ListenerStore::Purpose::Reset);
        m_listeners->revokeAll(account->id, ListenerStore::Purpose::Session);
        // A single save covers the new password and both revocations.
        m_listeners->save();
        return HttpResponse::json(
            200, QJsonObject{{QStringLiteral("message"), QStringLiteral("Password aggiornata.")}});
    });
    router.get(QStringLiteral("/listener/confirm"), [this](const HttpRequest& r) {
        const QString token = r.queryValue(QStringLiteral("token"));
        const std::optional<qint64> id = m_listeners->holder(token, ListenerStore::Purpose::Confirmation);
        ListenerStore::Account* account = id ? m_listeners->byId(*id) : nullptr;
        if (!account)
            return HttpResponse::text(400, "Link di conferma non valido o scaduto.\n");
        // loginListener refuses the account until this flag is set.
        account->confirmed = true;
        // All of the account's confirmation tokens go, not only the one in this link.
        m_listeners->revokeAll(account->id, ListenerStore::Purpose::Confirmation);
        m_listeners->save();
        return HttpResponse::text(200, "Email confermata. Ora puoi accedere dall'app.\n");
    });
    // Only shows instructions. The token in the link is not examined until it is posted to
    // reset-password.
    router.get(QStringLiteral("/listener/reset"), [](const HttpRequest&) {
        return HttpResponse::text(200,
            "Per reimpostare la password invia POST /api/listener/reset-password con "
            "{\"token\": il token di questo link, \"password\": la nuova password}.\n");
    });

    router.post(QStringLiteral("/api/listener/logout"), [this](const HttpRequest& r) {
        if (!signedInListener(r))
            return failure(401, kSignInFirst);
        // Ends the session that sent this request and no other, unlike a password reset, which
        // ends all the account's sessions.
        m_listeners->revoke(sessionToken(r));
        m_listeners->save();
        return HttpResponse::json(200, QJsonObject{{QStringLiteral("ok"), true}});
    });
    router.get(QStringLiteral("/api/listener/me"), [this](const HttpRequest& r) {
        const ListenerStore::Account* account = signedInListener(r);
        return account ? HttpResponse::json(200, accountAnswer(*account)) : failure(401, kSignInFirst);
    });
    router.get(QStringLiteral("/api/listener/settings"), [this](const HttpRequest& r) {
        const ListenerStore::Account* account = signedInListener(r);
        return account ? HttpResponse::json(200, settingsAnswer(*account)) : failure(401, kSignInFirst);
    });
    router.put(QStringLiteral("/api/listener/settings"), [this](const HttpRequest& r) {
        ListenerStore::Account* account = signedInListener(r);
        if (!account)
            return failure(401, kSignInFirst);
        const std::optional<QJsonObject> body = bodyObject(r);
        // A body that is no object and a setting of the wrong kind both end up absent here, and so
        // share one answer.
        const std::optional<QJsonObject> settings = body ? storableSettings(*body) : std::nullopt;
        if (!settings)
            return failure(400, QStringLiteral("Impostazioni non valide."));
        // The new settings replace the old ones as a whole. If volume was stored and this request
        // leaves it out, the next answer gives null for it.
        account->settings = *settings;
        // Without this check a missing key would wipe the favourites, because stationIds gives an
        // empty list for it. An empty array does clear them, on purpose or not, since it is a list
        // like any other.
        if (body->value(QStringLiteral("favoriteIds")).isArray())
            account->favorites = stationIds(body->value(QStringLiteral("favoriteIds")));
        m_listeners->save();
        return HttpResponse::json(200, settingsAnswer(*account));
    });
    router.post(QStringLiteral("/api/listener/favorites/sync"), [this](const HttpRequest& r) {
        ListenerStore::Account* account = signedInListener(r);
        if (!account)
            return failure(401, kSignInFirst);
        // Nothing the service holds is dropped: the computer's ids join the list.
        for (qint64 id : stationIds(bodyObject(r).value_or(QJsonObject()).value(QStringLiteral("stationIds")))) {
            // New ids go to the end and the existing order stays: 1, 2 joined by 2, 5 gives 1, 2,
            // 5.
            if (!account->favorites.contains(id))
                account->favorites.append(id);
        }
        m_listeners->save();
        return HttpResponse::json(200, QJsonObject{{QStringLiteral("favoriteIds"), toJson(account->favorites)}});
    });
    router.post(QStringLiteral("/api/listener/favorites/{id}"), [this](const HttpRequest& r) {
        ListenerStore::Account* account = signedInListener(r);
        if (!account)
            return failure(401, kSignInFirst);
        bool ok = false;
        const qint64 id = r.params.value(QStringLiteral("id")).toLongLong(&ok);
        // ok is false for text that isn't a number, which would otherwise read as 0.
        if (!ok || id <= 0)
            return failure(400, QStringLiteral("Stazione non valida."));
        // This route is a toggle. removeAll returns how many entries it took out, so 0 means the
        // id wasn't there and is now added. With favourites 1, 2, posting 2 leaves 1 and answers
        // false; posting 2 again gives 1, 2 and true.
        const bool favorite = !account->favorites.removeAll(id);
        if (favorite)
            account->favorites.append(id);
        m_listeners->save();
        return HttpResponse::json(200,
            QJsonObject{
                {QStringLiteral("favorite"), favorite}, {QStringLiteral("favoriteIds"), toJson(account->favorites)}});
    });
    router.get(QStringLiteral("/api/listener/history"), [this](const HttpRequest& r) {
        const ListenerStore::Account* account = signedInListener(r);
        if (!account)
            return failure(401, kSignInFirst);
        QJsonArray items;
        QList<qint64> shown;
        // New plays are appended, so walking backwards gives the latest first. Stored plays 4, 7,
        // 4, 9 are shown as 9, 4, 7.
        for (auto it = account->history.crbegin(); it != account->history.crend() && shown.size() < kHistoryShown;
             ++it) {
            const std::optional<QJsonObject> station = m_store->station(*it);
            // A station the store no longer finds is passed over, and so is a repeat. Neither uses
            // up one of the shown places.
            if (!station || shown.contains(*it))
                continue;
            shown.append(*it);
            items.append(wireStation(*station, r));
        }
        return HttpResponse::json(200, QJsonObject{{QStringLiteral("items"), items}});
    });
    router.post(QStringLiteral("/api/listener/play"), [this](const HttpRequest& r) {
        ListenerStore::Account* account = signedInListener(r);
        if (!account)
            return failure(401, kSignInFirst);
        const QJsonObject body = bodyObject(r).value_or(QJsonObject());
        // A missing or non-numeric id reads as 0, which the check below keeps out of the history.
        const qint64 stationId = body.value(QStringLiteral("stationId")).toInteger();
        // Called for every report, including those that add nothing to the history, so the seconds
        // of a long play still reach the store.
        m_store->recordListenerPlay(stationId, body.value(QStringLiteral("seconds")).toInteger());
        // A play reported every minute is one entry of the history, not one a minute.
        if (stationId > 0 && (account->history.isEmpty() || account->history.constLast() != stationId)) {
            // Only the last entry is compared, so reports 7, 7, 9, 7 are stored as 7, 9, 7: going
            // back to a station is a new entry.
            account->history.append(stationId);
            // The oldest entries are at the front and are cut from there. At 201 entries, one is
            // removed.
            if (account->history.size() > kHistoryKept)
                account->history.remove(0, account->history.size() - kHistoryKept);
            // Saved only when the history has changed, not on every repeated report.
            m_listeners->save();
        }
        // The answer is the same whether or not the report changed anything.
        return HttpResponse::empty(204);
    });
}

// All the checks come before create, so a refused request leaves no account behind. Success gives
// no session token: the listener has to open the mailed link and then sign in through
// loginListener.
HttpResponse DevService::registerListener(const HttpRequest& request)
{
    const std::optional<QJsonObject> body = bodyObject(request);
    if (!body)
        return failure(400, kEmailAndPassword);
    const QString email = body->value(QStringLiteral("email")).toString().trimmed();
    // Taken exactly as typed, whereas the address is trimmed. Sign-in and reset read it the same
    // way, and must go on doing so for the passwords to match.
    const QString password = body->value(QStringLiteral("password")).toString();
    if (email.isEmpty())
        return failure(400, kEmailRequired);
    if (password.isEmpty())
        return failure(400, kEmailAndPassword);
    if (!email.contains(QLatin1Char('@')))
        return failure(400, QStringLiteral("Indirizzo email non valido."));
    if (!passwordAcceptable(password))
        return failure(400, kPasswordRules);
    if (m_listeners->byEmail(email))
        return failure(409, kAlreadyRegistered);
    QJsonObject settings;
    // Settings of the wrong kind are dropped and do not stop the registration, whereas the
    // settings route answers them with 400.
    if (body->value(QStringLiteral("settings")).isObject())
        settings = storableSettings(body->value(QStringLiteral("settings")).toObject()).value_or(QJsonObject());

    // A reference to the store's own account, so the favourites and settings set below are part of
    // what save() writes.
    ListenerStore::Account& account
        = m_listeners->create(email, body->value(QStringLiteral("name")).toString(), password);
    account.favorites = stationIds(body->value(QStringLiteral("favoriteIds")));
    account.settings = settings;
    const QString token = m_listeners->issueToken(account.id, ListenerStore::Purpose::Confirmation);
    // Comes after the token is issued, so the account and its token are saved together before the
    // mail is sent.
    m_listeners->save();
    const QString link = linkWithToken(request, QStringLiteral("/listener/confirm"), token);
    m_listeners->sendMail(account.email, QStringLiteral("Conferma il tuo account Vellora"),
        QStringLiteral("Apri questo link per attivare l’account: ") + link, link);
    return HttpResponse::json(200,
        QJsonObject{
            {QStringLiteral("requiresEmailConfirmation"), true}, {QStringLiteral("message"), kConfirmationSent}});
}

// Missing fields are answered first, then wrong credentials, then an unconfirmed address. Only a
// sign-in that passes all three changes the account or gets a token.
HttpResponse DevService::loginListener(const HttpRequest& request)
{
    const QJsonObject body = bodyObject(request).value_or(QJsonObject());
    const QString email = body.value(QStringLiteral("email")).toString().trimmed();
    const QString password = body.value(QStringLiteral("password")).toString();
    if (email.isEmpty() || password.isEmpty())
        return failure(400, kEmailAndPassword);
    ListenerStore::Account* account = m_listeners->byEmail(email);
    // An unknown address and a wrong password answer alike.
    if (!account || !m_listeners->passwordMatches(*account, password))
        return failure(401, kBadCredentials);
    // Checked after the password, so only someone who knows it learns that the account is waiting
    // for confirmation.
    if (!account->confirmed) {
        return HttpResponse::json(403,
            QJsonObject{{QStringLiteral("error"), kConfirmFirst}, {QStringLiteral("requiresEmailConfirmation"), true}});
    }
    // A first sign-in from a computer brings its favourites and settings along; later ones find the
    // account's own and keep them.
    if (account->favorites.isEmpty())
        account->favorites = stationIds(body.value(QStringLiteral("favoriteIds")));
    // Decided apart from the favourites: an account with saved favourites but no settings still
    // takes the settings. Settings of the wrong kind are dropped without failing the sign-in.
    if (account->settings.isEmpty() && body.value(QStringLiteral("settings")).isObject())
        account->settings = storableSettings(body.value(QStringLiteral("settings")).toObject()).value_or(QJsonObject());
    // Built after the two steps above, so the client gets back what it has just brought along.
    QJsonObject answer = accountAnswer(*account);
    answer.insert(QStringLiteral("token"), m_listeners->issueToken(account->id, ListenerStore::Purpose::Session));
    // Writes the adopted favourites and settings along with the new session, before the client is
    // given the token.
    m_listeners->save();
    return HttpResponse::json(200, answer);
}

} // namespace dev
