#include "services/timeshift/timeshift_budget.h"

#include <algorithm>

TimeshiftBudget TimeshiftBudget::forStream(int minutes, int bitsPerSecond, qint64 capBytes)
{
    TimeshiftBudget budget;
    budget.minutes = std::clamp(minutes, 0, maxMinutes);
    if (!budget.enabled())
        return budget;
    const qint64 rate = bitsPerSecond > 0 ? bitsPerSecond : assumedBitsPerSecond;
    const qint64 seconds = qint64(budget.minutes) * 60;
    const qint64 wanted = seconds * rate / 8;
    const qint64 cap = std::max(capBytes, leastCapBytes);
    budget.backBytes = std::min(std::max(wanted, offBackBytes), cap);
    // A pause fills the cache ahead of the play position: it may hold as much as the back buffer,
    // so that receiving goes on for the whole pause.
    budget.aheadBytes = std::min(std::max(wanted, offAheadBytes), cap);
    budget.aheadSeconds = int(std::max<qint64>(offAheadSeconds, seconds));
    return budget;
}
