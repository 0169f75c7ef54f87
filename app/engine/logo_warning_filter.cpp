/*
 * Takes over the printing of QML warnings from the engine and drops the image failures of one
 * view.
 */
#include "engine/logo_warning_filter.h"

#include <QDebug>
#include <QQmlEngine>
#include <QQmlError>

namespace LogoWarningFilter {

void install(QQmlEngine* engine)
{
    // Without this the engine would still print the dropped warnings, and the others twice.
    engine->setOutputWarningsToStandardError(false);
    QObject::connect(engine, &QQmlEngine::warnings, engine, [](const QList<QQmlError>& warnings) {
        for (const QQmlError& warning : warnings) {
            if (warning.url().path().endsWith(QLatin1String("/widgets/station/StationLogo.qml"))
                && warning.description().startsWith(QLatin1String("QML QQuickImage:")))
                continue;
            // One statement, because the logger keeps a bare pointer into the temporary file name.
            QMessageLogger(warning.url().toString().toUtf8().constData(), warning.line(), nullptr).warning().noquote()
                << warning.toString();
        }
    });
}

} // namespace LogoWarningFilter
