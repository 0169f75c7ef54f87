#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QVariant>

#include <QCoroQmlTask>
#include <QCoroTask>

#include <optional>

class ListenerSession;
class PreferenceStore;

// The live chat around the playing station: whether its feed shows, and this installation's presence.
class ChatState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of AppState")

    Q_PROPERTY(bool liveChatVisible READ liveChatVisible NOTIFY liveChatVisibleChanged)
    Q_PROPERTY(QString presenceSid READ presenceSid NOTIFY presenceChanged)
    Q_PROPERTY(qint64 presenceCount READ presenceCount NOTIFY presenceChanged)
    Q_PROPERTY(QVariant localChatStationId READ localChatStationIdValue NOTIFY localChatStationIdChanged)

public:
    ChatState(PreferenceStore* prefs, ListenerSession* session, QObject* parent = nullptr);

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

signals:
    void liveChatVisibleChanged();
    void presenceChanged();
    void localChatStationIdChanged();
    // The listener chose whether the feed shows, which the account's cloud settings carry.
    void cloudSettingsEdited();

private:
    QCoro::Task<void> changeLiveChatVisible(bool visible);
    QVariant localChatStationIdValue() const;

    PreferenceStore* m_prefs;
    ListenerSession* m_session;
    bool m_liveChatVisible = true;
    QString m_presenceSid;
    qint64 m_presenceCount = 0;
    std::optional<qint64> m_localChatStationId;
};
