#include "services/player/recording_paths.h"

#include <QDir>

namespace RecordingPaths {

QString defaultFolder()
{
    const QString folderName = QStringLiteral("RecordingFile");
    const QString sep = QDir::separator();
    const QString velloraHome = qEnvironmentVariable("VELLORA_HOME").trimmed();
    if (!velloraHome.isEmpty())
        return velloraHome + sep + folderName;
    const QString home = qEnvironmentVariableIsSet("USERPROFILE") ? qEnvironmentVariable("USERPROFILE")
                                                                  : qEnvironmentVariable("HOME");
    if (home.isEmpty())
        return folderName;
    return home + sep + QStringLiteral("Documents") + sep + QStringLiteral("Vellora") + sep + folderName;
}

} // namespace RecordingPaths
