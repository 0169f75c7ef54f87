#pragma once

#include "models/result.h"

#include <QDateTime>
#include <QString>

#include <QCoroTask>

#include <chrono>

// Where recordings go and how their files are named. Stateless functions.
namespace RecordingPaths {

// VELLORA_HOME/RecordingFile, else <home>/Documents/Vellora/RecordingFile, else the relative
// "RecordingFile"; joined with the platform's separator.
QString defaultFolder();

// The first stream-URL marker that matches decides: mp3, aac, ogg, opus, flac, wav, ts (".m3u8"),
// else mp3.
QString extensionForStreamUrl(const QString& url);

// Accents folded, runs of other characters made one "_", one "_" trimmed at each end, at most 40
// characters.
QString slug(const QString& text);

// A stream title as the last part of a file name, kept readable in any script: control and format
// characters (direction overrides too) and the characters Windows reserves (<>:"/\|?*) become "_",
// runs of white space one space; dots and spaces trimmed at both ends; at most 60 UTF-16 units, never
// cutting a character in two; a name Windows reserves (CON, NUL.txt, COM1, ...) gets a "_" before its
// first dot. Empty when nothing is left.
QString fileSafeTitle(const QString& title);

// "dd-MM-yyyy_HH-mm-ss_<slug>.<ext>", or without the slug part when it is empty; `now` is read once.
QString buildFilename(
    const QString& streamUrl, const QString& stationName, const QDateTime& now = QDateTime::currentDateTime());

// "dd-MM-yyyy_HH-mm-ss_<file-safe title>.<ext>", or without the title part when it is empty.
QString buildTitledFilename(
    const QString& streamUrl, const QString& title, const QDateTime& now = QDateTime::currentDateTime());

// Creates `folder` and answers a path in it that does not exist yet: `fileName`, then the name
// with "_1", "_1_2", ... before its extension.
Result<QString> nextFreePath(const QString& folder, const QString& fileName);

// `nextFreePath` for the name `buildFilename` makes.
Result<QString> nextOutputFile(const QString& folder, const QString& streamUrl, const QString& stationName,
    const QDateTime& now = QDateTime::currentDateTime());

// Whether a file can be made in `folder` (created when missing): asked of the file system by making
// one, since permissions alone do not tell (a read-only mount, an administrator).
bool canWriteIn(const QString& folder);

// "512 B", "1.0 KB", "3.25 MB"; the decimal separator is always a point.
QString formatBytes(qint64 bytes);

// "02:05" under an hour, "1:02:05" from an hour on; truncated to whole seconds.
QString formatDuration(std::chrono::milliseconds duration);

// Creates the folder if needed and shows it in the platform's file manager (never through a shell).
QCoro::Task<void> openFolder(QString path);

} // namespace RecordingPaths
