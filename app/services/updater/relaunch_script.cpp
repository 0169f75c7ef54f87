/*
 * Fixes at compile time which script a restart uses, with its text, bytes, file suffix and
 * interpreter chosen by the same platform test. These answers belong together: a script from one
 * branch does not run under the other's interpreter.
 */
#include "services/updater/relaunch_script.h"

#include "services/updater/relaunch_cmd_script.h"

#ifdef Q_OS_WIN
#include "services/desktop/system_programs.h"
#endif

#include <QDir>

namespace RelaunchScript {

namespace {

QString withoutTrailingSeparators(QString folder)
{
    while (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

// The shell expands nothing inside single quotes, so only a quote itself needs care: it closes the
// word, adds an escaped quote and reopens it. `it's` becomes `'it'\''s'`.
QString shellWord(QString text)
{
    text.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

} // namespace

QString buildRelaunchCmdScript(const QString& exePath, const QString& folder)
{
    return QString::fromStdString(RelaunchCmdScript::build(exePath.toStdString(), folder.toStdString()));
}

QString buildRelaunchShScript(const QString& exePath, const QString& folder)
{
    QString dir = withoutTrailingSeparators(folder);
    // Stripping turns the root folder "/" into nothing, so it is put back; a folder that was empty
    // stays empty.
    if (dir.isEmpty() && folder.startsWith(QLatin1Char('/')))
        dir = QStringLiteral("/");
    // The launcher runs in a background subshell, so `rm` need not wait for it to end. If `cd`
    // fails, `&&` keeps it from starting. The `--` stops a path with a leading dash from being
    // read as an option.
    return QLatin1String("#!/bin/sh\n") + QLatin1String("sleep 2\n") + QLatin1String("(cd -- ") + shellWord(dir)
        + QLatin1String(" && exec ") + shellWord(exePath) + QLatin1String(") >/dev/null 2>&1 &\n")
        + QLatin1String("rm -f -- \"$0\"\n");
}

QString forThisPlatform(const QString& exePath, const QString& folder)
{
#ifdef Q_OS_WIN
    return buildRelaunchCmdScript(QDir::toNativeSeparators(exePath), QDir::toNativeSeparators(folder));
#else
    return buildRelaunchShScript(exePath, folder);
#endif
}

QByteArray fileContent(const QString& script)
{
#ifdef Q_OS_WIN
    return QByteArray::fromStdString(RelaunchCmdScript::inConsoleCodePage(script.toStdString()));
#else
    return script.toUtf8();
#endif
}

QString fileSuffix()
{
#ifdef Q_OS_WIN
    return QStringLiteral(".cmd");
#else
    return QStringLiteral(".sh");
#endif
}

QString interpreter()
{
#ifdef Q_OS_WIN
    return QString::fromStdWString(SystemPrograms::path(L"cmd.exe"));
#else
    return QStringLiteral("/bin/sh");
#endif
}

QStringList interpreterArguments(const QString& scriptPath)
{
#ifdef Q_OS_WIN
    // With `call` in front, the command after /c does not begin with a quote, a case in which
    // cmd.exe may strip the quotes around a path.
    return {QStringLiteral("/c"), QStringLiteral("call"), QDir::toNativeSeparators(scriptPath)};
#else
    return {scriptPath};
#endif
}

} // namespace RelaunchScript
