/*
 * Looks the preset table up in both directions, from a name to its curve and from a curve back to
 * its name. Both build the curve with the same cleaning constructor, so a preset's curve is
 * recognised again. "custom" has no row: it is appended to the names and is the answer when no row
 * matches.
 */
#include "services/sound/equalizer_presets.h"

#include <utility>

namespace {

// Gentle curves: a preset that boosts much would push a levelled stream into its peak limit.
const std::pair<const char*, EqualizerCurve::Gains> presets[] = {
    {EqualizerPresets::flat, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"bass", {6, 5, 4, 2, 0, 0, 0, 0, 0, 0}},
    {"treble", {0, 0, 0, 0, 0, 0, 2, 4, 5, 6}},
    {"voice", {-4, -3, -1, 0, 2, 4, 4, 2, 0, -2}},
    {"rock", {4, 3, 2, 0, -1, -1, 1, 2, 3, 4}},
    {"pop", {-1, 0, 2, 3, 4, 3, 1, 0, -1, -1}},
    {"classical", {3, 2, 1, 0, 0, 0, 0, 1, 2, 3}},
    {"jazz", {2, 1, 0, 1, -1, -1, 0, 1, 2, 3}},
    {"dance", {5, 4, 2, 0, 0, -1, 0, 2, 3, 3}},
};

} // namespace

namespace EqualizerPresets {

const QStringList& names()
{
    static const QStringList all = [] {
        QStringList list;
        for (const auto& [name, gains] : presets)
            list.append(QString::fromLatin1(name));
        list.append(QString::fromLatin1(custom));
        return list;
    }();
    return all;
}

std::optional<EqualizerCurve> curve(const QString& name)
{
    for (const auto& [preset, gains] : presets) {
        if (name == QLatin1String(preset))
            return EqualizerCurve(gains);
    }
    return std::nullopt;
}

QString nameOf(const EqualizerCurve& curve)
{
    // The first equal row wins, so gains set by hand to a preset's values take its name, and two
    // rows must not share a curve.
    for (const auto& [preset, gains] : presets) {
        if (EqualizerCurve(gains) == curve)
            return QString::fromLatin1(preset);
    }
    return QString::fromLatin1(custom);
}

} // namespace EqualizerPresets
