#pragma once

#include <QList>
#include <QString>

#include <utility>

// One search of the directory: the filters, the order and the page.
struct DirectoryQuery {
    enum class Order { Votes, ClickCount, ClickTrend, LastChange };

    QString name;
    QString tag;
    QString countryCode;
    QString language;
    Order order = Order::Votes;
    // Most first: the directory's `reverse`.
    bool mostFirst = true;
    bool hideBroken = true;
    int limit = 50;
    int offset = 0;

    // The search's parameters in the directory's names, empty filters left out.
    QList<std::pair<QString, QString>> parameters() const;
    // The same search, one page further.
    DirectoryQuery nextPage() const;
    bool sameFilters(const DirectoryQuery& other) const;

    // "votes", "clickcount", "clicktrend", "changetimestamp"; and back (votes for an unknown text).
    static QString orderName(Order order);
    static Order orderFromName(const QString& name);

    static constexpr int maxLimit = 500;
};
