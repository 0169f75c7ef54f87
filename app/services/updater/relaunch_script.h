#pragma once

#include <QString>
#include <QStringList>

// The short script that starts the launcher again once this program has ended: it waits two
// seconds, starts the launcher in its own folder, and deletes itself. The paths are written so that
// no character in them can change what the script runs.
namespace RelaunchScript {

// The Windows command script (`RelaunchCmdScript`).
QString buildRelaunchCmdScript(const QString& exePath, const QString& folder);
// The POSIX shell script with the same steps; every path is one single-quoted word.
QString buildRelaunchShScript(const QString& exePath, const QString& folder);

// This platform's script for the launcher, and the extension of its file.
QString forThisPlatform(const QString& exePath, const QString& folder);
// The bytes of the script's file: the console's code page on Windows, UTF-8 elsewhere.
QByteArray fileContent(const QString& script);
QString fileSuffix();
// The program and arguments that run the script at `scriptPath`.
QString interpreter();
QStringList interpreterArguments(const QString& scriptPath);

} // namespace RelaunchScript
