/*
 * Builds the filter text for libmpv from a SoundChoice, joining the parts switched on with commas.
 * Audio passes them in order, so the meter comes last and measures the sound after equalizer and
 * leveler. With all three off the text is empty.
 */
#include "services/sound/audio_filter_chain.h"

namespace {

// Writes a point whatever the locale, and no trailing zeros: 2.5 gives "2.5", 1.0 gives "1".
QString number(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

QString AudioFilterChain::levelerLabel()
{
    return QStringLiteral("vellora-level");
}

QString AudioFilterChain::meterLabel()
{
    return QStringLiteral("vellora-meter");
}

// `band` is an index below bandCount, but the label carries the frequency: a band at 1000 ends in
// "eq1000".
QString AudioFilterChain::bandLabel(int band)
{
    return QStringLiteral("vellora-eq") + QString::number(EqualizerCurve::bandFrequencies().at(band));
}

QString AudioFilterChain::filters(const SoundChoice& choice)
{
    QStringList chain;
    if (!choice.equalizer.isFlat()) {
        // Once the curve isn't flat every band is written, even one with zero gain, so the labels
        // are the same for each such curve.
        for (int band = 0; band < EqualizerCurve::bandCount; ++band) {
            chain.append(QStringLiteral("@%1:equalizer=f=%2:t=o:w=%3:g=%4")
                             .arg(bandLabel(band))
                             .arg(EqualizerCurve::bandFrequencies().at(band))
                             .arg(number(bandWidthOctaves), number(choice.equalizer.gain(band))));
        }
    }
    if (choice.leveling) {
        chain.append(QStringLiteral("@%1:dynaudnorm=f=%2:g=%3:p=%4:m=%5:r=%6")
                         .arg(levelerLabel())
                         .arg(levelerFrameMs)
                         .arg(levelerFilterSize)
                         .arg(number(levelerPeak), number(levelerMaxGain), number(levelerTargetRms)));
    }
    if (choice.metered) {
        chain.append(QStringLiteral("@%1:astats=metadata=1:reset=%2:measure_perchannel=none:"
                                    "measure_overall=RMS_level+Peak_level")
                         .arg(meterLabel())
                         .arg(meterResetFrames));
    }
    return chain.join(QLatin1Char(','));
}
