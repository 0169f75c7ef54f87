#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <optional>

// Ten gains in dB at the octave centres from 31 Hz to 16 kHz: what the equalizer does to the sound.
class EqualizerCurve {
public:
    static constexpr int bandCount = 10;
    static constexpr double minGainDb = -12.0;
    static constexpr double maxGainDb = 12.0;
    using Gains = std::array<double, bandCount>;

    // Flat: every band at 0 dB.
    EqualizerCurve() = default;
    // Each gain clamped to the allowed range and rounded to a tenth of a dB.
    explicit EqualizerCurve(const Gains& gains);

    static const std::array<int, bandCount>& bandFrequencies();

    // Ten numbers, or nothing.
    static std::optional<EqualizerCurve> fromList(const QVariantList& gains);
    QVariantList toList() const;
    // As kept in the preferences: ten numbers as text; anything else reads as nothing.
    static std::optional<EqualizerCurve> fromStored(const QStringList& stored);
    QStringList toStored() const;

    const Gains& gains() const { return m_gains; }
    double gain(int band) const { return m_gains.at(band); }
    EqualizerCurve withGain(int band, double gainDb) const;
    bool isFlat() const;

    bool operator==(const EqualizerCurve& other) const = default;

private:
    Gains m_gains{};
};
