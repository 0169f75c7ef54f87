/*
 * Lets QML call the home page's rules on an object of its own. The layout questions and the
 * station line go straight to HomeRules, while the featured station is chosen here. The banner
 * call converts loosely typed QML values into UpdateFacts, leaves the decision to HomeRules and
 * returns the result as a map.
 */
#include "screens/home_views.h"

#include "screens/home_rules.h"
#include "services/desktop/store_package.h"
#include "state/station_list_model.h"

int HomeViews::popularColumns(double windowWidth) const
{
    return HomeRules::popularColumns(windowWidth);
}

int HomeViews::popularLimit(double windowWidth) const
{
    return HomeRules::popularLimit(windowWidth);
}

bool HomeViews::compactCards(double windowWidth) const
{
    return HomeRules::compactCards(windowWidth);
}

QString HomeViews::stationOfTheDayLine(const Station& station) const
{
    return HomeRules::stationOfTheDayLine(station);
}

QVariant HomeViews::featuredStation(const QVariant& current, StationListModel* popular) const
{
    if (current.metaType() == QMetaType::fromType<Station>())
        return current;
    // Reached when `current` holds no Station; a missing or empty list then leads to an invalid
    // QVariant.
    if (popular && popular->count() > 0)
        return QVariant::fromValue(popular->stations().first());
    return {};
}

QVariantMap HomeViews::updateBanner(bool updateReady, int phase, double progress, const QVariant& pendingUpdate,
    const QVariant& updateMessage, const QString& locale) const
{
    HomeRules::UpdateFacts facts;
    facts.packagedInstall = StorePackage::isPackaged();
    facts.updateReady = updateReady;
    facts.phase = static_cast<UpdatePhase>(phase);
    facts.progress = progress;
    // Any other type, null included, leaves the optional empty, which the rules read as no pending
    // update.
    if (pendingUpdate.metaType() == QMetaType::fromType<UpdateInfo>())
        facts.pendingUpdate = pendingUpdate.value<UpdateInfo>();
    if (updateMessage.metaType() == QMetaType::fromType<QString>())
        facts.updateMessage = updateMessage.toString();
    const HomeRules::UpdateBanner banner = HomeRules::updateBanner(facts, L10n(locale));
    // The position in this array is the numeric value of UpdateBanner::Action; a new action needs
    // its name at the same place.
    static const QString actions[] = {QString(), QStringLiteral("relaunch"), QStringLiteral("apply")};
    return {{QStringLiteral("visible"), banner.visible}, {QStringLiteral("text"), banner.text},
        {QStringLiteral("icon"), banner.icon}, {QStringLiteral("action"), actions[int(banner.action)]},
        {QStringLiteral("actionLabel"), banner.actionLabel}};
}
