/*
 * Maps a volume level to the icon, tooltip and label of the volume control, using the shared mute
 * test and clamping.
 */
#include "widgets/volume_rules.h"

#include "state/volume_level.h"

#include <algorithm>
#include <cmath>

namespace VolumeRules {

using VolumeLevel::clamped;
using VolumeLevel::isMuted;

QString icon(double volume)
{
    if (isMuted(volume))
        return QStringLiteral("volume_off");
    // The bound is inclusive: exactly 0.4 gives "volume_up", 0.39 gives "volume_down".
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
