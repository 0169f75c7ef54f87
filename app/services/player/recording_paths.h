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

// "dd-MM-yyyy_HH-mm-ss_<slug>.<ext>", or without the slug part when it is empty; `now` is read once.
QString buildFilename(
    const QString& streamUrl, const QString& stationName, const QDateTime& now = QDateTime::currentDateTime());

// Creates `folder` and answers a path in it that does not exist yet: the built name, then the name
// with "_1", "_1_2", ... before its extension.
Result<QString> nextOutputFile(const QString& folder, const QString& streamUrl, const QString& stationName,
    const QDateTime& now = QDateTime::currentDateTime());

// "512 B", "1.0 KB", "3.25 MB"; the decimal separator is always a point.
QString formatBytes(qint64 bytes);

// "02:05" under an hour, "1:02:05" from an hour on; truncated to whole seconds.
QString formatDuration(std::chrono::milliseconds duration);

// Creates the folder if needed and shows it in the platform's file manager (never through a shell).
QCoro::Task<void> openFolder(QString path);

} // namespace RecordingPaths
