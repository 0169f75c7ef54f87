/*
 * Turns raw gains into a curve whose values are finite, between -12 and 12 dB and in steps of a
 * tenth, and converts it to and from lists of numbers or text. Gains from outside pass through the
 * constructor that cleans them, so curves can be compared exactly. Stored text is parsed to
 * numbers first and then takes the same checks as a list; no method changes a curve in place.
 */
#include "services/sound/equalizer_curve.h"

#include <algorithm>
#include <cmath>

namespace {

double cleanGain(double gain)
{
    // std::clamp would let NaN through, and a NaN gain would make a curve unequal to itself.
    if (!std::isfinite(gain))
        return 0.0;
    // 15 becomes 12 and 3.14 becomes 3.1; -0.04 rounds to -0.0, which adding 0.0 turns into 0.0.
    const double clamped = std::clamp(gain, EqualizerCurve::minGainDb, EqualizerCurve::maxGainDb);
    // No "-0" in the filter chain's text.
    return std::round(clamped * 10.0) / 10.0 + 0.0;
}

} // namespace

EqualizerCurve::EqualizerCurve(const Gains& gains)
{
    std::transform(gains.begin(), gains.end(), m_gains.begin(), cleanGain);
}

const std::array<int, EqualizerCurve::bandCount>& EqualizerCurve::bandFrequencies()
{
    static const std::array<int, bandCount> centres{31, 62, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
    return centres;
}

std::optional<EqualizerCurve> EqualizerCurve::fromList(const QVariantList& gains)
{
    if (gains.size() != bandCount)
        return std::nullopt;
    Gains values{};
    for (int i = 0; i < bandCount; ++i) {
        bool ok = false;
        values[i] = gains[i].toDouble(&ok);
        if (!ok || !std::isfinite(values[i]))
            return std::nullopt;
    }
    return EqualizerCurve(values);
}

QVariantList EqualizerCurve::toList() const
{
    QVariantList list;
    for (double g : m_gains)
        list.append(g);
    return list;
}

std::optional<EqualizerCurve> EqualizerCurve::fromStored(const QStringList& stored)
{
    QVariantList values;
    for (const QString& text : stored) {
        bool ok = false;
        const double g = text.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        values.append(g);
    }
    return fromList(values);
}

QStringList EqualizerCurve::toStored() const
{
    QStringList stored;
    for (double g : m_gains)
        stored.append(QString::number(g));
    return stored;
}

EqualizerCurve EqualizerCurve::withGain(int band, double gainDb) const
{
    if (band < 0 || band >= bandCount)
        return *this;
    Gains g = m_gains;
    g[band] = gainDb;
    return EqualizerCurve(g);
}

bool EqualizerCurve::isFlat() const
{
    // The exact comparison holds because cleanGain leaves no tiny remainders.
    return std::all_of(m_gains.begin(), m_gains.end(), [](double g) { return g == 0.0; });
}
