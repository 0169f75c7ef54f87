#pragma once

#include "models/station.h"

#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QVariant>

#include <QCoroQmlTask>
#include <QCoroTask>

#include <optional>

class ApiClient;
class CredentialStore;
class PreferenceStore;

// The listener: the session (signed in or not, who) and the favourite stations.
class ListenerSession : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of AppState")

    Q_PROPERTY(QVariantList favoriteIds READ favoriteIdList NOTIFY favoritesChanged)
    // The session's facts change together at sign-in, sign-out and restore.
    Q_PROPERTY(bool listenerSignedIn READ isSignedIn NOTIFY accountChanged)
    Q_PROPERTY(QVariant listenerId READ listenerIdValue NOTIFY accountChanged)
    Q_PROPERTY(QVariant listenerName READ listenerNameValue NOTIFY accountChanged)
    Q_PROPERTY(QVariant listenerEmail READ listenerEmailValue NOTIFY accountChanged)
    // What an account operation reports, and whether one runs.
    Q_PROPERTY(QVariant listenerError READ listenerErrorValue NOTIFY activityChanged)
    Q_PROPERTY(QVariant listenerNotice READ listenerNoticeValue NOTIFY activityChanged)
    Q_PROPERTY(bool listenerBusy READ listenerBusy NOTIFY activityChanged)
    Q_PROPERTY(bool applyingCloudSettings READ applyingCloudSettings NOTIFY activityChanged)

public:
    ListenerSession(ApiClient* api, PreferenceStore* prefs, CredentialStore* credentials, QObject* parent = nullptr);

    // Reads the stored favourites and account, and the token from the credential store.
    QCoro::Task<void> load();

    // Signed in means exactly: the client's listener token, trimmed, is not empty.
    bool isSignedIn() const;
    QList<qint64> favoriteIds() const { return m_favoriteIds; }
    Q_INVOKABLE bool isFavorite(qint64 stationId) const { return m_favoriteIds.contains(stationId); }
    Q_INVOKABLE QCoro::QmlTask toggleFavorite(const Station& station);
    // Forgets what the last account operation reported.
    Q_INVOKABLE void clearListenerError();
    // Follows the service's merges of stations; a favourite that merges into another one is kept once.
    QCoro::Task<void> applyIdMerges(QHash<qint64, qint64> merges);

    std::optional<qint64> listenerId() const { return m_listenerId; }
    std::optional<QString> listenerName() const { return m_listenerName; }
    std::optional<QString> listenerEmail() const { return m_listenerEmail; }
    std::optional<QString> listenerError() const { return m_listenerError; }
    std::optional<QString> listenerNotice() const { return m_listenerNotice; }
    bool listenerBusy() const { return m_listenerBusy; }
    bool applyingCloudSettings() const { return m_applyingCloudSettings; }

signals:
    void favoritesChanged();
    void accountChanged();
    void activityChanged();

private:
    QCoro::Task<void> restoreToken();
    QCoro::Task<void> toggleFavoriteLocally(qint64 stationId);
    QCoro::Task<void> persistFavorites();
    QVariantList favoriteIdList() const;
    QVariant listenerIdValue() const;
    QVariant listenerNameValue() const;
    QVariant listenerEmailValue() const;
    QVariant listenerErrorValue() const;
    QVariant listenerNoticeValue() const;

    ApiClient* m_api;
    PreferenceStore* m_prefs;
    CredentialStore* m_credentials;
    QList<qint64> m_favoriteIds;
    std::optional<qint64> m_listenerId;
    std::optional<QString> m_listenerName;
    std::optional<QString> m_listenerEmail;
    std::optional<QString> m_listenerError;
    std::optional<QString> m_listenerNotice;
    bool m_listenerBusy = false;
    bool m_applyingCloudSettings = false;
};
