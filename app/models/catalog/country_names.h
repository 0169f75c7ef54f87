#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Turns the many ways in which the service and the seed name a country (ISO codes, English, Italian,
// local names) into one display name per country, and holds the countries that each interface
// language prefers.
namespace CountryNames {

// Trimmed; a code of the code table (any letter case) gives its name; otherwise an alias (any letter
// case) gives its name; otherwise the trimmed text. Blank gives absent. Casing follows Unicode rules.
std::optional<QString> normalize(const QString& value);
std::optional<QString> normalize(QStringView value);
std::optional<QString> normalize(const std::optional<QString>& value);

// The name of an ISO code of the code table (upper-cased first), or absent.
std::optional<QString> nameOfCode(QStringView code);

// "it", "en", "fr" or "es": the first two characters of the trimmed, lower-cased locale when they
// name one of those, otherwise "it".
QString normalizeLocale(QStringView locale);

// The country codes that the interface language prefers.
QStringList preferredIso(QStringView locale);

// The normalized names of the preferred codes, trimmed and lower-cased; empty names skipped.
QSet<QString> preferredCountries(QStringView locale);

} // namespace CountryNames
