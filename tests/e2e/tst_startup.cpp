/*
 * Runs the real program in a fresh process for each test, waits until its state snapshot reports
 * shellShown, and finally requires quit() to give 0. Requests and answers are JSON objects, one
 * per line. The startup test talks through AutomationClient, while the other two also open their
 * own QLocalSocket to automation.sock, so that they choose the exact bytes sent and see what
 * becomes of that one connection. Refusals are compared with their full error text, so a changed
 * wording fails here.
 */
#include "automation/automation_server.h"
#include "support/automation_client.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QtTest>

// The real program, started as a listener would, driven through its automation socket.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void startsShowsTheShellAndQuitsCleanly();
    void overlongLineClosesOnlyItsConnection();
    void refusedCommandAnswersItsReason_data();
    void refusedCommandAnswersItsReason();
};

void TestStartup::startsShowsTheShellAndQuitsCleanly()
{
    AutomationClient app;
    QVERIFY(app.start());
    QVERIFY(app.waitForState([](const QJsonObject& s) { return s.value(QStringLiteral("shellShown")).toBool(); }));

    // Only the listener's own account may drive the program.
    const QFileInfo socket(app.tempPath(QStringLiteral("automation.sock")));
    QVERIFY(socket.exists());
    // The mask drops the owner's bits, which may be anything; one remaining bit for group or
    // others makes the result differ from the empty Permissions.
    QCOMPARE(socket.permissions()
            & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                | QFile::ExeOther),
        QFile::Permissions());

    // A copy taken once, before any command. Checks on values changed later fetch a new state,
    // while the first tab check still reads this one.
    const QJsonObject state = app.state();
    QCOMPARE(state.value(QStringLiteral("locale")).toString(), QStringLiteral("it"));
    // QCOMPARE compares doubles approximately, so 0.8 need not come back bit for bit.
    QCOMPARE(state.value(QStringLiteral("volume")).toDouble(), 0.8);
    // isNull() is true for an explicit JSON null and false for a missing key, so these fields must
    // be present in the snapshot even when they have no value.
    QVERIFY(state.value(QStringLiteral("playbackError")).isNull());
    QVERIFY(state.value(QStringLiteral("listenerName")).isNull());
    QVERIFY(state.value(QStringLiteral("favoriteIds")).isArray());

    // 0.25 differs from the 0.8 found at start, so reading it back proves that the call took
    // effect.
    const QJsonObject call{{QStringLiteral("cmd"), QStringLiteral("call")},
        {QStringLiteral("op"), QStringLiteral("setVolume")}, {QStringLiteral("args"), QJsonArray{0.25}}};
    QVERIFY(app.send(call).value(QStringLiteral("ok")).toBool());
    QCOMPARE(app.state().value(QStringLiteral("volume")).toDouble(), 0.25);
    const QJsonObject unknown{
        {QStringLiteral("cmd"), QStringLiteral("call")}, {QStringLiteral("op"), QStringLiteral("nope")}};
    QVERIFY(!app.send(unknown).value(QStringLiteral("ok")).toBool());

    // An operation that cannot run says so, with its reason, and changes nothing.
    const QList<std::pair<QJsonObject, QString>> refusals{
        {{{QStringLiteral("op"), QStringLiteral("play")}, {QStringLiteral("args"), QJsonArray{99999}}},
            QStringLiteral("no station 99999")},
        {{{QStringLiteral("op"), QStringLiteral("selectTab")}, {QStringLiteral("args"), QJsonArray{5}}},
            QStringLiteral("no tab 5")},
        {{{QStringLiteral("op"), QStringLiteral("setLocale")},
             {QStringLiteral("args"), QJsonArray{QStringLiteral("de")}}},
            QStringLiteral("no language de")},
        {{{QStringLiteral("op"), QStringLiteral("startRecording")}},
            QStringLiteral("Avvia la riproduzione di un'emittente prima di registrare.")},
    };
    // The entries omit the cmd they share; it is added to a copy, because the list is const.
    for (const auto& [operation, reason] : refusals) {
        QJsonObject command = operation;
        command.insert(QStringLiteral("cmd"), QStringLiteral("call"));
        const QJsonObject answer = app.send(command);
        QVERIFY2(
            !answer.value(QStringLiteral("ok")).toBool(), qPrintable(operation.value(QStringLiteral("op")).toString()));
        QCOMPARE(answer.value(QStringLiteral("error")).toString(), reason);
    }
    // The refused setLocale must leave "it" in place, and the refused play must leave no current
    // station.
    QCOMPARE(app.state().value(QStringLiteral("locale")).toString(), QStringLiteral("it"));
    QVERIFY(app.state().value(QStringLiteral("currentStationId")).isNull());

    const QString shot = app.tempPath(QStringLiteral("shell.png"));
    QVERIFY(app.send({{QStringLiteral("cmd"), QStringLiteral("screenshot")}, {QStringLiteral("path"), shot}})
                .value(QStringLiteral("ok"))
                .toBool());
    // If the file is missing or unreadable the image is null with size 0x0, so the size check
    // stops the test before any pixel is read.
    const QImage image(shot);
    QCOMPARE(image.size(), QSize(1280, 720));
    QCOMPARE(image.pixelColor(5, 100), QColor(0x05, 0x08, 0x16)); // the window's background
    QCOMPARE(image.pixelColor(5, 715), QColor(0x0B, 0x10, 0x24)); // the navigation bar
    // Looks at every second pixel of row 34 from x = 100 to 798, 350 samples, and one light pixel
    // is enough. The window's background has a lightness of about 13, (22 + 5) / 2, far below the
    // threshold of 200.
    int lit = 0;
    for (int x = 100; x < 800; x += 2)
        lit += image.pixelColor(x, 34).lightness() > 200 ? 1 : 0;
    QVERIFY2(lit > 0, "the top bar's logo is not drawn");

    // Tabs are selected through the hook and show in the snapshot.
    QCOMPARE(state.value(QStringLiteral("tabIndex")).toInt(-1), 0);
    // Returns the whole answer, so callers can check either the result or the refusal.
    const auto selectTab = [&app](int index) {
        return app.send({{QStringLiteral("cmd"), QStringLiteral("call")},
            {QStringLiteral("op"), QStringLiteral("selectTab")}, {QStringLiteral("args"), QJsonArray{index}}});
    };
    QCOMPARE(selectTab(3).value(QStringLiteral("result")).toBool(), true);
    QCOMPARE(app.state().value(QStringLiteral("tabIndex")).toInt(), 3);
    QVERIFY(!selectTab(5).value(QStringLiteral("ok")).toBool());
    QCOMPARE(app.state().value(QStringLiteral("tabIndex")).toInt(), 3);
    // The tab is 3 at this point, so reading 1 afterwards shows that the click itself switched it.
    QVERIFY(app.send({{QStringLiteral("cmd"), QStringLiteral("click")},
                         {QStringLiteral("objectName"), QStringLiteral("tabCatalog")}})
                .value(QStringLiteral("ok"))
                .toBool());
    QCOMPARE(app.state().value(QStringLiteral("tabIndex")).toInt(), 1);

    QCOMPARE(app.quit(), 0);
}

// A peer that never ends its line is cut off; everyone else is still answered.
void TestStartup::overlongLineClosesOnlyItsConnection()
{
    // One program serves all the cases in turn, so harm done by one peer would also show in the
    // cases after it.
    AutomationClient app;
    QVERIFY(app.start());
    QVERIFY(app.waitForState([](const QJsonObject& s) { return s.value(QStringLiteral("shellShown")).toBool(); }));
    const qint64 limit = AutomationServer::maxLineBytes;
    const QByteArray state = R"({"cmd":"state"})";
    struct Case {
        const char* name;
        QByteArray line;
        // True expects an ok answer on the same connection; false expects the connection to close
        // with no line to read.
        bool answered;
    };
    // The newline does not count towards the limit: the 15 bytes of the state command plus limit -
    // 15 spaces make exactly limit bytes and must be answered, while one more space must close the
    // connection. Trailing spaces are JSON whitespace, so the padded command stays valid.
    const QList<Case> cases{
        {"a command padded to the limit", state + QByteArray(limit - state.size(), ' ') + '\n', true},
        {"past the limit without a newline", QByteArray(limit + 1, 'x'), false},
        {"a command past the limit", state + QByteArray(limit + 1 - state.size(), ' ') + '\n', false},
        {"a megabyte in pieces", QByteArray(1024 * 1024, '{'), false},
    };
    for (const Case& c : cases) {
        QLocalSocket peer;
        peer.connectToServer(app.tempPath(QStringLiteral("automation.sock")));
        QVERIFY2(peer.waitForConnected(5000), c.name);
        // Writes pieces of 16 KiB, so the megabyte takes up to 64 rounds. The loop ends early once
        // the server has hung up, which is an expected outcome here, so failed writes are not
        // checked.
        for (qsizetype at = 0; at < c.line.size() && peer.state() == QLocalSocket::ConnectedState; at += 16 * 1024) {
            peer.write(c.line.mid(at, 16 * 1024));
            peer.waitForBytesWritten(5000);
        }
        if (c.answered) {
            // One arrival may hold just part of a line, so this waits until a newline is there. A
            // timeout or a disconnect ends the loop and the next check fails.
            while (!peer.canReadLine() && peer.waitForReadyRead(10000)) { }
            QVERIFY2(peer.canReadLine(), c.name);
            const QJsonObject answer = QJsonDocument::fromJson(peer.readLine()).object();
            QVERIFY2(answer.value(QStringLiteral("ok")).toBool(), c.name);
        } else {
            // The state is tested first because waitForDisconnected() returns false on a socket
            // that is already unconnected.
            QVERIFY2(peer.state() == QLocalSocket::UnconnectedState || peer.waitForDisconnected(10000), c.name);
            QVERIFY2(!peer.canReadLine(), c.name);
        }
        QVERIFY2(app.state().value(QStringLiteral("shellShown")).toBool(), c.name);
    }
    QCOMPARE(app.quit(), 0);
}

void TestStartup::refusedCommandAnswersItsReason_data()
{
    // Column names and types must match the QFETCH lines of the test, which runs once per row with
    // its own program.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("error");
    QTest::newRow("not an object") << QByteArray("[1]") << QStringLiteral("not a JSON object");
    QTest::newRow("not JSON") << QByteArray("{cmd") << QStringLiteral("not a JSON object");
    QTest::newRow("unknown command") << QByteArray(R"({"cmd":"fly"})") << QStringLiteral("unknown command fly");
    QTest::newRow("unknown operation") << QByteArray(R"({"cmd":"call","op":"fly"})")
                                       << QStringLiteral("unknown operation fly");
    QTest::newRow("click on nothing") << QByteArray(R"({"cmd":"click","objectName":"noSuchItem"})")
                                      << QStringLiteral("no visible item named noSuchItem");
    QTest::newRow("geometry of nothing") << QByteArray(R"({"cmd":"geometry","objectName":"noSuchItem"})")
                                         << QStringLiteral("no visible item named noSuchItem");
}

// A command that cannot run is answered with why, and the connection goes on answering.
void TestStartup::refusedCommandAnswersItsReason()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, error);
    AutomationClient app;
    QVERIFY(app.start());
    QVERIFY(app.waitForState([](const QJsonObject& s) { return s.value(QStringLiteral("shellShown")).toBool(); }));
    QLocalSocket peer;
    peer.connectToServer(app.tempPath(QStringLiteral("automation.sock")));
    QVERIFY(peer.waitForConnected(5000));
    // Both commands leave in one write, so the second already follows the bad one; its answer
    // shows that the connection outlived the refusal.
    peer.write(line + "\n" + R"({"cmd":"state"})" + "\n");
    QList<QJsonObject> answers;
    // canReadLine() comes before the wait because both answers may arrive together, and waiting
    // would then time out for bytes that never come. Too few answers end the loop and fail the
    // count.
    while (answers.size() < 2 && (peer.canReadLine() || peer.waitForReadyRead(10000))) {
        while (peer.canReadLine())
            answers.append(QJsonDocument::fromJson(peer.readLine()).object());
    }
    QCOMPARE(answers.size(), 2);
    // The default of true makes an answer without ok fail, where a plain toBool() would pass it as
    // false.
    QCOMPARE(answers.at(0).value(QStringLiteral("ok")).toBool(true), false);
    QCOMPARE(answers.at(0).value(QStringLiteral("error")).toString(), error);
    QVERIFY(answers.at(1).value(QStringLiteral("ok")).toBool());
    QCOMPARE(app.quit(), 0);
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
