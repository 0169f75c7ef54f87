/*
 * Looks for a new release, installs it and restarts into it, and mirrors the updater's state into
 * the properties that views bind to. check() is the one path for the manual look, the automatic
 * one, the combined check and the switching on of automatic updates; apply() works on the release
 * that check() stored. Setters emit only when assign reports a change. The operations are
 * coroutines, and this object may be destroyed while one waits, so they test a QPointer to it
 * before touching members again.
 */
#include "state/updates_state.h"

#include "models/service_origin.h"
#include "services/desktop/store_package.h"
#include "services/prefs/preference_store.h"
#include "services/updater/install_location.h"
#include "state/catalog/catalog_state.h"
#include "state/session/pref_keys.h"
#include "state/state_values.h"

#include <QCoroFuture>
#include <QPointer>

#include <algorithm>

using StateValues::assign;

UpdatesState::UpdatesState(PreferenceStore* prefs, CatalogState* catalog, QObject* parent)
    : QObject(parent)
    , m_prefs(prefs)
    , m_catalog(catalog)
    , m_updater(ServiceOrigin::current())
{
    connect(&m_updater, &AppUpdater::statusChanged, this,
        [this] { setUpdaterStatus(m_updater.phase(), m_updater.progress()); });
}

void UpdatesState::load()
{
    // A preference that was never stored counts as true, so automatic updates are on until they
    // are switched off.
    if (assign(m_autoUpdateEnabled, m_prefs->getBool(PrefKeys::autoUpdateEnabled).value_or(true)))
        emit autoUpdateEnabledChanged();
    m_updater.setOrigin(ServiceOrigin::current());
}

void UpdatesState::setPendingUpdate(std::optional<UpdateInfo> info)
{
    if (assign(m_pendingUpdate, std::move(info)))
        emit pendingUpdateChanged();
}

void UpdatesState::setUpdaterStatus(UpdatePhase phase, double progress)
{
    // Both values are assigned before the one signal they share, so a listener doesn't read a new
    // phase beside an old progress. The |= has no short circuit: the progress is stored even when
    // the phase has changed.
    bool changed = assign(m_updatePhase, phase);
    changed |= assign(m_updateProgress, std::clamp(progress, 0.0, 1.0));
    if (changed)
        emit updaterStatusChanged();
}

void UpdatesState::setUpdateReady(bool ready)
{
    if (assign(m_updateReady, ready))
        emit updateReadyChanged();
}

void UpdatesState::setUpdateMessage(std::optional<QString> message)
{
    if (assign(m_updateMessage, std::move(message)))
        emit updateMessageChanged();
}

void UpdatesState::setVerifying(bool verifying)
{
    if (assign(m_verifyingUpdates, verifying))
        emit verifyingUpdatesChanged();
}

QCoro::QmlTask UpdatesState::checkForUpdates()
{
    return check();
}

void UpdatesState::startAutomaticCheck()
{
    // The task is not awaited: a QCoro task starts at once and runs on without its handle.
    if (!StorePackage::isPackaged() && m_autoUpdateEnabled)
        check();
}

QCoro::Task<void> UpdatesState::check()
{
    if (StorePackage::isPackaged())
        co_return;
    QPointer<UpdatesState> self(this);
    // The origin is read again before each look, since it may differ from the one set at load().
    m_updater.setOrigin(ServiceOrigin::current());
    setUpdateMessage(std::nullopt);
    std::optional<UpdateInfo> found = co_await m_updater.check();
    if (!self)
        co_return;
    // Three outcomes: a found release replaces the offer, UpToDate withdraws it together with the
    // ready mark, and anything else leaves an earlier offer in place and at most sets a message.
    if (found) {
        setPendingUpdate(std::move(found));
    } else if (m_updater.phase() == UpdatePhase::UpToDate) {
        setPendingUpdate(std::nullopt);
        setUpdateReady(false);
    } else if (m_updater.phase() == UpdatePhase::Error || (m_updater.message() && !m_updater.message()->isEmpty())) {
        setUpdateMessage(m_updater.message());
    }
}

QCoro::QmlTask UpdatesState::applyPendingUpdate()
{
    return apply();
}

QCoro::Task<void> UpdatesState::apply()
{
    if (StorePackage::isPackaged() || !m_pendingUpdate)
        co_return;
    // Without the launcher's file the release is not downloaded: the message names the version and
    // the launcher to restart from, and the offer stays pending.
    if (!InstallLocation::launcherExeFile()) {
        setUpdateMessage(QStringLiteral("Aggiornamento ") + m_pendingUpdate->version()
            + QStringLiteral(" disponibile. Riavvia da ") + InstallLocation::launcherFileName()
            + QStringLiteral(" per installarlo."));
        co_return;
    }
    QPointer<UpdatesState> self(this);
    // A copy goes to the updater, because another check may replace or clear m_pendingUpdate while
    // the download is awaited.
    UpdateInfo info = *m_pendingUpdate;
    // The screens follow the updater's progress through this part's status signal.
    AppUpdater::ProgressCallback onProgress;
    const bool ok = co_await m_updater.downloadAndApply(std::move(info), std::move(onProgress));
    if (!self)
        co_return;
    setUpdateReady(ok);
    // Success clears the message first, so that a failed relaunch can then put its own error
    // there.
    setUpdateMessage(ok ? std::nullopt : m_updater.message());
    if (ok)
        relaunchAfterUpdate();
}

void UpdatesState::relaunchAfterUpdate()
{
    const Status started = m_updater.relaunch();
    if (!started)
        setUpdateMessage(started.error());
}

QCoro::QmlTask UpdatesState::verifyUpdates()
{
    return verifyCatalogAndUpdates();
}

VerifyUpdatesResult UpdatesState::currentFindings() const
{
    return VerifyUpdatesResult({.catalogOk = !m_catalog->offline(),
        .stationCount = int(m_catalog->stations().size()),
        .update = m_pendingUpdate,
        .upToDate = m_updater.phase() == UpdatePhase::UpToDate,
        .message = m_updater.message(),
        .packaged = StorePackage::isPackaged()});
}

QCoro::Task<VerifyUpdatesResult> UpdatesState::verifyCatalogAndUpdates()
{
    // A second call during a running check answers at once with what is known now, instead of
    // starting another refresh beside the first.
    if (m_verifyingUpdates)
        co_return currentFindings();
    QPointer<UpdatesState> self(this);
    setVerifying(true);
    setUpdateMessage(std::nullopt);
    co_await m_catalog->refresh(true, false);
    if (!self)
        co_return VerifyUpdatesResult();
    if (!StorePackage::isPackaged()) {
        co_await check();
        if (!self)
            co_return VerifyUpdatesResult();
    }
    // Collected after both waits, so the answer holds the refreshed catalog and the outcome of the
    // look together.
    VerifyUpdatesResult findings = currentFindings();
    setVerifying(false);
    co_return findings;
}

QCoro::QmlTask UpdatesState::setAutoUpdateEnabled(bool enabled)
{
    return storeAutoUpdate(enabled);
}

QCoro::Task<void> UpdatesState::storeAutoUpdate(bool enabled)
{
    if (StorePackage::isPackaged())
        co_return;
    QPointer<UpdatesState> self(this);
    // The new value is published before the store is awaited, so bound views follow without
    // waiting for the write.
    if (assign(m_autoUpdateEnabled, enabled))
        emit autoUpdateEnabledChanged();
    co_await m_prefs->setBool(PrefKeys::autoUpdateEnabled, enabled);
    // Switching on looks for a release straight away rather than at the next start.
    if (self && enabled)
        check();
}

QVariant UpdatesState::pendingUpdateValue() const
{
    return StateValues::orNull(m_pendingUpdate);
}

QVariant UpdatesState::updateMessageValue() const
{
    return StateValues::orNull(m_updateMessage);
}
