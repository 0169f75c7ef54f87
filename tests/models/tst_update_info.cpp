// The update manifest record: reading it, and whether it offers something newer than 1.3.14+39.
#include "build_config.h"
#include "models/update_info.h"

#include <QtTest>

using OptionalText = std::optional<QString>;

class TestUpdateInfo : public QObject {
    Q_OBJECT
private slots:
    void runningRelease();
    void isNewer_data();
    void isNewer();
    void sameDigestIsNotOffered_data();
    void sameDigestIsNotOffered();
    void manifest_data();
    void manifest();
    void wrongTypesFail_data();
    void wrongTypesFail();
};

namespace {

const QString origin = QStringLiteral("https://api.example/");

UpdateInfo release(qint64 build, const QString& version, const QString& sha256 = QString())
{
    return UpdateInfo({.version = version, .build = build, .sha256 = sha256});
}

} // namespace

void TestUpdateInfo::runningRelease()
{
    QCOMPARE(RunningRelease::version(), QStringLiteral("1.3.14"));
    QCOMPARE(RunningRelease::build(), 39);
}

void TestUpdateInfo::isNewer_data()
{
    QTest::addColumn<qint64>("build");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("newer");
    QTest::newRow("build 40, older version") << qint64(40) << "1.0.0" << true;
    QTest::newRow("build 40, no version") << qint64(40) << "" << true;
    QTest::newRow("build 38, newer version") << qint64(38) << "2.0.0" << false;
    QTest::newRow("build 39, 1.3.15") << qint64(39) << "1.3.15" << true;
    QTest::newRow("build 39, 1.3.14.1") << qint64(39) << "1.3.14.1" << true;
    QTest::newRow("build 39, rc-1.4") << qint64(39) << "rc-1.4" << true;
    QTest::newRow("build 39, 1.3.14") << qint64(39) << "1.3.14" << false;
    QTest::newRow("build 39, 1.3") << qint64(39) << "1.3" << false;
    QTest::newRow("build 39, empty") << qint64(39) << "" << false;
    QTest::newRow("build 39, 1.3.14.0") << qint64(39) << "1.3.14.0" << false;
    QTest::newRow("build 39, 1.2.99") << qint64(39) << "1.2.99" << false;
    QTest::newRow("build 39, piece too large reads 0") << qint64(39) << "1.3.99999999999999999999" << false;
}

void TestUpdateInfo::isNewer()
{
    QFETCH(qint64, build);
    QFETCH(QString, version);
    QFETCH(bool, newer);
    QCOMPARE(release(build, version).isNewer(), newer);
    QCOMPARE(release(build, version).shouldInstall(std::nullopt), newer);
}

void TestUpdateInfo::sameDigestIsNotOffered_data()
{
    QTest::addColumn<QString>("offered");
    QTest::addColumn<OptionalText>("local");
    QTest::addColumn<bool>("install");
    const QString digest = QStringLiteral("ab12cd");
    QTest::newRow("same digest") << digest << OptionalText(digest) << false;
    QTest::newRow("same digest, other case") << digest << OptionalText(QStringLiteral("AB12CD")) << false;
    QTest::newRow("other digest") << digest << OptionalText(QStringLiteral("ff00")) << true;
    QTest::newRow("no local launcher") << digest << OptionalText() << true;
    QTest::newRow("manifest without digest") << QString() << OptionalText(digest) << true;
}

void TestUpdateInfo::sameDigestIsNotOffered()
{
    QFETCH(QString, offered);
    QFETCH(OptionalText, local);
    QFETCH(bool, install);
    QCOMPARE(release(40, QStringLiteral("1.4.0"), offered).shouldInstall(local), install);
}

void TestUpdateInfo::manifest_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("version");
    QTest::addColumn<qint64>("build");
    QTest::addColumn<QString>("sha256");
    QTest::addColumn<qint64>("size");

    const QString fallback = QStringLiteral("https://api.example") + QString::fromUtf8(BuildConfig::updatePath)
        + QLatin1Char('/') + QString::fromUtf8(BuildConfig::launcherFile);
    QTest::newRow("url missing") << QByteArray(R"({"version":"1.4.0","build":40})") << fallback << "1.4.0" << qint64(40)
                                 << "" << qint64(0);
    QTest::newRow("url blank") << QByteArray(R"({"url":"  ","build":"41"})") << fallback << "" << qint64(41) << ""
                               << qint64(0);
    QTest::newRow("url null, everything null")
        << QByteArray(R"({"url":null,"version":null,"sha256":null,"notes":null,"releasedAt":null})") << fallback << ""
        << qint64(0) << "" << qint64(0);
    QTest::newRow("relative url") << QByteArray(R"({"url":"files/v.exe"})") << "https://api.example/files/v.exe"
                                  << "" << qint64(0) << "" << qint64(0);
    QTest::newRow("rooted url") << QByteArray(R"({"url":"/files/v.exe"})") << "https://api.example/files/v.exe"
                                << "" << qint64(0) << "" << qint64(0);
    QTest::newRow("absolute url") << QByteArray(R"({"url":" https://cdn.example/V.exe "})")
                                  << "https://cdn.example/V.exe"
                                  << "" << qint64(0) << "" << qint64(0);
    QTest::newRow("digest trimmed and lower-cased, numbers coerced")
        << QByteArray(R"({"sha256":" ABCDEF01 ","build":40.9,"size":"2097152","notes":"x","releasedAt":"2026-01-01"})")
        << fallback << "" << qint64(40) << "abcdef01" << qint64(2097152);
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF") + R"({"version":"1.4.0","build":40})" << fallback
                                     << "1.4.0" << qint64(40) << "" << qint64(0);
}

void TestUpdateInfo::manifest()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, url);
    QFETCH(QString, version);
    QFETCH(qint64, build);
    QFETCH(QString, sha256);
    QFETCH(qint64, size);
    const Result<UpdateInfo> read = UpdateInfo::fromManifest(body, origin);
    QVERIFY2(read.ok(), qPrintable(read.error()));
    QCOMPARE(read->url(), url);
    QCOMPARE(read->version(), version);
    QCOMPARE(read->build(), build);
    QCOMPARE(read->sha256(), sha256);
    QCOMPARE(read->size(), size);
}

void TestUpdateInfo::wrongTypesFail_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("url a number") << QByteArray(R"({"url":5})");
    QTest::newRow("version a number") << QByteArray(R"({"version":1.4})");
    QTest::newRow("sha256 a list") << QByteArray(R"({"sha256":[]})");
    QTest::newRow("notes an object") << QByteArray(R"({"notes":{}})");
    QTest::newRow("releasedAt a boolean") << QByteArray(R"({"releasedAt":true})");
    QTest::newRow("top level a list") << QByteArray(R"([{"build":40}])");
    QTest::newRow("not JSON") << QByteArray("<html>");
}

void TestUpdateInfo::wrongTypesFail()
{
    QFETCH(QByteArray, body);
    const Result<UpdateInfo> read = UpdateInfo::fromManifest(body, origin);
    QVERIFY(!read.ok());
    QVERIFY(read.error().startsWith(QLatin1String("manifest: ")));
}

QTEST_GUILESS_MAIN(TestUpdateInfo)
#include "tst_update_info.moc"
