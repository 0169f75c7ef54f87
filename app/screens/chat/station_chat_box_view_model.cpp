/*
 * Collects one station's chat and shows its tail. Polling begins once both the state and a station
 * id are set, in either order. The first answer is taken whole as the history, later ones are
 * merged in by id. Messages posted locally enter the same list, and publish passes its end to the
 * view's model.
 */
#include "screens/chat/station_chat_box_view_model.h"

#include "state/app_state.h"

#include <algorithm>

StationChatBoxViewModel::StationChatBoxViewModel(QObject* parent)
    : QObject(parent)
{
    connect(&m_poll, &QTimer::timeout, this, [this] { tick(); });
}

void StationChatBoxViewModel::setState(AppState* state)
{
    // The first state stays for as long as it lives; later ones are ignored.
    if (state == m_state || m_state)
        return;
    m_state = state;
    if (m_state) {
        connect(
            m_state->chat(), &ChatState::localChatStationIdChanged, this, &StationChatBoxViewModel::ingestLocalMessage);
    }
    emit stateChanged();
    start();
}

void StationChatBoxViewModel::setStationId(qint64 id)
{
    if (id == m_stationId || m_stationId != 0)
        return;
    m_stationId = id;
    emit stationIdChanged();
    start();
}

void StationChatBoxViewModel::start()
{
    if (!m_state || m_stationId < 1 || m_poll.isActive())
        return;
    m_poll.start(m_pollMs);
    tick();
}

QCoro::Task<void> StationChatBoxViewModel::tick()
{
    if (!m_state || m_stationId < 1)
        co_return;
    QPointer<StationChatBoxViewModel> self(this);
    std::optional<qint64> after;
    if (m_lastSeenId >= 0)
        after = m_lastSeenId;
    const ApiResult<LiveChatSnapshot> answer = co_await m_state->chat()->api()->fetchChat(m_stationId, after);
    // The box may be destroyed while the read is waiting, so the pointer is tested before any
    // member is touched. A failed read changes nothing, and the next poll tries again.
    if (!self || !answer)
        co_return;
    const LiveChatSnapshot& snapshot = answer.value();

    if (m_lastSeenId < 0) {
        m_kept.append(snapshot.messages());
        qint64 highest = snapshot.latestId();
        for (const LiveChatMessage& message : snapshot.messages())
            highest = std::max(highest, message.id());
        // With a latest id of 57 and messages up to 60 the mark becomes 60; an empty chat gives at
        // least 0, which ends the first-read case.
        m_lastSeenId = std::max<qint64>(highest, 0);
        publish();
        ingestLocalMessage();
        co_return;
    }

    ingestLocalMessage();
    if (snapshot.messages().isEmpty())
        co_return;
    for (const LiveChatMessage& message : snapshot.messages()) {
        if (!isKept(message.id()))
            append(message);
    }
    // With 43 messages the oldest 3 go.
    if (m_kept.size() > maxKept)
        m_kept.remove(0, m_kept.size() - maxKept);
    publish();
}

void StationChatBoxViewModel::append(const LiveChatMessage& message)
{
    m_kept.append(message);
    m_lastSeenId = std::max(m_lastSeenId, message.id());
}

bool StationChatBoxViewModel::isKept(qint64 id) const
{
    return std::any_of(m_kept.cbegin(), m_kept.cend(), [id](const LiveChatMessage& kept) { return kept.id() == id; });
}

void StationChatBoxViewModel::ingestLocalMessage()
{
    if (!m_state)
        return;
    const ChatState* chat = m_state->chat();
    const std::optional<LiveChatMessage> local = chat->localChatMessage();
    if (!local || chat->localChatStationId() != m_stationId || isKept(local->id()))
        return;
    append(*local);
    publish();
}

void StationChatBoxViewModel::publish()
{
    // The kept list has already changed here, so the rows still shown tell whether the box was
    // empty before.
    const bool wasEmpty = m_shown.rowCount() == 0;
    m_shown.replace(m_kept.mid(std::max<qsizetype>(0, m_kept.size() - maxShown)));
    if (wasEmpty != m_kept.isEmpty())
        emit emptyChanged();
}
