// Where the program may talk in clear text, and what it makes of an origin that breaks the rule.
#include "models/origins.h"
#include "models/service_origin.h"
#include "models/transport_rules.h"

#include <QtTest>

class TestTransportRules : public QObject {
    Q_OBJECT
private slots:
    void origins_data();
    void origins();
    void requests_data();
    void requests();
    void refusedOverrideLeavesNoOrigin_data();
    void refusedOverrideLeavesNoOrigin();
};

void TestTransportRules::origins_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("https host") << "https://api.vellora.app" << true;
    QTest::newRow("https host, port and slash") << "https://api.vellora.app:8443/" << true;
    QTest::newRow("https, upper-case scheme") << "HTTPS://api.vellora.app" << true;
    QTest::newRow("http 127.0.0.1") << "http://127.0.0.1:8080" << true;
    QTest::newRow("http elsewhere in 127/8") << "http://127.45.6.7" << true;
    QTest::newRow("http ::1") << "http://[::1]:8080" << true;
    QTest::newRow("http ::1 mapped from IPv4") << "http://[::ffff:127.0.0.1]:8080" << true;
    QTest::newRow("http localhost") << "http://localhost:8080" << true;
    QTest::newRow("http LOCALHOST") << "http://LOCALHOST:8080" << true;
    QTest::newRow("blanks around") << "  http://127.0.0.1:8080 \n" << true;
    QTest::newRow("http other host") << "http://api.vellora.app" << false;
    QTest::newRow("http private address") << "http://192.168.1.10:8080" << false;
    QTest::newRow("http 128.0.0.1") << "http://128.0.0.1" << false;
    QTest::newRow("http other IPv6") << "http://[2001:db8::1]" << false;
    QTest::newRow("http name that begins like loopback") << "http://127.0.0.1.example.com" << false;
    QTest::newRow("http localhost as a subdomain") << "http://localhost.example.com" << false;
    QTest::newRow("user that looks like loopback") << "http://127.0.0.1@evil.example" << false;
    QTest::newRow("user and password, loopback host") << "http://user:secret@127.0.0.1:8080" << false;
    QTest::newRow("user on https") << "https://user@api.vellora.app" << false;
    QTest::newRow("empty at-sign") << "http://@127.0.0.1" << false;
    QTest::newRow("path") << "https://api.vellora.app/api" << false;
    QTest::newRow("query") << "https://api.vellora.app?x=1" << false;
    QTest::newRow("fragment") << "http://127.0.0.1#evil.example" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << "   " << false;
    QTest::newRow("garbage") << "not an origin" << false;
    QTest::newRow("scheme only") << "https://" << false;
    QTest::newRow("no scheme") << "127.0.0.1:8080" << false;
    QTest::newRow("bad port") << "https://api.vellora.app:99999" << false;
    QTest::newRow("ftp") << "ftp://127.0.0.1" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("ws") << "ws://127.0.0.1:8080" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
}

void TestTransportRules::origins()
{
    QFETCH(QString, origin);
    QFETCH(bool, accepted);
    const std::optional<QString> refusal = TransportRules::originRefusal(origin);
    QVERIFY2(refusal.has_value() != accepted, qPrintable(refusal.value_or(QStringLiteral("accepted"))));
}

void TestTransportRules::requests_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("isProtected");
    QTest::newRow("https") << QUrl(QStringLiteral("https://api.vellora.app/api/listener/login")) << true;
    QTest::newRow("http loopback") << QUrl(QStringLiteral("http://127.0.0.1:9/api/listener/login")) << true;
    QTest::newRow("http elsewhere") << QUrl(QStringLiteral("http://api.vellora.app/api/listener/login")) << false;
    QTest::newRow("relative: no service") << QUrl(QStringLiteral("/api/listener/login")) << false;
    QTest::newRow("user before the host")
        << QUrl(QStringLiteral("http://127.0.0.1@evil.example/api/listener/login")) << false;
    QTest::newRow("other scheme") << QUrl(QStringLiteral("ftp://127.0.0.1/x")) << false;
}

void TestTransportRules::requests()
{
    QFETCH(QUrl, url);
    QFETCH(bool, isProtected);
    QCOMPARE(TransportRules::isProtected(url), isProtected);
}

void TestTransportRules::refusedOverrideLeavesNoOrigin_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("current");
    QTest::newRow("loopback http") << "http://127.0.0.1:8080"
                                   << "http://127.0.0.1:8080";
    QTest::newRow("https") << " https://api.example "
                           << "https://api.example";
    QTest::newRow("plain http elsewhere") << "http://api.example"
                                          << "";
    QTest::newRow("user trick") << "http://127.0.0.1@evil.example"
                                << "";
}

void TestTransportRules::refusedOverrideLeavesNoOrigin()
{
    QFETCH(QString, value);
    QFETCH(QString, current);
    qputenv("VELLORA_SERVICE_ORIGIN", value.toUtf8());
    QCOMPARE(ServiceOrigin::current(), current);
    QCOMPARE(Origins::service.refusal().has_value(), current.isEmpty());
    QCOMPARE(ServiceOrigin::webAddress(QStringLiteral("/passaporto")),
        current.isEmpty() ? QString() : current + QStringLiteral("/passaporto"));
    qunsetenv("VELLORA_SERVICE_ORIGIN");
}

QTEST_GUILESS_MAIN(TestTransportRules)
#include "tst_transport_rules.moc"
