#pragma once

#include "services/sound/equalizer_curve.h"

#include <QStringList>

#include <optional>

// The equalizer's named curves. "custom" names no curve: it is whatever the listener set by hand.
namespace EqualizerPresets {

inline constexpr char flat[] = "flat";
inline constexpr char custom[] = "custom";

// The presets in the order the settings list them, "custom" last.
const QStringList& names();
// The curve of a preset; nothing for "custom" and for unknown names.
std::optional<EqualizerCurve> curve(const QString& name);
// The preset whose curve this is, else "custom".
QString nameOf(const EqualizerCurve& curve);

} // namespace EqualizerPresets
