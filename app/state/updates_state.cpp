#include "state/updates_state.h"

#include "services/prefs/preference_store.h"
#include "services/updater/self_updater.h"
#include "state/pref_keys.h"
#include "state/state_values.h"

#include <algorithm>

UpdatesState::UpdatesState(PreferenceStore* prefs, QObject* parent)
    : QObject(parent)
    , m_prefs(prefs)
{
}

void UpdatesState::load()
{
    m_autoUpdateEnabled = m_prefs->getBool(PrefKeys::autoUpdateEnabled).value_or(true);
    emit autoUpdateEnabledChanged();
}

void UpdatesState::setPendingUpdate(std::optional<UpdateInfo> info)
{
    m_pendingUpdate = std::move(info);
    emit pendingUpdateChanged();
}

void UpdatesState::setUpdaterStatus(UpdatePhase phase, double progress)
{
    m_updatePhase = phase;
    m_updateProgress = std::clamp(progress, 0.0, 1.0);
    emit progressChanged();
}

void UpdatesState::setUpdateReady(bool ready)
{
    if (StateValues::assign(m_updateReady, ready))
        emit progressChanged();
}

void UpdatesState::applyPendingUpdate()
{
    if (m_updater && m_pendingUpdate)
        m_updater->applyPendingUpdate(*m_pendingUpdate);
}

void UpdatesState::relaunchAfterUpdate()
{
    if (m_updater)
        m_updater->relaunchAfterUpdate();
}

QVariant UpdatesState::pendingUpdateValue() const
{
    return StateValues::orNull(m_pendingUpdate);
}

QVariant UpdatesState::updateMessageValue() const
{
    return StateValues::orNull(m_updateMessage);
}
