/*
 * Does the file work of an update: hashes a launcher, swaps a new one in with a way back, and
 * deletes the marker in the application folder. replaceLauncher moves the old launcher to a ".bak"
 * file before the new one takes its name, and uses that file to undo a failed swap.
 */
#include "services/updater/launcher_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace LauncherFiles {

std::optional<QString> sha256File(const std::optional<QString>& path)
{
    if (!path)
        return std::nullopt;
    QFile file(*path);
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return std::nullopt;
    return QString::fromLatin1(hash.result().toHex());
}

namespace {

Status failure(const QString& what, const QFile& file)
{
    return Status::failure(what + QStringLiteral(": ") + file.errorString());
}

Status swap(const QString& pending, const QString& launcher, const QString& backup)
{
    // QFile::rename does not overwrite, so a leftover backup has to go before the launcher can
    // take its name.
    if (QFile::exists(backup) && !QFile::remove(backup))
        return Status::failure(QStringLiteral("cannot delete ") + backup);
    QFile current(launcher);
    // A launcher that cannot be moved aside is deleted instead; if that fails too, the swap stops
    // before the download is touched.
    if (current.exists() && !current.rename(backup) && !current.remove())
        return failure(QStringLiteral("cannot move ") + launcher, current);
    QFile downloaded(pending);
    if (downloaded.rename(launcher))
        return statusOk();
    // Copying is the second try when the rename fails; the pending file is then removed
    // separately.
    if (!downloaded.copy(launcher))
        return failure(QStringLiteral("cannot install ") + pending, downloaded);
    downloaded.remove();
    return statusOk();
}

} // namespace

Status replaceLauncher(const QString& pending, const QString& launcher)
{
    const QString backup = launcher + QStringLiteral(".bak");
    // A download is not executable: the new launcher takes the old one's permissions.
    const QFileDevice::Permissions permissions = QFile::permissions(launcher);
    const Status swapped = swap(pending, launcher, backup);
    if (!swapped) {
        // The old launcher returns only if its name is free, as after a failed rename and copy.
        if (QFile::exists(backup) && !QFile::exists(launcher))
            QFile::rename(backup, launcher);
        return swapped;
    }
    // Empty when there was no launcher before, in which case there is nothing to carry over.
    if (permissions)
        QFile::setPermissions(launcher, permissions);
    if (QFile::exists(backup))
        QFile::remove(backup);
    return statusOk();
}

Status clearPayloadMarker(const std::optional<QString>& appFolder, const QString& home)
{
    // Without a known application folder the "app" folder in home is assumed. A marker that is not
    // there counts as cleared.
    const QString folder = appFolder.value_or(QDir(home).filePath(QStringLiteral("app")));
    QFile marker(QDir(folder).filePath(QStringLiteral(".payload-hash")));
    if (marker.exists() && !marker.remove())
        return failure(QStringLiteral("cannot delete ") + marker.fileName(), marker);
    return statusOk();
}

} // namespace LauncherFiles
