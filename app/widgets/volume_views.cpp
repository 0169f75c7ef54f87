/*
 * Passes QML calls on without keeping state: clamped() goes straight to VolumeLevel, the icon and
 * texts go through VolumeRules.
 */
#include "widgets/volume_views.h"

#include "state/volume_level.h"
#include "widgets/volume_rules.h"

double VolumeViews::clamped(double volume) const
{
    return VolumeLevel::clamped(volume);
}

QString VolumeViews::icon(double volume) const
{
    return VolumeRules::icon(volume);
}

QString VolumeViews::muteTooltip(double volume) const
{
    return VolumeRules::muteTooltip(volume);
}

QString VolumeViews::label(double volume) const
{
    return VolumeRules::label(volume);
}
