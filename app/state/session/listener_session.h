#pragma once

#include "models/catalog/station.h"
#include "models/listener/listener_account.h"
#include "models/listener/listener_settings.h"
#include "services/api/api_error.h"
#include "services/api/listener_api.h"

#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QVariant>

#include <QCoroQmlTask>
#include <QCoroTask>

#include <optional>

class ApiClient;
class CatalogState;
class CloudSettingsParts;
class CredentialStore;
class PassportState;
class PreferenceStore;
class SettingsState;
class StateTimers;

// The listener: the session (signed in or not, who), the account operations and what they report,
// the favourite stations, and keeping the account's cloud settings in step with the local ones.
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
    static constexpr int settingsPushDelayMs = 1000;

    ListenerSession(ApiClient* api, PreferenceStore* prefs, CredentialStore* credentials, SettingsState* settings,
        CatalogState* catalog, StateTimers* timers, QObject* parent = nullptr);

    // The parts whose settings the account keeps; set by the root once they exist.
    void setCloudSettings(CloudSettingsParts* parts) { m_cloud = parts; }
    // The passport, synchronised when a session starts and left to the local stamps when it ends.
    void setPassport(PassportState* passport) { m_passport = passport; }

    // Reads the stored favourites and account, and the token from the credential store.
    QCoro::Task<void> load();
    // Confirms a restored session with the service and takes over the account's favourites and
    // settings; a 401 signs out here only, any other failure keeps what was applied so far.
    QCoro::Task<void> hydrateListener();

    Q_INVOKABLE QCoro::QmlTask signInListener(const QString& email, const QString& password);
    Q_INVOKABLE QCoro::QmlTask registerListener(const QString& email, const QString& name, const QString& password);
    // With `remote` the service is told first; local favourites and settings stay.
    Q_INVOKABLE QCoro::QmlTask signOutListener(bool remote = true);
    // Answers the notice to show, or null on failure (then `listenerError` says why).
    Q_INVOKABLE QCoro::QmlTask requestPasswordReset(const QString& email);
    // Forgets what the last account operation reported.
    Q_INVOKABLE void clearListenerError();

    // Signed in means exactly: the client's listener token, trimmed, is not empty.
    bool isSignedIn() const;
    QList<qint64> favoriteIds() const { return m_favoriteIds; }
    Q_INVOKABLE bool isFavorite(qint64 stationId) const { return m_favoriteIds.contains(stationId); }
    Q_INVOKABLE QCoro::QmlTask toggleFavorite(const Station& station);
    // Makes a catalog station a favourite unless it is one.
    QCoro::Task<void> addFavorite(qint64 stationId);
    // The favourite stations that the catalog or the popular list knows, in favourite order.
    QList<Station> favorites() const;
    // Follows the service's merges of stations; a favourite that merges into another one is kept once.
    QCoro::Task<void> applyIdMerges(QHash<qint64, qint64> merges);
    // The stations this account listened to lately, newest first; empty on any failure.
    QCoro::Task<QList<Station>> fetchHistory();

    // Pushes the settings once a second has passed without another change, when signed in.
    void queueSettingsPush();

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
    void signedOut();

private:
    QCoro::Task<void> restoreToken();
    QCoro::Task<void> signIn(QString email, QString password);
    QCoro::Task<void> registerAccount(QString email, QString name, QString password);
    QCoro::Task<void> signOut(bool remote);
    QCoro::Task<QVariant> resetPassword(QString email);
    QCoro::Task<void> toggle(qint64 stationId);
    QCoro::Task<void> applyListener(ListenerAccount account);
    // The restored session's account, favourites and settings; the first failure, if any.
    QCoro::Task<std::optional<ApiError>> takeOverAccount();
    QCoro::Task<void> applyCloudSettings(ListenerSettings settings);
    QCoro::Task<void> persistListener();
    QCoro::Task<void> persistFavorites();
    QCoro::Task<void> pushSettings();
    void toggleFavoriteLocal(qint64 stationId);
    void setAccountFacts(const ListenerAccount& account);
    void beginRequest();
    void endRequest();
    ListenerSettings snapshotSettings() const;
    QString listenerErrorText(const ApiError& error) const;
    QString listenerMessage(const QString& code) const;

    QVariantList favoriteIdList() const;
    QVariant listenerIdValue() const;
    QVariant listenerNameValue() const;
    QVariant listenerEmailValue() const;
    QVariant listenerErrorValue() const;
    QVariant listenerNoticeValue() const;

    ApiClient* m_api;
    ListenerApi m_listenerApi;
    PreferenceStore* m_prefs;
    CredentialStore* m_credentials;
    SettingsState* m_settings;
    CatalogState* m_catalog;
    StateTimers* m_timers;
    CloudSettingsParts* m_cloud = nullptr;
    PassportState* m_passport = nullptr;
    QList<qint64> m_favoriteIds;
    std::optional<qint64> m_listenerId;
    std::optional<QString> m_listenerName;
    std::optional<QString> m_listenerEmail;
    std::optional<QString> m_listenerError;
    std::optional<QString> m_listenerNotice;
    bool m_listenerBusy = false;
    bool m_applyingCloudSettings = false;
};
