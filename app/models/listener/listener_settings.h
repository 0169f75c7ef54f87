#pragma once

#include "models/catalog/schedule_item.h"
#include "models/json_map.h"
#include "models/result.h"
#include "models/timestamp.h"

#include <QList>
#include <QString>

#include <optional>

// The listener's settings as the account keeps them on the service: a snapshot that a session sends
// and applies whole. Immutable.
class ListenerSettings {
public:
    struct Fields {
        std::optional<Timestamp> updatedAt;
        QList<qint64> favoriteIds;
        bool scheduleEnabled = true;
        QList<ScheduleItem> schedule;
        std::optional<bool> autoPlayEnabled;
        std::optional<qint64> autoPlayStationId;
        std::optional<QString> localeCode;
        std::optional<double> volume;
        std::optional<bool> liveChatVisible;
    };

    ListenerSettings() = default;
    explicit ListenerSettings(Fields fields)
        : f(std::move(fields))
    {
    }

    // Lenient about ids (texts are parsed, unreadable ids dropped or absent) and about a missing
    // "scheduleEnabled" (true); a bool, text, number or list key holding another kind fails the whole map.
    static Result<ListenerSettings> fromJson(const JsonMap& map);
    // All nine keys in their order, absent values as null; without `updatedAt` the current UTC time.
    JsonMap toJson() const;

    const std::optional<Timestamp>& updatedAt() const { return f.updatedAt; }
    const QList<qint64>& favoriteIds() const { return f.favoriteIds; }
    bool scheduleEnabled() const { return f.scheduleEnabled; }
    const QList<ScheduleItem>& schedule() const { return f.schedule; }
    const std::optional<bool>& autoPlayEnabled() const { return f.autoPlayEnabled; }
    const std::optional<qint64>& autoPlayStationId() const { return f.autoPlayStationId; }
    const std::optional<QString>& localeCode() const { return f.localeCode; }
    const std::optional<double>& volume() const { return f.volume; }
    const std::optional<bool>& liveChatVisible() const { return f.liveChatVisible; }
    const Fields& fields() const { return f; }

private:
    Fields f;
};
