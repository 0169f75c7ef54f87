/*
 * Turns the service's JSON answer into an account. Identity fields are read from the user part,
 * the token and the settings from the outer map, and the favourites from whichever of the two
 * places holds them. The first text of the wrong kind, or settings that cannot be read, end the
 * reading with a failure, so a half-filled account is never returned.
 */
#include "models/listener/listener_account.h"

#include "models/json_coerce.h"

#include <QJsonArray>

namespace {

using AccountResult = Result<ListenerAccount>;

// The text of `key`, empty when missing; false when the key holds another kind.
bool readText(const JsonMap& map, QLatin1StringView key, QString& out)
{
    const JsonValue& value = map.value(key);
    if (value.isString())
        out = value.text();
    return value.isString() || value.isAbsent();
}

AccountResult wrongKind(QLatin1StringView key)
{
    return AccountResult::failure(QStringLiteral("account: \"%1\" is not a text").arg(key));
}

// Any other kind gives an empty map, so a lookup in the result simply finds nothing.
JsonMap objectOrEmpty(const JsonValue& value)
{
    return value.kind() == JsonValue::Kind::Object ? JsonMap::fromJsonObject(value.toQJsonValue().toObject())
                                                   : JsonMap();
}

} // namespace

Result<ListenerAccount> ListenerAccount::fromJson(const JsonMap& map, const std::optional<QString>& token)
{
    const JsonValue& userValue = map.value(QLatin1StringView("user"));
    // With {"user": {"id": 7}, "token": "t"} the id comes from the inner object; a bare {"id": 7}
    // serves as its own user part.
    const JsonMap user = userValue.kind() == JsonValue::Kind::Object ? objectOrEmpty(userValue) : map;
    const JsonValue& settingsValue = map.value(QLatin1StringView("settings"));

    Fields f;
    f.id = JsonCoerce::asInt(user.value(QLatin1StringView("id")));
    const QLatin1StringView emailKey("email"), nameKey("name"), tokenKey("token");
    if (!readText(user, emailKey, f.email))
        return wrongKind(emailKey);
    if (!readText(user, nameKey, f.name))
        return wrongKind(nameKey);
    if (token)
        f.token = *token;
    else if (!readText(map, tokenKey, f.token))
        return wrongKind(tokenKey);

    const JsonValue& favorites = map.value(QLatin1StringView("favoriteIds"));
    // The copy inside the settings counts only when the outer key is absent; an outer list that is
    // present but empty still wins. The temporary map lives to the end of this statement, long
    // enough for asIntList to copy the ids out.
    if (favorites.isAbsent())
        f.favoriteIds = asIntList(objectOrEmpty(settingsValue).value(QLatin1StringView("favoriteIds")));
    else
        f.favoriteIds = asIntList(favorites);

    // Settings of another kind are passed over and leave the field unset; only an object can fail
    // here.
    if (settingsValue.kind() == JsonValue::Kind::Object) {
        Result<ListenerSettings> settings = ListenerSettings::fromJson(objectOrEmpty(settingsValue));
        if (!settings)
            return AccountResult::failure(settings.error());
        f.settings = std::move(settings).value();
    }
    return ListenerAccount(std::move(f));
}

QList<qint64> ListenerAccount::asIntList(const JsonValue& value)
{
    QList<qint64> ids;
    if (value.kind() != JsonValue::Kind::Array)
        return ids;
    // Duplicates stay: [7, 0, -2, 7] gives [7, 7].
    for (const QJsonValue& element : value.toQJsonValue().toArray()) {
        const qint64 id = JsonCoerce::asInt(element);
        if (id > 0)
            ids.append(id);
    }
    return ids;
}
