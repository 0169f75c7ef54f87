/*
 * Turns a volume level into the icon, tooltip and label of the volume control, with muting tested
 * ahead of the number in each.
 */
#include "widgets/station/volume_rules.h"

#include "state/playback/volume_level.h"

#include <algorithm>
#include <cmath>

using VolumeLevel::isMuted;

double VolumeRules::clamped(double volume)
{
    return VolumeLevel::clamped(volume);
}

QString VolumeRules::icon(double volume)
{
    if (isMuted(volume))
        return QStringLiteral("volume_off");
    return clamped(volume) >= 0.4 ? QStringLiteral("volume_up") : QStringLiteral("volume_down");
}

QString VolumeRules::muteTooltip(double volume)
{
    return isMuted(volume) ? QStringLiteral("Riattiva audio") : QStringLiteral("Disattiva audio");
}

QString VolumeRules::label(double volume)
{
    if (isMuted(volume))
        return QStringLiteral("Mute");
    // std::round takes halves away from zero.
    return QString::number(static_cast<int>(std::round(clamped(volume) * 100)));
}
