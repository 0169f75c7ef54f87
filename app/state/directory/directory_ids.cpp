/*
 * Gives directory uuids numeric ids and holds the pairs in two hashes, which idFor() and keep()
 * fill together so that uuidOf() can lead back from an id to its uuid.
 */
#include "state/directory/directory_ids.h"

#include "models/catalog/station_ids.h"

#include <QCryptographicHash>

qint64 DirectoryIds::hashedId(const QString& uuid)
{
    const QByteArray digest = QCryptographicHash::hash(uuid.toLatin1(), QCryptographicHash::Sha256);
    quint64 bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = (bits << 8) | quint8(digest[i]);
    // Ids count down from directoryFirst: a remainder of 0 gives directoryFirst itself, 3 gives
    // directoryFirst - 3.
    return StationIds::directoryFirst - qint64(bits % quint64(StationIds::directorySpan));
}

qint64 DirectoryIds::idFor(const QString& uuid)
{
    if (const auto it = m_ids.constFind(uuid); it != m_ids.cend())
        return *it;
    qint64 id = hashedId(uuid);
    // A collision moves on to the next free id, wrapping inside the range.
    while (m_uuids.contains(id))
        id = StationIds::isDirectory(id - 1) ? id - 1 : StationIds::directoryFirst;
    m_ids.insert(uuid, id);
    m_uuids.insert(id, uuid);
    return id;
}

bool DirectoryIds::keep(const QString& uuid, qint64 id)
{
    // A pair already held passes the comparison and answers true; an id that belongs to another
    // uuid leaves both hashes as they are.
    if (!StationIds::isDirectory(id) || m_ids.contains(uuid) || m_uuids.contains(id))
        return m_ids.value(uuid) == id;
    m_ids.insert(uuid, id);
    m_uuids.insert(id, uuid);
    return true;
}

std::optional<QString> DirectoryIds::uuidOf(qint64 id) const
{
    const auto it = m_uuids.constFind(id);
    return it == m_uuids.cend() ? std::nullopt : std::optional(*it);
}
