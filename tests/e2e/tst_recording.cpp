#include "support/automation_client.h"
#include "support/dev_service_process.h"
#include "support/media_probe.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QtTest>

// Recording through the automation socket, as a demo drives the real program.
class TestRecording : public QObject {
    Q_OBJECT
private slots:
    void recordingsSplitByTitleThroughTheSocket();
};

void TestRecording::recordingsSplitByTitleThroughTheSocket()
{
    // A new title every three seconds.
    DevServiceProcess service({QStringLiteral("--title-period"), QStringLiteral("3")});
    QVERIFY(service.waitForPort());
    QTemporaryDir profile;
    AutomationClient app(AutomationClient::profileEnvironment(profile, service.origin()));
    QVERIFY(app.start());
    QVERIFY(app.waitForState(ShownState::catalogShown));
    QVERIFY(!app.state().value(QStringLiteral("recordingSplitByTitle")).toBool());

    const QJsonObject refused = app.call(QStringLiteral("setRecordingSplitByTitle"), {QStringLiteral("on")});
    QVERIFY(!refused.value(QStringLiteral("ok")).toBool());
    QCOMPARE(refused.value(QStringLiteral("error")).toString(), QStringLiteral("the switch is not a boolean"));
    QVERIFY(app.call(QStringLiteral("setRecordingSplitByTitle"), {true}).value(QStringLiteral("ok")).toBool());
    QVERIFY(app.state().value(QStringLiteral("recordingSplitByTitle")).toBool());

    QVERIFY(app.call(QStringLiteral("play"), {4}).value(QStringLiteral("ok")).toBool());
    QVERIFY(app.waitForState(ShownState::playing(4)));
    QVERIFY(app.call(QStringLiteral("startRecording")).value(QStringLiteral("ok")).toBool());
    const QString first = app.state().value(QStringLiteral("recordingPath")).toString();
    QVERIFY(!first.isEmpty());

    // The snapshot keeps reporting the current file, and its message names the new one.
    QString second;
    QVERIFY(app.waitForState(
        [&](const QJsonObject& s) {
            second = s.value(QStringLiteral("recordingPath")).toString();
            return !second.isEmpty() && second != first
                && s.value(QStringLiteral("recordingMessage")).toString().endsWith(QFileInfo(second).fileName());
        },
        30000));
    QCOMPARE(QFileInfo(second).absolutePath(), QFileInfo(first).absolutePath());
    // Some sound in the new file before the stop: a file stopped at once may hold no whole frame yet.
    QVERIFY(QTest::qWaitFor([&second] { return QFileInfo(second).size() > 8000; }, 20000));
    QVERIFY(app.call(QStringLiteral("stopRecording")).value(QStringLiteral("ok")).toBool());
    QVERIFY(!app.state().value(QStringLiteral("isRecording")).toBool());
    for (const QString& file : {first, second}) {
        const std::optional<ProbedAudio> audio = ProbedAudio::of(file);
        QVERIFY2(audio && audio->frames > 0, qPrintable(file));
    }
    QCOMPARE(app.quit(), 0);
}

QTEST_GUILESS_MAIN(TestRecording)
#include "tst_recording.moc"
