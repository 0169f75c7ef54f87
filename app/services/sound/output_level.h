#pragma once

#include <QString>

#include <optional>

// How loud the sound that leaves the chain is, from the level meter's figures (libmpv's
// `af-metadata` of the meter, as JSON), as a fraction for the level indicator.
class OutputLevel {
public:
    // At or under this RMS level the indicator rests: silence, or hiss no listener hears as sound.
    static constexpr double floorDb = -60;
    // A programme levelled to -16 LUFS runs around -20 dBFS RMS: it fills about two thirds.
    static constexpr double fullDb = -3;

    // The RMS level in dBFS; minus infinity for digital silence; nothing for a text without it.
    static std::optional<double> rmsDb(const QString& metadataJson);
    // 0 at or under floorDb, 1 at or over fullDb, linear in dB between.
    static double fraction(double rmsDb);
};
