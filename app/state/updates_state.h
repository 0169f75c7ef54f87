#pragma once

#include "models/result.h"
#include "models/update_info.h"
#include "services/updater/app_updater.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariant>

#include <QCoroQmlTask>
#include <QCoroTask>

#include <optional>

class CatalogState;
class PreferenceStore;

// The self-updater's findings and progress, and the operations that look for, install and start a
// new release. A packaged installation is updated by its store: then every operation does nothing.
class UpdatesState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of AppState")

    Q_PROPERTY(bool autoUpdateEnabled READ autoUpdateEnabled NOTIFY autoUpdateEnabledChanged)
    Q_PROPERTY(QVariant pendingUpdate READ pendingUpdateValue NOTIFY pendingUpdateChanged)
    // The updater's `UpdatePhase` and its download progress (0..1) change as it works.
    Q_PROPERTY(int updatePhase READ updatePhaseValue NOTIFY updaterStatusChanged)
    Q_PROPERTY(double updateProgress READ updateProgress NOTIFY updaterStatusChanged)
    Q_PROPERTY(bool updateReady READ updateReady NOTIFY updateReadyChanged)
    Q_PROPERTY(QVariant updateMessage READ updateMessageValue NOTIFY updateMessageChanged)
    Q_PROPERTY(bool verifyingUpdates READ verifyingUpdates NOTIFY verifyingUpdatesChanged)

public:
    // `catalog` is refreshed by the combined check of the settings page.
    UpdatesState(PreferenceStore* prefs, CatalogState* catalog, QObject* parent = nullptr);

    void load();
    AppUpdater* updater() { return &m_updater; }

    // Looks for a newer release and publishes what it found.
    Q_INVOKABLE QCoro::QmlTask checkForUpdates();
    // Downloads and installs the offered release, then restarts through the launcher.
    Q_INVOKABLE QCoro::QmlTask applyPendingUpdate();
    Q_INVOKABLE void relaunchAfterUpdate();
    // Refreshes the catalog and looks for a release; answers a `VerifyUpdatesResult`.
    Q_INVOKABLE QCoro::QmlTask verifyUpdates();
    QCoro::Task<VerifyUpdatesResult> verifyCatalogAndUpdates();
    Q_INVOKABLE QCoro::QmlTask setAutoUpdateEnabled(bool enabled);
    // The look after start, when automatic updates are on.
    void startAutomaticCheck();

    void setPendingUpdate(std::optional<UpdateInfo> info);
    void setUpdaterStatus(UpdatePhase phase, double progress);
    void setUpdateReady(bool ready);

    bool autoUpdateEnabled() const { return m_autoUpdateEnabled; }
    std::optional<UpdateInfo> pendingUpdate() const { return m_pendingUpdate; }
    UpdatePhase updatePhase() const { return m_updatePhase; }
    double updateProgress() const { return m_updateProgress; }
    bool updateReady() const { return m_updateReady; }
    std::optional<QString> updateMessage() const { return m_updateMessage; }
    bool verifyingUpdates() const { return m_verifyingUpdates; }

signals:
    void autoUpdateEnabledChanged();
    void pendingUpdateChanged();
    void updaterStatusChanged();
    void updateReadyChanged();
    void updateMessageChanged();
    void verifyingUpdatesChanged();

private:
    QCoro::Task<void> check();
    QCoro::Task<void> apply();
    QCoro::Task<void> storeAutoUpdate(bool enabled);
    VerifyUpdatesResult currentFindings() const;
    void setUpdateMessage(std::optional<QString> message);
    void setVerifying(bool verifying);

    QVariant pendingUpdateValue() const;
    int updatePhaseValue() const { return m_updatePhase; }
    QVariant updateMessageValue() const;

    PreferenceStore* m_prefs;
    CatalogState* m_catalog;
    AppUpdater m_updater;
    bool m_autoUpdateEnabled = true;
    std::optional<UpdateInfo> m_pendingUpdate;
    UpdatePhase m_updatePhase = UpdatePhase::Idle;
    double m_updateProgress = 0;
    bool m_updateReady = false;
    std::optional<QString> m_updateMessage;
    bool m_verifyingUpdates = false;
};
