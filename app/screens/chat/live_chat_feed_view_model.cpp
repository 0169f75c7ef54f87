/*
 * Fills a short-lived message list from two sources, the service's answers and the message posted
 * locally. Both pass through push, which drops duplicates, caps the list and gives the message a
 * removal timer. Binding a state or changing the station goes through start, which resets the feed
 * before the first read. The highest id seen decides what the next read asks for.
 */
#include "screens/chat/live_chat_feed_view_model.h"

#include "state/app_state.h"

#include <algorithm>

LiveChatFeedViewModel::LiveChatFeedViewModel(QObject* parent)
    : StateBoundViewModel(parent)
{
    connect(&m_poll, &QTimer::timeout, this, [this] { tick(); });
}

LiveChatFeedViewModel::~LiveChatFeedViewModel()
{
    reset();
}

void LiveChatFeedViewModel::bindState(AppState* state)
{
    if (state)
        follow(state->chat(), &ChatState::localChatStationIdChanged, &LiveChatFeedViewModel::ingestLocalMessage);
    start();
}

void LiveChatFeedViewModel::setStationId(qint64 id)
{
    if (id == m_stationId)
        return;
    m_stationId = id;
    emit stationIdChanged();
    start();
}

void LiveChatFeedViewModel::start()
{
    reset();
    // Stand-by stations have no chat on the service.
    if (!state() || m_stationId < 1)
        return;
    // The first read starts before the local message is taken in: that message raises the last
    // seen id, and the read would then ask only for what came after it.
    tick();
    m_poll.start(m_timing.pollMs);
    ingestLocalMessage();
}

void LiveChatFeedViewModel::reset()
{
    // A read still waiting carries the old number, so its answer is dropped instead of landing in
    // the emptied feed.
    ++m_generation;
    m_poll.stop();
    qDeleteAll(m_removals);
    m_removals.clear();
    m_lastSeenId = -1;
    m_ingestedLocalId.reset();
    m_visible.clear();
    publish();
}

QCoro::Task<void> LiveChatFeedViewModel::tick()
{
    if (!state() || m_stationId < 1 || !state()->chat()->liveChatVisible())
        co_return;
    QPointer<LiveChatFeedViewModel> self(this);
    const quint64 generation = m_generation;
    std::optional<qint64> after;
    if (m_lastSeenId >= 0)
        after = m_lastSeenId;
    const ApiResult<LiveChatSnapshot> answer = co_await state()->chat()->api()->fetchChat(m_stationId, after);
    if (!self || generation != m_generation || !answer)
        co_return;
    for (const LiveChatMessage& message : answer.value().messages()) {
        push(message);
        raiseLastSeen(message.id());
    }
    raiseLastSeen(answer.value().latestId());
    if (m_lastSeenId < 0)
        m_lastSeenId = 0;
    ingestLocalMessage();
}

void LiveChatFeedViewModel::push(const LiveChatMessage& message)
{
    const qint64 id = message.id();
    const auto sameId = [id](const LiveChatMessage& shown) { return shown.id() == id; };
    if (id != 0 && std::any_of(m_visible.cbegin(), m_visible.cend(), sameId))
        return;
    m_visible.append(message);
    // A fourth message pushes out the first, whose timer must go too; take gives null for an
    // unknown id, and deleting null does nothing.
    while (m_visible.size() > maxVisible) {
        const qint64 oldest = m_visible.takeFirst().id();
        delete m_removals.take(oldest);
    }
    delete m_removals.take(id);
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, id] { remove(id); });
    timer->start(m_timing.removalMs);
    m_removals.insert(id, timer);
    publish();
}

void LiveChatFeedViewModel::remove(qint64 id)
{
    // Runs inside the timer's own timeout signal, so the timer is deleted only once control is
    // back in the event loop.
    if (QTimer* timer = m_removals.take(id))
        timer->deleteLater();
    m_visible.removeIf([id](const LiveChatMessage& shown) { return shown.id() == id; });
    publish();
}

void LiveChatFeedViewModel::ingestLocalMessage()
{
    if (!state())
        return;
    const ChatState* chat = state()->chat();
    const std::optional<LiveChatMessage> local = chat->localChatMessage();
    if (!local || chat->localChatStationId() != m_stationId || m_ingestedLocalId == local->id())
        return;
    // Later polls come through here again; without this id the message would return after its
    // timer had removed it.
    m_ingestedLocalId = local->id();
    push(*local);
    raiseLastSeen(local->id());
}

void LiveChatFeedViewModel::raiseLastSeen(qint64 id)
{
    m_lastSeenId = std::max(m_lastSeenId, id);
}

std::optional<int> LiveChatFeedViewModel::removalRemainingMs(qint64 id) const
{
    const QTimer* timer = m_removals.value(id);
    return timer ? std::optional<int>(timer->remainingTime()) : std::nullopt;
}

void LiveChatFeedViewModel::publish()
{
    m_list.replace(m_visible);
}
