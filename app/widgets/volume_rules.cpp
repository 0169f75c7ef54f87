#include "widgets/volume_rules.h"

#include <algorithm>
#include <cmath>

namespace VolumeRules {

double clamped(double volume)
{
    return std::clamp(volume, 0.0, 1.0);
}

bool isMuted(double volume)
{
    return clamped(volume) <= 0.001;
}

QString icon(double volume)
{
    if (isMuted(volume))
        return QStringLiteral("volume_off");
    return clamped(volume) >= 0.4 ? QStringLiteral("volume_up") : QStringLiteral("volume_down");
}

QString muteTooltip(double volume)
{
    return isMuted(volume) ? QStringLiteral("Riattiva audio") : QStringLiteral("Disattiva audio");
}

QString label(double volume)
{
    if (isMuted(volume))
        return QStringLiteral("Mute");
    // std::round takes halves away from zero.
    return QString::number(static_cast<int>(std::round(clamped(volume) * 100)));
}

} // namespace VolumeRules
