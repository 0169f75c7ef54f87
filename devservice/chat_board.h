#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace dev {

// The stations' public chats, kept in memory: messages with ids that increase across the service,
// a simulated "RADIO" staff account that writes every so often, and who is listening (presence by
// session id, forgotten when it has not pinged for a while).
class ChatBoard {
public:
    struct Message {
        qint64 id = 0;
        QString name;
        QString text;
        bool emoji = false;
        bool staff = false;
        qint64 listenerId = 0;

        QJsonObject toJson() const;
    };

    static constexpr qsizetype maxTextLength = 200;
    static constexpr qsizetype kept = 200;
    static constexpr qsizetype firstRead = 50;
    static constexpr qint64 presenceExpiryMs = 60'000;

    // The staff account writes once per period (seconds) while someone reads the chat.
    void setStaffPeriod(qint64 seconds) { m_staffPeriodMs = seconds * 1000; }

    // The station's messages after `after`, or its newest ones without it; the staff account's due
    // messages are written first.
    QList<Message> read(qint64 stationId, std::optional<qint64> after, qint64 nowMs);
    qint64 latestId(qint64 stationId) const;
    Message post(qint64 stationId, qint64 listenerId, const QString& name, const QString& text);
    // Marks the session as listening to the station; the number of sessions listening to it.
    qint64 markPresent(qint64 stationId, const QString& sessionId, qint64 nowMs);
    qint64 present(qint64 stationId, qint64 nowMs) const;
    // A text made only of emoji (and the joiners and selectors between them) is a reaction.
    static bool isEmojiOnly(const QString& text);

private:
    struct Presence {
        qint64 stationId = 0;
        qint64 seenMs = 0;
    };

    void writeAsStaff(qint64 stationId, qint64 nowMs);
    Message& append(qint64 stationId, Message message);

    qint64 m_staffPeriodMs = 30'000;
    qint64 m_nextId = 1;
    qsizetype m_nextStaffLine = 0;
    QHash<qint64, QList<Message>> m_messages; // oldest first
    QHash<qint64, qint64> m_staffWroteMs;
    QHash<QString, Presence> m_presence;
};

} // namespace dev
