#pragma once

#include "l10n/l10n.h"
#include "models/station.h"
#include "models/update_info.h"

#include <QString>

#include <optional>

// The decisions of the home page.
namespace HomeRules {

// Popular stations: 4 columns of 8 from 1200 logical pixels, 2 columns of 6 from 900, else 1 of 6.
int popularColumns(double windowWidth);
int popularLimit(double windowWidth);
// The action cards stack their parts with one column, or when a column is narrower than 380.
bool compactCards(double windowWidth);

// The station of the day's detail: the trimmed genre and the trimmed country, those not empty,
// joined by " · ".
QString stationOfTheDayLine(const Station& station);

struct UpdateBanner {
    enum class Action { None, Relaunch, Apply };
    bool visible = false;
    QString text;
    QString icon; // a Material icon name
    Action action = Action::None;
    QString actionLabel;
};

struct UpdateFacts {
    bool packagedInstall = false;
    bool updateReady = false;
    UpdatePhase phase = UpdatePhase::Idle;
    double progress = 0;
    std::optional<UpdateInfo> pendingUpdate;
    std::optional<QString> updateMessage;
};

// The update banner: shown outside store installs while an update is ready, pending or reported;
// the first condition that holds picks its text and button.
UpdateBanner updateBanner(const UpdateFacts& facts, const L10n& texts);

} // namespace HomeRules
