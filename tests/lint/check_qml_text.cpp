/*
 * Gathers QML paths from the arguments, reads them all into memory and hands them to one
 * `QmlTextCheck::check` call, so that a component defined in one file is known while another is
 * checked. Findings go to stderr as `path:line: message`, the summary to stdout. The exit code is
 * 0 with no findings, 1 with findings, and 2 when no file was found or one could not be opened.
 */
#include "qml_text_check.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QTextStream>

#include <algorithm>

// Checks every QML file under the folders or files given; prints what it finds and fails on any.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList paths;
    for (const QString& argument : app.arguments().mid(1)) {
        if (argument.endsWith(QLatin1String(".qml"))) {
            paths.append(argument);
            continue;
        }
        QDirIterator it(argument, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            paths.append(it.next());
    }
    // When two files share a base name, the later one defines the component, so the sorted order
    // also settles which one counts.
    std::sort(paths.begin(), paths.end());
    QTextStream err(stderr);
    if (paths.isEmpty()) {
        err << "no QML files found\n";
        return 2;
    }
    QList<QmlSource> sources;
    for (const QString& path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            err << path << ": cannot be read\n";
            return 2;
        }
        sources.append({path, QString::fromUtf8(file.readAll())});
    }
    const QList<QmlTextFinding> findings = QmlTextCheck::check(sources);
    for (const QmlTextFinding& finding : findings)
        err << finding.path << ':' << finding.line << ": " << finding.message << '\n';
    QTextStream(stdout) << sources.size() << " QML files checked, " << findings.size() << " places found\n";
    return findings.isEmpty() ? 0 : 1;
}
