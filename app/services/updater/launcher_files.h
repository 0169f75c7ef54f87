#pragma once

#include "models/result.h"

#include <QString>

#include <optional>

// The file work of an update: the digest of a launcher, swapping a downloaded launcher in, and the
// marker that tells the launcher its application files are current.
namespace LauncherFiles {

// The lower-case hex SHA-256 of the file's content; none when there is no such file or it cannot
// be read.
std::optional<QString> sha256File(const std::optional<QString>& path);

// Puts `pending` in place of `launcher`, keeping the old launcher as launcher + ".bak" until the
// new one is there; when that fails, the old launcher is put back and the failure answered. The new
// launcher takes the old one's permissions.
Status replaceLauncher(const QString& pending, const QString& launcher);

// Deletes ".payload-hash" in the application folder (`appFolder`, or `home` + "/app" when none),
// so that the launcher brings the application up to date at its next start.
Status clearPayloadMarker(const std::optional<QString>& appFolder, const QString& home);

} // namespace LauncherFiles
