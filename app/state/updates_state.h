#pragma once

#include "models/update_info.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariant>

#include <optional>

class PreferenceStore;
class SelfUpdater;

// What the self-updater found and where it is; it reports through the setters as it works.
class UpdatesState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of AppState")

    Q_PROPERTY(bool autoUpdateEnabled READ autoUpdateEnabled NOTIFY autoUpdateEnabledChanged)
    Q_PROPERTY(QVariant pendingUpdate READ pendingUpdateValue NOTIFY pendingUpdateChanged)
    // The updater's `UpdatePhase`, its download progress (0..1), readiness and message change as it works.
    Q_PROPERTY(int updatePhase READ updatePhaseValue NOTIFY progressChanged)
    Q_PROPERTY(double updateProgress READ updateProgress NOTIFY progressChanged)
    Q_PROPERTY(bool updateReady READ updateReady NOTIFY progressChanged)
    Q_PROPERTY(QVariant updateMessage READ updateMessageValue NOTIFY progressChanged)
    Q_PROPERTY(bool verifyingUpdates READ verifyingUpdates NOTIFY progressChanged)

public:
    explicit UpdatesState(PreferenceStore* prefs, QObject* parent = nullptr);

    void load();
    void setUpdater(SelfUpdater* updater) { m_updater = updater; }

    // Hand the offered release and the restart to the updater; without one they do nothing.
    Q_INVOKABLE void applyPendingUpdate();
    Q_INVOKABLE void relaunchAfterUpdate();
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
    void progressChanged();

private:
    QVariant pendingUpdateValue() const;
    int updatePhaseValue() const { return m_updatePhase; }
    QVariant updateMessageValue() const;

    PreferenceStore* m_prefs;
    SelfUpdater* m_updater = nullptr;
    bool m_autoUpdateEnabled = true;
    std::optional<UpdateInfo> m_pendingUpdate;
    UpdatePhase m_updatePhase = UpdatePhase::Idle;
    double m_updateProgress = 0;
    bool m_updateReady = false;
    std::optional<QString> m_updateMessage;
    bool m_verifyingUpdates = false;
};
