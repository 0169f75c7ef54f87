#pragma once

#include "models/catalog/station.h"

#include <QList>

// A station on the rise in the charts.
struct TrendingEntry {
    Station station;
};

// The charts of one period: the most played stations and those on the rise.
struct RankingsPayload {
    QList<Station> popular;
    QList<TrendingEntry> trending;
};
