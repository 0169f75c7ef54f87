/*
 * Turns a window width, a station or a set of update facts into what the home page shows, without
 * keeping any state. The column count is the base of the layout: the station limit and the card
 * form are both derived from it, so a moved breakpoint shifts them too. The update banner is
 * filled through one chain of conditions whose order is the priority.
 */
#include "screens/home_rules.h"

#include <cmath>

namespace HomeRules {

int popularColumns(double windowWidth)
{
    if (windowWidth >= 1200)
        return 4;
    return windowWidth >= 900 ? 2 : 1;
}

int popularLimit(double windowWidth)
{
    // Both limits fill whole rows: 8 over 4 columns makes 2 rows, 6 over 2 columns makes 3.
    return popularColumns(windowWidth) == 4 ? 8 : 6;
}

bool compactCards(double windowWidth)
{
    const int columns = popularColumns(windowWidth);
    // Width does not act in one direction only: 900 gives two columns of 450, not compact, while
    // 1200 gives four of 300, compact again up to 1520 (1520 / 4 = 380).
    return columns == 1 || windowWidth / columns < 380;
}

QString stationOfTheDayLine(const Station& station)
{
    QStringList parts;
    for (const std::optional<QString>& part : {station.genre(), station.country()}) {
        if (part && !part->trimmed().isEmpty())
            parts.append(part->trimmed());
    }
    return parts.join(QStringLiteral(" · "));
}

UpdateBanner updateBanner(const UpdateFacts& facts, const L10n& texts)
{
    UpdateBanner banner;
    // Visibility is decided apart from the text: with none of the three facts set the chain below
    // still picks a text, but the banner stays hidden.
    banner.visible = !facts.packagedInstall && (facts.updateReady || facts.pendingUpdate || facts.updateMessage);
    banner.icon = QStringLiteral("system_update");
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
        if (facts.pendingUpdate) {
            banner.text += QStringLiteral(": ") + facts.pendingUpdate->version() + QLatin1Char('+')
                + QString::number(facts.pendingUpdate->build());
            banner.action = UpdateBanner::Action::Apply;
            banner.actionLabel = texts.applyUpdate();
        }
    } else {
        // The condition above failed, so updateMessage holds a value here.
        banner.text = *facts.updateMessage;
    }
    return banner;
}

} // namespace HomeRules
