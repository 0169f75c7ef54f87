#include "support/automation_client.h"
#include "support/dev_service_process.h"

#include <QtTest>

namespace {

// Another start of the program in the same profile; answers its exit code, or -1 when it did not end.
int startAgain(const QProcessEnvironment& env, const QStringList& args)
{
    QProcess second;
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(AutomationClient::programPath(), args);
    if (!second.waitForFinished(15000)) {
        second.kill();
        second.waitForFinished();
        return -1;
    }
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
}

} // namespace

// The real program: links on its command line, and links that later starts hand to it.
class TestLinks : public QObject {
    Q_OBJECT
private slots:
    void aLinkOnTheCommandLinePlaysItsStation();
    void aSecondStartHandsItsLinkToTheRunningProgram();
};

void TestLinks::aLinkOnTheCommandLinePlaysItsStation()
{
    DevServiceProcess service;
    QVERIFY(service.waitForPort());
    QTemporaryDir profile;
    AutomationClient app(AutomationClient::profileEnvironment(profile, service.origin()));
    // The first link is carried out; the later one and anything that is not a link are not.
    QVERIFY(app.start(
        {QStringLiteral("--flag"), QStringLiteral("  vellora://play/5  "), QStringLiteral("vellora://play/6")}));
    QVERIFY(app.waitForState(ShownState::playing(5)));

    // The automation socket carries out a link as a later start would, and answers what it asked.
    const QJsonObject played = app.call(QStringLiteral("openLink"), {QStringLiteral("https://vellora.app/?play=st-6")});
    QCOMPARE(played.value(QStringLiteral("result")).toString(), QStringLiteral("DeepLinkKind.playStation"));
    QVERIFY(app.waitForState(ShownState::playing(6)));
    const QJsonObject ignored = app.call(QStringLiteral("openLink"), {QStringLiteral("https://vellora.app/emittenti")});
    QVERIFY(ignored.value(QStringLiteral("ok")).toBool());
    // A link that asks nothing answers no kind.
    QVERIFY(!ignored.contains(QStringLiteral("result")));
    QVERIFY(ShownState::playing(6)(app.state()));
    QCOMPARE(app.quit(), 0);
}

void TestLinks::aSecondStartHandsItsLinkToTheRunningProgram()
{
    DevServiceProcess service;
    QVERIFY(service.waitForPort());
    QTemporaryDir profile;
    const QProcessEnvironment env = AutomationClient::profileEnvironment(profile, service.origin());
    AutomationClient app(env);
    QVERIFY(app.start());
    QVERIFY(app.waitForState(ShownState::catalogShown));

    QCOMPARE(startAgain(env, {QStringLiteral("https://vellora.app/radio/4")}), 0);
    QVERIFY(app.waitForState(ShownState::playing(4)));
    QCOMPARE(startAgain(env, {QStringLiteral("vellora://STOP")}), 0);
    QVERIFY(
        app.waitForState([](const QJsonObject& s) { return s.value(QStringLiteral("currentStationId")).isNull(); }));
    // Without a link the second start still ends at once and leaves playback alone.
    QCOMPARE(startAgain(env, {}), 0);
    QVERIFY(app.state().value(QStringLiteral("currentStationId")).isNull());

    // A profile of its own is another listener: its program runs beside the first.
    QTemporaryDir otherProfile;
    AutomationClient other(AutomationClient::profileEnvironment(otherProfile, service.origin()));
    QVERIFY(other.start());
    QVERIFY(other.waitForState(ShownState::catalogShown));
    QCOMPARE(other.quit(), 0);
    QCOMPARE(app.quit(), 0);
}

QTEST_GUILESS_MAIN(TestLinks)
#include "tst_links.moc"
