#pragma once

#include "models/catalog/station_program.h"

#include <QString>

#include <optional>

// The lines that the now-playing card, the now-playing bar and the station sheet derive from what is
// on air. Texts that the rules fall back to are passed in, in the listener's language.
namespace NowPlayingRules {

// The card's line after "On air: ": the programme line; else the title with " · " and the host, or
// the title alone; else the host; else the station's genre, trimmed; else `liveStream`.
QString onAirLine(const std::optional<QString>& programLine, const std::optional<QString>& title,
    const std::optional<QString>& host, const QString& genre, const QString& liveStream);

// The card's second line: the track line when it differs, ignoring case, from both the on-air line
// and the title; `withHost`, a space and the host when the track is the title and a host is known;
// else `liveStream`.
QString secondLine(const std::optional<QString>& trackLine, const QString& onAirLine,
    const std::optional<QString>& title, const std::optional<QString>& host, const QString& withHost,
    const QString& liveStream);

// The bar's third line: the programme line, else the track line; empty when that is empty or is the
// station's name.
QString barDetailLine(
    const QString& stationName, const std::optional<QString>& programLine, const std::optional<QString>& trackLine);

// Listener counts of 10 or less are not worth showing.
bool showsListenerCount(qint64 count);

// A schedule line: "Lun 07:00 — Title", with " · " and the host when there is one.
QString scheduleLine(const StationProgram& program, const QString& weekdayShort);

} // namespace NowPlayingRules
