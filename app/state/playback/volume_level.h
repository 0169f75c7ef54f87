#pragma once

#include <algorithm>

// The one rule for when a volume level counts as silence.
namespace VolumeLevel {

inline double clamped(double volume)
{
    return std::clamp(volume, 0.0, 1.0);
}

// At 0.001 or less the sound counts as off.
inline bool isMuted(double volume)
{
    return clamped(volume) <= 0.001;
}

} // namespace VolumeLevel
