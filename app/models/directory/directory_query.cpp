/*
 * Turns a search into the directory's request parameters, steps it to the next page and compares
 * two searches by what they filter. The out-of-range values of limit and offset stay in the
 * struct; they are bounded whenever parameters or nextPage uses them.
 */
#include "models/directory/directory_query.h"

#include <algorithm>

namespace {

// Both directions of the name conversion read this table, so a new order needs its entry here;
// without one it is sent as "votes".
constexpr std::pair<DirectoryQuery::Order, const char*> orderNames[] = {
    {DirectoryQuery::Order::Votes, "votes"},
    {DirectoryQuery::Order::ClickCount, "clickcount"},
    {DirectoryQuery::Order::ClickTrend, "clicktrend"},
    {DirectoryQuery::Order::LastChange, "changetimestamp"},
};

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

QString DirectoryQuery::orderName(Order order)
{
    for (const auto& [known, name] : orderNames)
        if (known == order)
            return QString::fromLatin1(name);
    return QStringLiteral("votes");
}

DirectoryQuery::Order DirectoryQuery::orderFromName(const QString& name)
{
    for (const auto& [known, text] : orderNames)
        if (name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0)
            return known;
    return Order::Votes;
}

QList<std::pair<QString, QString>> DirectoryQuery::parameters() const
{
    QList<std::pair<QString, QString>> list;
    const auto add = [&list](const char* key, const QString& value) {
        // A filter of white space alone counts as empty and is not sent.
        if (!value.trimmed().isEmpty())
            list.append({QString::fromLatin1(key), value.trimmed()});
    };
    add("name", name);
    add("tag", tag);
    add("countrycode", countryCode);
    add("language", language);
    list.append({QStringLiteral("order"), orderName(order)});
    list.append({QStringLiteral("reverse"), flag(mostFirst)});
    list.append({QStringLiteral("hidebroken"), flag(hideBroken)});
    // The stored limit may be out of range: 0 is sent as 1 and 900 as 500.
    list.append({QStringLiteral("limit"), QString::number(std::clamp(limit, 1, maxLimit))});
    list.append({QStringLiteral("offset"), QString::number(std::max(0, offset))});
    return list;
}

DirectoryQuery DirectoryQuery::nextPage() const
{
    DirectoryQuery next = *this;
    // The step must use the same bounds as parameters, or pages would overlap or leave gaps. With
    // limit 900 and offset 500, the request covers 500 stations and the next offset is 1000.
    next.offset = std::max(0, offset) + std::clamp(limit, 1, maxLimit);
    return next;
}

bool DirectoryQuery::sameFilters(const DirectoryQuery& other) const
{
    // Limit and offset are left out, so two pages of one search compare as equal. Texts are
    // compared trimmed, as they are sent, but with their case.
    return name.trimmed() == other.name.trimmed() && tag.trimmed() == other.tag.trimmed()
        && countryCode.trimmed() == other.countryCode.trimmed() && language.trimmed() == other.language.trimmed()
        && order == other.order && mostFirst == other.mostFirst && hideBroken == other.hideBroken;
}
