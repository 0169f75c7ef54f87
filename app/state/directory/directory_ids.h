#pragma once

#include <QHash>
#include <QString>

#include <optional>

// The local ids of directory stations, keyed by their uuid: the same uuid gets the same id in every
// run (a hash into the directory's id range), and two uuids never share one in a run.
class DirectoryIds {
public:
    qint64 idFor(const QString& uuid);
    // Takes an id kept from an earlier run (a favourite) for its uuid; false when it is taken.
    bool keep(const QString& uuid, qint64 id);
    std::optional<QString> uuidOf(qint64 id) const;

    static qint64 hashedId(const QString& uuid);

private:
    QHash<QString, qint64> m_ids;
    QHash<qint64, QString> m_uuids;
};
