#include "services/desktop/xdg_autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// One argument of an entry's Exec key, quoted by the desktop-entry rules: a backslash, double
// quote, backquote or dollar is escaped inside the quotes, the string rules then double every
// backslash, and "%" is doubled so that it is no field code.
QString execArgument(const QString& path)
{
    QString quoted;
    for (QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

QString XdgAutostart::entryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/vellora.desktop");
}

std::optional<QString> XdgAutostart::entryText(const QString& executable)
{
    // A line break would end the key early and add keys of its own.
    for (QChar c : executable) {
        if (c.category() == QChar::Other_Control)
            return std::nullopt;
    }
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Vellora\n"
                          "Exec=%1\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(execArgument(executable));
}

QCoro::Task<bool> XdgAutostart::queryRegistered()
{
    co_return QFileInfo(entryPath()).isFile();
}

QCoro::Task<Status> XdgAutostart::registerProgram(QString executable)
{
    const std::optional<QString> text = entryText(executable);
    const QString path = entryPath();
    if (!text || !QDir().mkpath(QFileInfo(path).absolutePath()))
        co_return Status::failure(defaultFailure());
    QSaveFile file(path);
    const QByteArray bytes = text->toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        const QString reason = file.errorString().trimmed();
        co_return Status::failure(reason.isEmpty() ? defaultFailure() : reason);
    }
    co_return statusOk();
}

QCoro::Task<void> XdgAutostart::unregisterProgram()
{
    QFile::remove(entryPath());
    co_return;
}
