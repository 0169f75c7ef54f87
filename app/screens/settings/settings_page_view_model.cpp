/*
 * Answers the settings page's questions on updates, version and start at login, and runs the check
 * for updates the listener asks for. Update facts come from the bound state at each call;
 * packaging and version need no state. The start-at-login texts are handed out as keys, chosen by
 * platform and then by who keeps the setting. The check waits in a coroutine, and its result
 * becomes one text sent through message.
 */
#include "screens/settings/settings_page_view_model.h"

#include "build_config.h"
#include "l10n/l10n.h"
#include "services/desktop/store_package.h"
#include "state/app_state.h"

SettingsPageViewModel::SettingsPageViewModel(QObject* parent)
    : StateBoundViewModel(parent)
{
}

void SettingsPageViewModel::bindState(AppState* state)
{
    if (state) {
        UpdatesState* updates = state->updates();
        // The pending update and the updater's status both feed canApplyUpdate, so the two signals
        // end in the same one.
        follow(updates, &UpdatesState::pendingUpdateChanged, &SettingsPageViewModel::updatesChanged);
        follow(updates, &UpdatesState::updaterStatusChanged, &SettingsPageViewModel::updatesChanged);
    }
    emit updatesChanged();
}

bool SettingsPageViewModel::packaged() const
{
    return StorePackage::isPackaged();
}

bool SettingsPageViewModel::startAtLoginByStore() const
{
    return StorePackage::keeper() == StorePackage::Keeper::Store;
}

// The platform is a parameter, so the keys of either one can be asked for on any system. The order
// is title, hint, store hint; since all three are strings, the compiler would not notice a swap.
SettingsPageViewModel::StartAtLoginKeys SettingsPageViewModel::startAtLoginKeys(Platform platform)
{
    if (platform == Platform::windows)
        return {QStringLiteral("startWithWindows"), QStringLiteral("startWithWindowsHint"),
            QStringLiteral("startWithWindowsStoreHint")};
    return {
        QStringLiteral("startAtLogin"), QStringLiteral("startAtLoginHint"), QStringLiteral("startAtLoginStoreHint")};
}

namespace {

// The one place where the platform is fixed, at compile time; every system but Windows gets the
// general keys.
SettingsPageViewModel::StartAtLoginKeys startAtLoginKeysHere()
{
#ifdef Q_OS_WIN
    return SettingsPageViewModel::startAtLoginKeys(SettingsPageViewModel::Platform::windows);
#else
    return SettingsPageViewModel::startAtLoginKeys(SettingsPageViewModel::Platform::linuxDesktop);
#endif
}

} // namespace

QString SettingsPageViewModel::startAtLoginTitleKey() const
{
    return startAtLoginKeysHere().title;
}

QString SettingsPageViewModel::startAtLoginHintKey() const
{
    // A store's own settings decide for a packaged install: the row says where.
    return startAtLoginByStore() ? startAtLoginKeysHere().storeHint : startAtLoginKeysHere().hint;
}

QString SettingsPageViewModel::versionText() const
{
    return QString::fromLatin1(BuildConfig::version);
}

bool SettingsPageViewModel::canApplyUpdate() const
{
    // The state is tested first because the last condition uses it. A packaged install is refused
    // even with an update pending.
    if (!state() || packaged() || !state()->updates()->pendingUpdate())
        return false;
    const UpdatePhase phase = state()->updates()->updatePhase();
    // An update already being downloaded or applied cannot be applied a second time.
    return phase != UpdatePhase::Downloading && phase != UpdatePhase::Applying;
}

void SettingsPageViewModel::verify()
{
    // Pressing again while a check runs starts no second one.
    if (state() && !state()->updates()->verifyingUpdates())
        runVerify();
}

QCoro::Task<void> SettingsPageViewModel::runVerify()
{
    QPointer<SettingsPageViewModel> self(this);
    const VerifyUpdatesResult result = co_await state()->updates()->verifyCatalogAndUpdates();
    // Page and state are both tested after the wait, as either may be gone; the locale is read
    // only now, so the text follows a change made meanwhile.
    if (self && state())
        emit message(verifyUpdatesMessage(L10n(state()->settings()->locale()), result));
}

QString SettingsPageViewModel::verifyUpdatesMessage(const L10n& texts, const VerifyUpdatesResult& result)
{
    // The catalogue line comes first in either case. With 1200 stations and version 2.1.0, build
    // 7, the first line ends in ": 1200" and the second in ": 2.1.0+7".
    QStringList lines{result.catalogOk()
            ? texts.catalogUpdated() + QStringLiteral(": ") + QString::number(result.stationCount())
            : texts.offlineCatalog()};
    // A packaged install gets the catalogue line alone. Otherwise at most one line is added: a
    // found update goes before "up to date", and the result's own message comes last.
    if (!result.packaged()) {
        if (const std::optional<UpdateInfo>& update = result.update())
            lines.append(texts.updateAvailable() + QStringLiteral(": ") + update->version() + u'+'
                + QString::number(update->build()));
        else if (result.upToDate())
            lines.append(texts.upToDate());
        else if (!result.message().value_or(QString()).isEmpty())
            lines.append(*result.message());
    }
    return lines.join(u'\n');
}
