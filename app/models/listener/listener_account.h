#pragma once

#include "models/json_map.h"
#include "models/listener/listener_settings.h"
#include "models/result.h"

#include <QList>
#include <QString>

#include <optional>

// A listener's account as the service answers it: who, the session token, the favourites and, when
// the answer carries them, the cloud settings. Immutable.
class ListenerAccount {
public:
    struct Fields {
        qint64 id = 0;
        QString email;
        QString name;
        QString token;
        QList<qint64> favoriteIds;
        std::optional<ListenerSettings> settings;
    };

    ListenerAccount() = default;
    explicit ListenerAccount(Fields fields)
        : f(std::move(fields))
    {
    }

    // The user part is "user" when that is an object, else the map itself; `token`, when given, wins
    // over the answer's. A text key holding another kind, or unreadable settings, fail the map.
    static Result<ListenerAccount> fromJson(const JsonMap& map, const std::optional<QString>& token = std::nullopt);
    // Every element through asInt, only ids above 0 kept, in order; anything but a list is empty.
    static QList<qint64> asIntList(const JsonValue& value);

    qint64 id() const { return f.id; }
    const QString& email() const { return f.email; }
    const QString& name() const { return f.name; }
    const QString& token() const { return f.token; }
    const QList<qint64>& favoriteIds() const { return f.favoriteIds; }
    const std::optional<ListenerSettings>& settings() const { return f.settings; }
    const Fields& fields() const { return f; }

private:
    Fields f;
};
