#pragma once

#include "models/catalog/station.h"

#include <QDate>
#include <QList>
#include <QStringView>

#include <optional>

// Picks the station of the day from the catalog the application holds: the same for every
// installation with the same catalog and language during one UTC day, different the next day,
// preferring stations of the language's countries and stations that have been played.
namespace StationOfTheDayPicker {

// The pick for today's UTC date; absent for an empty catalog.
std::optional<Station> pick(const QList<Station>& stations, QStringView locale);
// The same for a given date.
std::optional<Station> pick(const QList<Station>& stations, QStringView locale, QDate date);

// SHA-256 of "YYYY-MM-DD|<language>", first four bytes read little-endian, modulo count
// (0 when count is 0 or less).
qint64 pickIndex(QStringView locale, QDate date, qint64 count);

} // namespace StationOfTheDayPicker
