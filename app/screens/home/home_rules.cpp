/*
 * Decides the home page's layout and texts from values passed in. Card size and station limit both
 * build on popularColumns, so they follow the same breakpoints. One updateBanner overload works
 * from typed facts; the other converts loosely typed values into those facts, calls the first and
 * returns its result as a map.
 */
#include "screens/home/home_rules.h"

#include "services/desktop/store_package.h"
#include "state/catalog/station_list_model.h"

#include <cmath>

int HomeRules::popularColumns(double windowWidth)
{
    if (windowWidth >= 1200)
        return 4;
    return windowWidth >= 900 ? 2 : 1;
}

int HomeRules::popularLimit(double windowWidth)
{
    // Four columns make two full rows of 8; 6 fills three rows of two or six of one.
    return popularColumns(windowWidth) == 4 ? 8 : 6;
}

bool HomeRules::compactCards(double windowWidth)
{
    const int columns = popularColumns(windowWidth);
    // Four columns are compact from 1200 to just below 1520, where 1520 / 4 reaches 380. Two
    // columns start at 900 / 2 = 450 and are never compact.
    return columns == 1 || windowWidth / columns < 380;
}

QString HomeRules::stationOfTheDayLine(const Station& station)
{
    QStringList parts;
    for (const std::optional<QString>& part : {station.genre(), station.country()}) {
        if (part && !part->trimmed().isEmpty())
            parts.append(part->trimmed());
    }
    return parts.join(QStringLiteral(" · "));
}

HomeRules::UpdateBanner HomeRules::updateBanner(const UpdateFacts& facts, const L10n& texts)
{
    UpdateBanner banner;
    // Visibility is decided apart from the text: a packaged install hides the banner even when an
    // update is ready, though the texts below are still filled in.
    banner.visible = !facts.packagedInstall && (facts.updateReady || facts.pendingUpdate || facts.updateMessage);
    banner.icon = QStringLiteral("system_update");
    // The first match wins: a ready update offers the restart whatever the phase, and a running
    // phase takes precedence over the pending version and the message.
    if (facts.updateReady) {
        banner.text = texts.updateReady();
        banner.icon = QStringLiteral("restart_alt");
        banner.action = UpdateBanner::Action::Relaunch;
        banner.actionLabel = texts.restartNow();
    } else if (facts.phase == UpdatePhase::Applying) {
        banner.text = texts.applyingUpdate();
    } else if (facts.phase == UpdatePhase::Downloading) {
        // std::round takes halves away from zero.
        banner.text = texts.downloadingUpdate() + QLatin1Char(' ')
            + QString::number(static_cast<qint64>(std::round(facts.progress * 100))) + QLatin1Char('%');
    } else if (facts.pendingUpdate || !facts.updateMessage) {
        banner.text = texts.updateAvailable();
        // A pending update adds its version and build, such as ": 1.4.0+12", and the apply action;
        // without one the text stands alone.
        if (facts.pendingUpdate) {
            banner.text += QStringLiteral(": ") + facts.pendingUpdate->version() + QLatin1Char('+')
                + QString::number(facts.pendingUpdate->build());
            banner.action = UpdateBanner::Action::Apply;
            banner.actionLabel = texts.applyUpdate();
        }
    } else {
        banner.text = *facts.updateMessage;
    }
    return banner;
}

QVariant HomeRules::featuredStation(const QVariant& current, StationListModel* popular)
{
    // Only a value that is exactly a Station is kept; an empty value falls through to the first
    // popular one.
    if (current.metaType() == QMetaType::fromType<Station>())
        return current;
    if (popular && popular->count() > 0)
        return QVariant::fromValue(popular->stations().first());
    return {};
}

QVariantMap HomeRules::updateBanner(bool updateReady, int phase, double progress, const QVariant& pendingUpdate,
    const QVariant& updateMessage, const QString& locale)
{
    HomeRules::UpdateFacts facts;
    facts.packagedInstall = StorePackage::isPackaged();
    facts.updateReady = updateReady;
    facts.phase = static_cast<UpdatePhase>(phase);
    facts.progress = progress;
    if (pendingUpdate.metaType() == QMetaType::fromType<UpdateInfo>())
        facts.pendingUpdate = pendingUpdate.value<UpdateInfo>();
    if (updateMessage.metaType() == QMetaType::fromType<QString>())
        facts.updateMessage = updateMessage.toString();
    const HomeRules::UpdateBanner banner = HomeRules::updateBanner(facts, L10n(locale));
    // Indexed by the action's integer value, so the entries must keep the order of the
    // enumerators.
    static const QString actions[] = {QString(), QStringLiteral("relaunch"), QStringLiteral("apply")};
    return {{QStringLiteral("visible"), banner.visible}, {QStringLiteral("text"), banner.text},
        {QStringLiteral("icon"), banner.icon}, {QStringLiteral("action"), actions[int(banner.action)]},
        {QStringLiteral("actionLabel"), banner.actionLabel}};
}
