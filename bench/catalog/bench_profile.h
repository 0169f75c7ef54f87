#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <optional>

// A profile of its own for the program under measurement (home, configuration, data and cache folders),
// removed with the object.
class BenchProfile {
public:
    // Writes `stations` generated stations as the program's catalog cache; the size of the cached text in
    // MiB, or nothing when it could not be written.
    std::optional<double> cacheCatalog(int stations);
    // The system environment pointed at this profile and at the service origin, with a null audio sink.
    QProcessEnvironment environment(const QString& origin) const;

private:
    QTemporaryDir m_dir;
};
