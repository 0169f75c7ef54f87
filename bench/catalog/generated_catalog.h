#pragma once

#include "models/catalog/station.h"

#include <QList>

// A realistic catalog for benchmarks: relay addresses, names in several scripts, genres, normalised
// countries, creation times (some with microseconds) and heavy-tailed play counts. The same seed
// gives the same catalog.
QList<Station> generate(int count, quint32 seed);
