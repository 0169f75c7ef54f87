#pragma once

#include "models/update_info.h"

#include <QCoroTask>

// What the application state asks of the self-updater once it has offered a release: download and
// install it, and restart the program after an installed update.
class SelfUpdater {
public:
    virtual ~SelfUpdater() = default;

    virtual QCoro::Task<void> applyPendingUpdate(UpdateInfo info) = 0;
    virtual QCoro::Task<void> relaunchAfterUpdate() = 0;
};
