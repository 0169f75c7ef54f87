#pragma once

#include <QList>

// Station ids: the service's are positive; stations the listener adds on this computer take
// negative ones, so the two never meet, and nothing with a negative id is the service's to know.
namespace StationIds {

constexpr bool isOwn(qint64 id)
{
    return id < 0;
}

// Stations of the community directory are local too, in a negative range of their own that own
// stations (counting down from -1) never reach and that QML numbers still hold exactly.
constexpr qint64 directoryFirst = -(qint64(1) << 52);
constexpr qint64 directorySpan = qint64(1) << 52;
constexpr bool isDirectory(qint64 id)
{
    return id <= directoryFirst && id > directoryFirst - directorySpan;
}

// The ids that the service may be told about, in their order.
inline QList<qint64> serviceOnly(const QList<qint64>& ids)
{
    QList<qint64> kept;
    kept.reserve(ids.size());
    for (qint64 id : ids)
        if (!isOwn(id))
            kept.append(id);
    return kept;
}

} // namespace StationIds
