#pragma once

#include "models/listener/live_chat.h"
#include "services/api/chat_api.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariant>

#include <QCoroQmlTask>
#include <QCoroTask>

#include <optional>

class ListenerSession;
class PlaybackState;
class PreferenceStore;
class StateTimers;

// The live chat around the playing station: whether its feed shows, this installation's presence, the
// last message posted from here and the sending of messages.
class ChatState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of AppState")

    Q_PROPERTY(bool liveChatVisible READ liveChatVisible NOTIFY liveChatVisibleChanged)
    Q_PROPERTY(QString presenceSid READ presenceSid NOTIFY presenceChanged)
    Q_PROPERTY(qint64 presenceCount READ presenceCount NOTIFY presenceChanged)
    Q_PROPERTY(QVariant localChatStationId READ localChatStationIdValue NOTIFY localChatStationIdChanged)
    Q_PROPERTY(QVariant localChatMessage READ localChatMessageValue NOTIFY localChatStationIdChanged)

public:
    ChatState(ApiClient* api, PreferenceStore* prefs, ListenerSession* session, PlaybackState* playback,
        StateTimers* timers, QObject* parent = nullptr);

    void setPresencePeriod(int ms) { m_presenceMs = ms; }
    ChatApi* api() { return &m_api; }

    // Reads the stored choices once the session is known; makes the presence id on first start.
    QCoro::Task<void> load();

    bool liveChatVisible() const { return m_liveChatVisible; }
    // The feed cannot be hidden without an account.
    Q_INVOKABLE QCoro::QmlTask setLiveChatVisible(bool visible);
    // The same without announcing an edit: for a copy from the listener's account.
    QCoro::Task<void> storeLiveChatVisible(bool visible);
    // Without an account the feed always shows.
    void showForSignedOut();
    QString presenceSid() const { return m_presenceSid; }
    qint64 presenceCount() const { return m_presenceCount; }
    std::optional<qint64> localChatStationId() const { return m_localChatStationId; }
    std::optional<LiveChatMessage> localChatMessage() const { return m_localChatMessage; }
    // The message this installation posted last, which the feed and the chat boxes show at once.
    void publishLocalChat(qint64 stationId, const LiveChatMessage& message);
    // Sends the text to the station's chat and, once the service has it, publishes it locally.
    QCoro::Task<ApiResult<LiveChatMessage>> sendMessage(qint64 stationId, QString text);

    // While a catalog station plays: a ping now and one every period; otherwise none, and no count.
    void syncPresenceTimer();
    QCoro::Task<void> pingPresence();

signals:
    void liveChatVisibleChanged();
    void presenceChanged();
    void localChatStationIdChanged();
    // The listener chose whether the feed shows, which the account's cloud settings carry.
    void cloudSettingsEdited();

private:
    QCoro::Task<void> changeLiveChatVisible(bool visible);
    QVariant localChatStationIdValue() const;
    QVariant localChatMessageValue() const;
    // The playing station's id when it is a catalog station; absent otherwise.
    std::optional<qint64> playingCatalogStation() const;

    ChatApi m_api;
    PreferenceStore* m_prefs;
    ListenerSession* m_session;
    PlaybackState* m_playback;
    StateTimers* m_timers;
    int m_presenceMs = 20000;
    bool m_liveChatVisible = true;
    QString m_presenceSid;
    qint64 m_presenceCount = 0;
    std::optional<qint64> m_localChatStationId;
    std::optional<LiveChatMessage> m_localChatMessage;
};
