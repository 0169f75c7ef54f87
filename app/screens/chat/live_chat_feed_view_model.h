#pragma once

#include "models/listener/live_chat.h"
#include "screens/chat/chat_message_list_model.h"
#include "screens/common/state_bound_view_model.h"

#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QTimer>

#include <QCoroTask>

#include <optional>

class AppState;

// The playing station's live chat over the now-playing bar: reads the station's chat every two seconds
// while the feed is visible, and shows each new message for five seconds, at most three at a time.
class LiveChatFeedViewModel : public StateBoundViewModel {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(qint64 stationId READ stationId WRITE setStationId NOTIFY stationIdChanged)
    Q_PROPERTY(ChatMessageListModel* messages READ messages CONSTANT)

public:
    struct Timing {
        int pollMs = 2000;
        int removalMs = 5000;
    };
    static constexpr qsizetype maxVisible = 3;

    explicit LiveChatFeedViewModel(QObject* parent = nullptr);
    ~LiveChatFeedViewModel() override;

    qint64 stationId() const { return m_stationId; }
    // A new station empties the feed at once and starts reading it afresh.
    void setStationId(qint64 id);
    ChatMessageListModel* messages() { return &m_list; }

    // Applies from the next start; tests shorten or lengthen the periods.
    void setTiming(Timing timing) { m_timing = timing; }
    // One read of the chat; what the poll timer runs.
    QCoro::Task<void> tick();
    qint64 lastSeenId() const { return m_lastSeenId; }
    const QList<LiveChatMessage>& visibleMessages() const { return m_visible; }
    // The time left before the message with this id goes; absent when it has no removal timer.
    std::optional<int> removalRemainingMs(qint64 id) const;

signals:
    void stationIdChanged();

private:
    void bindState(AppState* state) override;
    void start();
    void reset();
    void push(const LiveChatMessage& message);
    void remove(qint64 id);
    void ingestLocalMessage();
    void raiseLastSeen(qint64 id);
    void publish();

    qint64 m_stationId = 0;
    Timing m_timing;
    QTimer m_poll;
    QHash<qint64, QTimer*> m_removals;
    qint64 m_lastSeenId = -1;
    QList<LiveChatMessage> m_visible;
    ChatMessageListModel m_list;
    // A read that was asked before a reset is dropped when it arrives.
    quint64 m_generation = 0;
    // The posted message is shown once, not each time it has gone.
    std::optional<qint64> m_ingestedLocalId;
};
