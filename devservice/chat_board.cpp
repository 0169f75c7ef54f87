/*
 * Holds each station's chat messages and the listeners' presence in memory. No timer drives the
 * staff's messages: a read first adds one if the station is due, then returns what the caller has
 * not seen. Listener and staff messages both go through append, which numbers them from one
 * counter shared by all stations and drops the oldest beyond a limit. Callers pass in the time, so
 * they must use one clock throughout.
 */
#include "chat_board.h"

#include <QStringList>

namespace dev {

namespace {

// What the station's staff writes, in turn; the emoji ones are reactions.
const QStringList& staffLines()
{
    static const QStringList lines{
        QStringLiteral("Benvenuti in diretta! Scriveteci le vostre richieste."),
        QStringLiteral("🎶"),
        QStringLiteral("Grazie a tutti per l'ascolto!"),
        QStringLiteral("🔥🔥"),
        QStringLiteral("Tra poco le notizie della mattina."),
        QStringLiteral("👋"),
    };
    return lines;
}

} // namespace

QJsonObject ChatBoard::Message::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("text"), text},
        {QStringLiteral("isEmoji"), emoji}, {QStringLiteral("isStaff"), staff},
        {QStringLiteral("listenerId"), listenerId}};
}

// Without an id, returns the last firstRead messages, or all if there are fewer. With one, returns
// those above it: after 7, a list of 5, 7 and 9 gives 9.
QList<ChatBoard::Message> ChatBoard::read(qint64 stationId, std::optional<qint64> after, qint64 nowMs)
{
    writeAsStaff(stationId, nowMs);
    const QList<Message>& all = m_messages.value(stationId);
    if (!after)
        return all.mid(std::max<qsizetype>(0, all.size() - firstRead));
    QList<Message> newer;
    for (const Message& message : all) {
        if (message.id > *after)
            newer.append(message);
    }
    return newer;
}

// Gives 0 for a station without messages. The last entry has the highest id because append numbers
// in order.
qint64 ChatBoard::latestId(qint64 stationId) const
{
    const QList<Message>& all = m_messages.value(stationId);
    return all.isEmpty() ? 0 : all.last().id;
}

ChatBoard::Message ChatBoard::post(qint64 stationId, qint64 listenerId, const QString& name, const QString& text)
{
    Message message;
    message.name = name;
    message.text = text;
    message.emoji = isEmojiOnly(text);
    message.listenerId = listenerId;
    return append(stationId, std::move(message));
}

// Presence is keyed by session, so a repeated ping refreshes the entry, and a ping for another
// station moves the session there.
qint64 ChatBoard::markPresent(qint64 stationId, const QString& sessionId, qint64 nowMs)
{
    m_presence.insert(sessionId, Presence{stationId, nowMs});
    return present(stationId, nowMs);
}

qint64 ChatBoard::present(qint64 stationId, qint64 nowMs) const
{
    qint64 count = 0;
    for (const Presence& presence : m_presence) {
        if (presence.stationId == stationId && nowMs - presence.seenMs < presenceExpiryMs)
            ++count;
    }
    return count;
}

// Works on whole code points, since most emoji take two UTF-16 units. Empty or blank text gives
// false.
bool ChatBoard::isEmojiOnly(const QString& text)
{
    bool any = false;
    for (const uint code : text.toUcs4()) {
        const bool joiner = code == 0x200D || code == 0xFE0F || (code >= 0x1F3FB && code <= 0x1F3FF);
        const bool pictograph = code >= 0x1F000 || (code >= 0x2600 && code <= 0x27BF) || code == 0x2B50
            || code == 0x2705 || code == 0x2764;
        // Tested before pictograph because skin tones also lie above 0x1F000; a modifier alone
        // must not count as an emoji.
        if (QChar::isSpace(code) || joiner)
            continue;
        if (!pictograph)
            return false;
        any = true;
    }
    return any;
}

// Writes at most one message per call, however long the gap, and at once on a station's first
// read. The position in the lines is shared by all stations.
void ChatBoard::writeAsStaff(qint64 stationId, qint64 nowMs)
{
    const auto wrote = m_staffWroteMs.constFind(stationId);
    if (wrote != m_staffWroteMs.cend() && nowMs - *wrote < m_staffPeriodMs)
        return;
    m_staffWroteMs.insert(stationId, nowMs);
    Message message;
    message.name = QStringLiteral("RADIO");
    message.text = staffLines().at(m_nextStaffLine);
    m_nextStaffLine = (m_nextStaffLine + 1) % staffLines().size();
    message.emoji = isEmojiOnly(message.text);
    message.staff = true;
    append(stationId, std::move(message));
}

// The returned reference points into the station's list and holds only until that list changes;
// post returns a copy.
ChatBoard::Message& ChatBoard::append(qint64 stationId, Message message)
{
    message.id = m_nextId++;
    QList<Message>& all = m_messages[stationId];
    all.append(std::move(message));
    if (all.size() > kept)
        all.remove(0, all.size() - kept);
    return all.last();
}

} // namespace dev
