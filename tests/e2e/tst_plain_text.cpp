#include "services/api/api_client.h"
#include "services/api/chat_api.h"
#include "support/automation_client.h"
#include "support/dev_service_process.h"
#include "support/listener_accounts.h"
#include "support/test_http_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <QCoroTask>

using namespace std::chrono_literals;

// The real program against the real dev service: a station's stream title and another listener's chat
// message written as markup that points at a loopback server. The program shows both as written and
// never asks that server for anything.
class TestPlainTextE2e : public QObject {
    Q_OBJECT
private slots:
    void hostileTitleAndChatMessageFetchNothing();
};

void TestPlainTextE2e::hostileTitleAndChatMessageFetchNothing()
{
    TestHttpServer trap;
    trap.setHandler([](const RecordedRequest&) { return ScriptedResponse::text(404, {}); });
    trap.start();
    const auto hostile = [&trap](const QString& kind) {
        return QStringLiteral("<b>%1</b> <img src=\"%2/%1.png\"> <a href=\"%2/%1\">link</a>").arg(kind, trap.origin());
    };
    constexpr qint64 station = 4;

    DevServiceProcess service;
    QVERIFY(service.waitForPort());
    ApiClient admin(service.origin(), QString());
    const QJsonObject chosen{
        {QStringLiteral("stationId"), station}, {QStringLiteral("title"), hostile(QStringLiteral("title"))}};
    const ApiResult<ApiResponse> set
        = QCoro::waitFor(admin.sendJson(QByteArrayLiteral("POST"), QStringLiteral("/admin/stream-title"), chosen, 10s));
    QVERIFY(set.ok());
    QCOMPARE(set.value().status, 200);

    // Another listener, whose name is markup too, writes first.
    const QString token = ListenerAccounts::signedInToken(
        service.origin(), QStringLiteral("other@example.org"), hostile(QStringLiteral("author")));
    QVERIFY(!token.isEmpty());
    ApiClient other(service.origin(), QStringLiteral("vd-test"));
    other.setListenerToken(token);
    ChatApi chat(&other);
    const ApiResult<LiveChatMessage> posted
        = QCoro::waitFor(chat.sendChat(station, hostile(QStringLiteral("message"))));
    QVERIFY(posted.ok());

    QTemporaryDir profile;
    AutomationClient app(AutomationClient::profileEnvironment(profile, service.origin()));
    QVERIFY(app.start());
    QVERIFY(app.waitForState(ShownState::catalogShown));
    QVERIFY(app.call(QStringLiteral("play"), {station}).value(QStringLiteral("ok")).toBool());
    QVERIFY(app.waitForState(ShownState::playing(station)));

    const QString title = hostile(QStringLiteral("title"));
    const QString message = hostile(QStringLiteral("message"));
    QVERIFY(app.waitForState(
        [&title](const QJsonObject& s) { return s.value(QStringLiteral("nowPlayingTrackLine")).toString() == title; }));
    QVERIFY(app.waitForState([&message](const QJsonObject& s) {
        const QJsonArray shown = s.value(QStringLiteral("chatMessages")).toArray();
        return std::any_of(shown.begin(), shown.end(),
            [&message](const QJsonValue& m) { return m[QStringLiteral("text")].toString() == message; });
    }));
    // The window drawn with both on screen.
    const QString shot = app.tempPath(QStringLiteral("screen.png"));
    QVERIFY(app.send({{QStringLiteral("cmd"), QStringLiteral("screenshot")}, {QStringLiteral("path"), shot}})
                .value(QStringLiteral("ok"))
                .toBool());
    QVERIFY(QImage(shot).width() > 0);
    // Connections the program might have opened meanwhile are accepted while this thread waits.
    QTest::qWait(300);
    QCOMPARE(trap.requests().size(), 0);
    QCOMPARE(app.quit(), 0);
}

QTEST_GUILESS_MAIN(TestPlainTextE2e)
#include "tst_plain_text.moc"
