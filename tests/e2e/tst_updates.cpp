// The real program updates itself from the dev service: it finds the release at start, installs
// it into a temporary installation, and ends to be restarted by its launcher.
#include "build_config.h"
#include "support/automation_client.h"
#include "support/dev_service_process.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QtTest>

class TestUpdates : public QObject {
    Q_OBJECT
private slots:
    void findsInstallsAndRestarts();
};

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TestUpdates::findsInstallsAndRestarts()
{
    DevServiceProcess service({QStringLiteral("--update-version"), QStringLiteral("1.3.15+40"),
        QStringLiteral("--update-size"), QStringLiteral("1500000")});
    QVERIFY(service.waitForPort());
    QTemporaryDir profile;
    QTemporaryDir installation;
    const QString launcher = installation.filePath(QString::fromUtf8(BuildConfig::launcherFile));
    QFile old(launcher);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old launcher");
    old.close();
    QVERIFY(QDir(installation.path()).mkpath(QStringLiteral("app")));
    const QString marker = installation.filePath(QStringLiteral("app/.payload-hash"));
    QFile payload(marker);
    QVERIFY(payload.open(QIODevice::WriteOnly));
    payload.close();

    QProcessEnvironment env = AutomationClient::profileEnvironment(profile, service.origin());
    env.insert(QStringLiteral("VELLORA_INSTALL_DIR"), installation.path());
    AutomationClient app(env);
    QVERIFY(app.start());

    // The check after start finds the release.
    QVERIFY(app.waitForState([](const QJsonObject& s) {
        return s.value(QStringLiteral("pendingUpdate")).toObject().value(QStringLiteral("version")).toString()
            == QLatin1String("1.3.15");
    }));
    QCOMPARE(app.state().value(QStringLiteral("pendingUpdate")).toObject().value(QStringLiteral("build")).toInt(), 40);
    QVERIFY(app.call(QStringLiteral("checkForUpdates")).value(QStringLiteral("ok")).toBool());
    QCOMPARE(app.state().value(QStringLiteral("updatePhase")).toInt(), 2);
    QVERIFY(app.state().value(QStringLiteral("updateMessage")).isNull());

    // The switch registers the program at sign-in; a switch that is not a boolean is refused.
    QVERIFY(!app.state().value(QStringLiteral("startWithWindows")).toBool());
    QCOMPARE(app.call(QStringLiteral("setStartWithWindows"), {QStringLiteral("on")})
                 .value(QStringLiteral("error"))
                 .toString(),
        QStringLiteral("the switch is not a boolean"));
    QVERIFY(app.call(QStringLiteral("setStartWithWindows"), {true}).value(QStringLiteral("ok")).toBool());
    QVERIFY(app.state().value(QStringLiteral("startWithWindows")).toBool());
    QVERIFY(QFile::exists(profile.filePath(QStringLiteral("config/autostart/vellora.desktop"))));

    // Applying downloads, installs and ends the program, which the launcher will start again.
    app.call(QStringLiteral("applyPendingUpdate"));
    QVERIFY(app.process().state() == QProcess::NotRunning || app.process().waitForFinished(30000));
    QCOMPARE(app.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.process().exitCode(), 0);
    const QByteArray installed = readAll(launcher);
    QCOMPARE(installed.size(), 1500000);
    QVERIFY(installed.contains("vellora dev launcher 1.3.15+40"));
    QVERIFY(!QFile::exists(marker));
    QVERIFY(!QFile::exists(launcher + QStringLiteral(".pending")));
}

QTEST_GUILESS_MAIN(TestUpdates)
#include "tst_updates.moc"
