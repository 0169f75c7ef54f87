#pragma once

#include "services/sound/equalizer_curve.h"

#include <QString>
#include <QStringList>

// What the listener chose for the sound, as the engine applies it.
struct SoundChoice {
    bool leveling = true;
    EqualizerCurve equalizer;
    // Whether the chain ends in the level meter, for an indicator that shows what is heard.
    bool metered = false;
    bool operator==(const SoundChoice& other) const = default;
};

// The one rule for libmpv's audio filter chain (its `af` property): the equalizer's bands, then the
// leveller, so that the leveller also keeps a boosted band from clipping, then the level meter,
// which measures what is heard and changes nothing. A filter that does nothing is not in the chain at all. libmpv 0.35
// cannot send a parameter to one filter of the chain (af-command reaches every filter, and the others refuse), so a
// change replaces the chain.
class AudioFilterChain {
public:
    // The leveller aims at about -16 LUFS integrated, the loudness streaming services play at: quiet
    // enough that loud masters keep their peaks under the limit, loud enough that quiet ones need at
    // most 20 dB. libavfilter's dynaudnorm aims at an RMS level, which is how it is told the target.
    static constexpr double levelerTargetRms = 0.17;
    // Frames of 200 ms smoothed over 5: the gain follows a programme within about a second, does not
    // pump on a pause between speech and music, and adds at most half a second before the first sound.
    static constexpr int levelerFrameMs = 200;
    static constexpr int levelerFilterSize = 5;
    // The peak that no frame's gain may push a sample over (about -0.9 dBFS), and the largest gain.
    static constexpr double levelerPeak = 0.9;
    static constexpr double levelerMaxGain = 10.0;
    // An octave wide each: neighbouring bands overlap into a smooth curve.
    static constexpr double bandWidthOctaves = 1.0;

    // The meter measures each frame on its own (astats' reset=1) and only the two overall figures
    // the indicator reads, which keeps its cost to a pass over the samples.
    static constexpr int meterResetFrames = 1;

    static QString filters(const SoundChoice& choice);
    static QString levelerLabel();
    // libmpv's `af-metadata/<label>` holds the meter's last figures.
    static QString meterLabel();
    static QString bandLabel(int band);
};
