#pragma once

#include <QString>

// What the volume control shows for a volume level.
namespace VolumeRules {

// "volume_off" when muted, "volume_up" from 0.4, else "volume_down".
QString icon(double volume);
// The mute button's tooltip: what pressing it does.
QString muteTooltip(double volume);
// "Mute" when muted, else the level in hundredths, halves rounded away from zero, without a percent sign.
QString label(double volume);

} // namespace VolumeRules
