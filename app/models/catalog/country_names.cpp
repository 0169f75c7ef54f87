/*
 * Maps country codes and common spellings to one display name, and derives from the same tables
 * the countries that suit an interface language. The `normalize` overloads all end in the
 * `QStringView` one, which asks a per-thread `RecentAnswers` and computes through
 * `normalizeUncached`. `preferredCountries` chains the rest: locale to language, language to
 * codes, codes to names, names to lower case. The tables do not change once built, so an answer
 * for a given text stays valid.
 */
#include "models/catalog/country_names.h"

#include "models/recent_answers.h"

#include <QHash>

namespace {

// Lookups are exact, so a caller must fold the case of its text the way the keys are folded.
struct Tables {
    QHash<QString, QString> codes; // upper-case code -> name
    QHash<QString, QString> aliases; // lower-case alias -> name
};

// Built on the first call and shared by all threads; C++ guarantees that a local static is
// initialised once even when threads race, and it is const afterwards.
const Tables& tables()
{
    static const Tables t = [] {
        Tables t;
        // Two codes may share a name: "GB" and "UK" both give "United Kingdom". Keys must be upper
        // case, or the lookup cannot find them.
        const std::pair<const char16_t*, const char16_t*> codes[] = {
            {u"IT", u"Italia"},
            {u"US", u"United States"},
            {u"GB", u"United Kingdom"},
            {u"UK", u"United Kingdom"},
            {u"DE", u"Deutschland"},
            {u"FR", u"France"},
            {u"ES", u"España"},
            {u"CH", u"Schweiz"},
            {u"AT", u"Österreich"},
            {u"BE", u"België"},
            {u"NL", u"Nederland"},
            {u"PT", u"Portugal"},
            {u"PL", u"Polska"},
            {u"BR", u"Brasil"},
            {u"AR", u"Argentina"},
            {u"MX", u"México"},
            {u"CA", u"Canada"},
            {u"AU", u"Australia"},
            {u"RU", u"Россия"},
            {u"JP", u"日本"},
            {u"CN", u"中国"},
            {u"IN", u"भारत"},
            {u"GR", u"Ελλάδα"},
            {u"RO", u"România"},
            {u"TR", u"Türkiye"},
            {u"SE", u"Sverige"},
            {u"NO", u"Norge"},
            {u"DK", u"Danmark"},
            {u"FI", u"Suomi"},
            {u"IE", u"Éire"},
            {u"CZ", u"Česko"},
            {u"HU", u"Magyarország"},
            {u"HR", u"Hrvatska"},
            {u"SI", u"Slovenija"},
            {u"SK", u"Slovensko"},
            {u"UA", u"Україна"},
            {u"CL", u"Chile"},
            {u"CO", u"Colombia"},
            {u"PE", u"Perú"},
            {u"UY", u"Uruguay"},
            {u"EC", u"Ecuador"},
            {u"VE", u"Venezuela"},
            {u"NZ", u"New Zealand"},
            {u"ZA", u"South Africa"},
            {u"KR", u"대한민국"},
            {u"ID", u"Indonesia"},
            {u"PH", u"Pilipinas"},
            {u"TH", u"ไทย"},
            {u"EG", u"مصر"},
            {u"MA", u"المغرب"},
            {u"TN", u"تونس"},
            {u"IL", u"ישראל"},
            {u"AE", u"الإمارات العربية المتحدة"},
            {u"SA", u"المملكة العربية السعودية"},
            {u"VA", u"Città del Vaticano"},
            {u"SM", u"San Marino"},
            {u"MT", u"Malta"},
            {u"LU", u"Lëtzebuerg"},
            {u"MC", u"Monaco"},
            {u"XK", u"Kosova"},
        };
        for (const auto& [code, name] : codes)
            t.codes.insert(QString::fromUtf16(code), QString::fromUtf16(name));

        // Keys must be lower case, and each name must be spelled exactly as in the code table;
        // otherwise one country would appear under two names.
        const std::pair<const char16_t*, const char16_t*> aliases[] = {
            {u"italy", u"Italia"},
            {u"italia", u"Italia"},
            {u"ita", u"Italia"},
            {u"germany", u"Deutschland"},
            {u"deutschland", u"Deutschland"},
            {u"germania", u"Deutschland"},
            {u"france", u"France"},
            {u"francia", u"France"},
            {u"spain", u"España"},
            {u"espana", u"España"},
            {u"españa", u"España"},
            {u"spagna", u"España"},
            {u"united kingdom", u"United Kingdom"},
            {u"great britain", u"United Kingdom"},
            {u"england", u"United Kingdom"},
            {u"regno unito", u"United Kingdom"},
            {u"united states", u"United States"},
            {u"united states of america", u"United States"},
            {u"the united states of america", u"United States"},
            {u"usa", u"United States"},
            {u"stati uniti", u"United States"},
            {u"stati uniti d'america", u"United States"},
            {u"switzerland", u"Schweiz"},
            {u"schweiz", u"Schweiz"},
            {u"suisse", u"Schweiz"},
            {u"svizzera", u"Schweiz"},
        };
        for (const auto& [alias, name] : aliases)
            t.aliases.insert(QString::fromUtf16(alias), QString::fromUtf16(name));
        return t;
    }();
    return t;
}

// Tries code, then alias, then gives the text back. " it " is trimmed and upper-cased to "IT",
// which gives "Italia"; "Svizzera" is no code, but its lower-case form is an alias for "Schweiz";
// "Atlantis" matches neither and returns unchanged.
std::optional<QString> normalizeUncached(QStringView value)
{
    const QStringView trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const Tables& t = tables();
    const QString text = trimmed.toString();
    const auto code = t.codes.constFind(text.toUpper());
    if (code != t.codes.cend())
        return code.value();
    const auto alias = t.aliases.constFind(text.toLower());
    if (alias != t.aliases.cend())
        return alias.value();
    // Unknown text keeps its own letter case, so "Atlantis" and "atlantis" remain two different
    // names.
    return text;
}

} // namespace

namespace CountryNames {

std::optional<QString> normalize(QStringView value)
{
    // One instance per thread, so calls from several threads need no lock.
    thread_local RecentAnswers<std::optional<QString>> recent;
    return recent.answer(value, [value] { return normalizeUncached(value); });
}

std::optional<QString> normalize(const QString& value)
{
    return normalize(QStringView(value));
}

std::optional<QString> normalize(const std::optional<QString>& value)
{
    if (!value)
        return std::nullopt;
    return normalize(QStringView(*value));
}

// Unlike `normalize`, this neither trims nor falls back to the text: "it" gives "Italia", while "
// IT " and "Italy" give absent.
std::optional<QString> nameOfCode(QStringView code)
{
    const Tables& t = tables();
    const auto it = t.codes.constFind(code.toString().toUpper());
    if (it == t.codes.cend())
        return std::nullopt;
    return it.value();
}

QString normalizeLocale(QStringView locale)
{
    // Cutting to two characters drops region suffixes: "en-US" becomes "en" and "fr_CA" becomes
    // "fr". "de" or an empty locale matches none of the four and ends as "it".
    const QString lower = locale.trimmed().toString().toLower().left(2);
    if (lower == u"it" || lower == u"en" || lower == u"fr" || lower == u"es")
        return lower;
    return QStringLiteral("it");
}

// Every code listed here needs an entry in the code table, because `normalize` would hand an
// unknown code back as if it were a country name.
QStringList preferredIso(QStringView locale)
{
    const QString language = normalizeLocale(locale);
    if (language == u"en")
        return {QStringLiteral("US"), QStringLiteral("GB"), QStringLiteral("IE"), QStringLiteral("AU"),
            QStringLiteral("CA"), QStringLiteral("NZ"), QStringLiteral("ZA")};
    if (language == u"fr")
        return {QStringLiteral("FR"), QStringLiteral("BE"), QStringLiteral("CA"), QStringLiteral("CH"),
            QStringLiteral("MC"), QStringLiteral("LU")};
    if (language == u"es")
        return {QStringLiteral("ES"), QStringLiteral("MX"), QStringLiteral("AR"), QStringLiteral("CO"),
            QStringLiteral("CL"), QStringLiteral("PE"), QStringLiteral("UY"), QStringLiteral("EC"),
            QStringLiteral("VE")};
    return {QStringLiteral("IT"), QStringLiteral("SM"), QStringLiteral("VA")};
}

// For "it" the codes IT, SM and VA give "italia", "san marino" and "città del vaticano". A caller
// has to normalise and lower-case a country before testing it against the set.
QSet<QString> preferredCountries(QStringView locale)
{
    QSet<QString> names;
    for (const QString& code : preferredIso(locale)) {
        const std::optional<QString> name = normalize(code);
        if (!name)
            continue;
        const QString lower = name->trimmed().toLower();
        if (!lower.isEmpty())
            names.insert(lower);
    }
    return names;
}

} // namespace CountryNames
