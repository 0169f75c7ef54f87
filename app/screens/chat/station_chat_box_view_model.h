#pragma once

#include "models/listener/live_chat.h"
#include "screens/chat/chat_message_list_model.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>

#include <QCoroTask>

class AppState;

// The station sheet's chat: reads the station's chat every two seconds while the sheet is open,
// keeps the newest 40 messages and shows the newest 8.
class StationChatBoxViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppState* state READ state WRITE setState NOTIFY stateChanged REQUIRED)
    Q_PROPERTY(qint64 stationId READ stationId WRITE setStationId NOTIFY stationIdChanged)
    Q_PROPERTY(ChatMessageListModel* shown READ shown CONSTANT)
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)

public:
    static constexpr qsizetype maxKept = 40;
    static constexpr qsizetype maxShown = 8;

    explicit StationChatBoxViewModel(QObject* parent = nullptr);

    AppState* state() const { return m_state; }
    void setState(AppState* state);
    qint64 stationId() const { return m_stationId; }
    // The box belongs to one station: the first id it is given.
    void setStationId(qint64 id);
    ChatMessageListModel* shown() { return &m_shown; }
    bool empty() const { return m_kept.isEmpty(); }

    // Applies from the next start.
    void setPollPeriod(int ms) { m_pollMs = ms; }
    QCoro::Task<void> tick();
    const QList<LiveChatMessage>& kept() const { return m_kept; }
    qint64 lastSeenId() const { return m_lastSeenId; }

signals:
    void stateChanged();
    void stationIdChanged();
    void emptyChanged();

private:
    void start();
    void append(const LiveChatMessage& message);
    bool isKept(qint64 id) const;
    void ingestLocalMessage();
    void publish();

    QPointer<AppState> m_state;
    qint64 m_stationId = 0;
    int m_pollMs = 2000;
    QTimer m_poll;
    QList<LiveChatMessage> m_kept;
    qint64 m_lastSeenId = -1;
    ChatMessageListModel m_shown;
};
