/*
 * Holds the update state shown to listeners and passes install and relaunch requests to the
 * updater, doing nothing when there is no updater.
 */
#include "services/updater/self_updater.h"
#include "state/app_state.h"

#include <algorithm>

void AppState::setPendingUpdate(std::optional<UpdateInfo> info)
{
    m_pendingUpdate = std::move(info);
    notifyListeners();
}

void AppState::setUpdaterStatus(UpdatePhase phase, double progress)
{
    m_updatePhase = phase;
    // Progress is a fraction, so 1.3 is stored as 1.0 and -0.2 as 0.0.
    m_updateProgress = std::clamp(progress, 0.0, 1.0);
    notifyListeners();
}

void AppState::setUpdateReady(bool ready)
{
    m_updateReady = ready;
    notifyListeners();
}

void AppState::applyPendingUpdate()
{
    if (m_updater && m_pendingUpdate)
        m_updater->applyPendingUpdate(*m_pendingUpdate);
}

void AppState::relaunchAfterUpdate()
{
    if (m_updater)
        m_updater->relaunchAfterUpdate();
}
