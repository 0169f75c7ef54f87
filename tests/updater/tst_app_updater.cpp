// The self-updater against a loopback server and an installation in a temporary folder.
#include "build_config.h"
#include "services/api/answer_limits.h"
#include "services/desktop/process_control.h"
#include "services/updater/app_updater.h"
#include "services/updater/install_location.h"
#include "services/updater/launcher_files.h"
#include "services/updater/manifest_signature.h"
#include "services/updater/relaunch_script.h"
#include "support/test_http_server.h"
#include "support/update_signing.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <QCoroTask>

namespace {

using Progress = QList<double>;

// The signature is expected at this same path with ".sig" added.
const QString manifestPath = QString::fromUtf8(BuildConfig::updatePath) + QStringLiteral("/latest.json");

// The manifest and then its signature, as the service answers them.
void serveSigned(TestHttpServer& server, const QByteArray& manifest)
{
    // The queue knows no paths: answers go out in the order they were put in, so this has to be
    // the order in which the updater asks. The line break after the signature is part of the test,
    // as the updater has to accept it.
    server.enqueue(ScriptedResponse::json(200, manifest));
    server.enqueue(ScriptedResponse::text(200, UpdateSigning::byThisBuildsKey(manifest) + '\n'));
}

// Fills the data with the seed and writes the block number at the start of each 4096 bytes, so
// that a lost or swapped block changes the digest. The number is one byte and starts over after
// 256 blocks; 2 MiB has 512 of them.
QByteArray bytes(qint64 size, char seed)
{
    QByteArray data(size, seed);
    for (qint64 i = 0; i < size; i += 4096)
        data[i] = char(i / 4096);
    return data;
}

// Gives 64 hex digits in lower case; the test of the installed digest turns them to upper case on
// purpose.
QString sha256(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

// A file that cannot be opened reads as empty, so tests that need a file to be gone ask
// QFile::exists instead.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces what the file held. The folder has to exist already, as QFile does not create it.
bool write(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// An installation as the launcher leaves it: the launcher, and the application folder with its
// marker. The updater finds it through VELLORA_INSTALL_DIR, as if it ran from there.
class Installation {
public:
    // The launcher's bytes can be chosen, so that a test can install the very file that the server
    // is going to send.
    explicit Installation(const QByteArray& launcherBytes = "old launcher")
    {
        // Creates the folder for the marker before the marker is written.
        QDir(m_dir.path()).mkpath(QStringLiteral("app"));
        write(launcher(), launcherBytes);
        // Adds the execute bit to the permissions the file has, as a launcher that can be started
        // would have it.
        QFile::setPermissions(launcher(), QFile::permissions(launcher()) | QFile::ExeOwner);
        write(marker(), "payload");
        // The variable belongs to the whole process, so only one installation can be in effect at
        // a time; the destructor removes it again.
        qputenv("VELLORA_INSTALL_DIR", m_dir.path().toUtf8());
    }
    ~Installation() { qunsetenv("VELLORA_INSTALL_DIR"); }

    QString home() const { return m_dir.path(); }
    QString launcher() const { return m_dir.filePath(InstallLocation::launcherFileName()); }
    // The name of the download before it takes the launcher's place. Tests check that no such file
    // is left, whether the update succeeds or is refused.
    QString pending() const { return launcher() + QStringLiteral(".pending"); }
    // Only its presence matters to the tests: it has to go when an update is applied and stay when
    // a download is refused.
    QString marker() const { return m_dir.filePath(QStringLiteral("app/.payload-hash")); }

private:
    QTemporaryDir m_dir;
};

// Records restarts instead of leaving the test.
class RecordingProcess final : public ProcessControl {
public:
    // Each record is the program, the folder and then the arguments, so the arguments begin at
    // index 2. An attempt is recorded even when it is answered with false, which lets a test look
    // up the script of a failed start.
    bool startDetached(const QString& program, const QStringList& arguments, const QString& folder) override
    {
        started.append(QStringList{program, folder} + arguments);
        return canStart;
    }
    // Unlike a real exit this returns, so the updater's code after it still runs.
    void exit(int code) override { exits.append(code); }

    bool canStart = true;
    QList<QStringList> started;
    QList<int> exits;
};

} // namespace

// The tests share one server, started once. A test queues its answers in the order in which the
// updater will ask for them, runs an AppUpdater until its coroutine ends, and then checks the
// phase, the message for the user, the requests that arrived and the files left in the
// installation.
class TestAppUpdater : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_server.start()); }
    void init();
    void checkOffersANewerRelease();
    void installedDigestIsNotOffered_data();
    void installedDigestIsNotOffered();
    void checkFailures_data();
    void checkFailures();
    void signatureKeys_data();
    void signatureKeys();
    void manifestWithoutAValidSignatureOffersNothing_data();
    void manifestWithoutAValidSignatureOffersNothing();
    void manifestRequestsStayOnTheOrigin_data();
    void manifestRequestsStayOnTheOrigin();
    void refusedOriginIsNotAsked_data();
    void refusedOriginIsNotAsked();
    void signedManifestInstallsItsLauncher();
    void insecureDownloads_data();
    void insecureDownloads();
    void downloadInstallsTheLauncher();
    void refusedDownloads_data();
    void refusedDownloads();
    void oversizedAnswers_data();
    void oversizedAnswers();
    void progressNeedsAKnownLength_data();
    void progressNeedsAKnownLength();
    void sameReleaseOnlyClearsTheMarker();
    void noLauncherNoDownload();
    void failedSwapPutsTheOldLauncherBack();
    void installLocation_data();
    void installLocation();
    void relaunchWritesTheScript();
    void relaunchThatCannotStartKeepsRunning();

private:
    TestHttpServer m_server;
};

// Qt Test calls this before every row of every test. It removes variables that came from outside
// or that an earlier test left set, as installLocation() does, and empties the list of requests,
// because tests count them from zero.
void TestAppUpdater::init()
{
    for (const char* name : {"VELLORA_HOME", "VELLORA_EXE", "VELLORA_APP", "VELLORA_INSTALL_DIR"})
        qunsetenv(name);
    m_server.clearRequests();
    m_server.setHandler({});
}

void TestAppUpdater::checkOffersANewerRelease()
{
    Installation installation;
    // The manifest names no download address, so the updater has to build one from its origin, the
    // update path and the launcher's file name. The digest differs from that of the installed
    // launcher, which makes this a release to offer.
    serveSigned(m_server, R"({"version":"1.4.0","build":40,"sha256":"00ff","size":5})");
    AppUpdater updater(m_server.origin());
    const std::optional<UpdateInfo> found = QCoro::waitFor(updater.check());
    QVERIFY(found);
    QCOMPARE(found->version(), QStringLiteral("1.4.0"));
    QCOMPARE(found->url(),
        m_server.origin() + QString::fromUtf8(BuildConfig::updatePath) + QLatin1Char('/')
            + InstallLocation::launcherFileName());
    QCOMPARE(updater.phase(), UpdatePhase::Available);
    QCOMPARE(updater.message(), std::nullopt);

    // One request for the manifest and one for its signature; a check downloads nothing else.
    QCOMPARE(m_server.requests().size(), 2);
    const QStringList paths{manifestPath, manifestPath + QStringLiteral(".sig")};
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const RecordedRequest& request = m_server.requests().at(i);
        QCOMPARE(request.path(), paths.at(i));
        // The single query item is a positive number under "t". Together with the two headers it
        // keeps a cache from answering with an old manifest or an old signature.
        QCOMPARE(request.query().queryItems().size(), 1);
        QVERIFY(request.query().queryItemValue(QStringLiteral("t")).toLongLong() > 0);
        QCOMPARE(request.header("Cache-Control"), QByteArray("no-cache"));
        QCOMPARE(request.header("Pragma"), QByteArray("no-cache"));
    }
}

// The build under test is 39, as the expected notice says, so 40 is newer and 38 is older. In both
// rows the manifest's digest is that of the launcher already in place.
void TestAppUpdater::installedDigestIsNotOffered_data()
{
    QTest::addColumn<qint64>("build");
    QTest::addColumn<bool>("notice");
    QTest::newRow("newer build: the launcher is new, the program old") << qint64(40) << true;
    QTest::newRow("older build") << qint64(38) << false;
}

void TestAppUpdater::installedDigestIsNotOffered()
{
    QFETCH(qint64, build);
    QFETCH(bool, notice);
    Installation installation;
    // The digest is sent in upper case, while the updater's own may be in lower case: the
    // comparison must not depend on it.
    const QJsonObject manifest{{QStringLiteral("version"), QStringLiteral("1.4.0")}, {QStringLiteral("build"), build},
        {QStringLiteral("sha256"), sha256("old launcher").toUpper()}};
    serveSigned(m_server, QJsonDocument(manifest).toJson());
    AppUpdater updater(m_server.origin());
    // An equal digest means there is nothing to download, whatever the build number says. The
    // number only decides whether the user gets the notice.
    QCOMPARE(QCoro::waitFor(updater.check()), std::nullopt);
    QCOMPARE(updater.phase(), UpdatePhase::UpToDate);
    // On Linux the notice names the Linux launcher and its folder, nothing of Windows.
    const QString launcher = QString::fromUtf8(BuildConfig::launcherFile);
    QVERIFY(!launcher.endsWith(QLatin1String(".exe")));
    // The one arg() call fills both places marked %1, so the launcher's name appears twice in the
    // notice.
    const std::optional<QString> expected = notice
        ? std::optional<QString>(QStringLiteral(
            "File già aggiornato (build UI 39, sito 40). Se la versione in Impostazioni è diversa, elimina "
            "la cartella app accanto a %1 e riavvia da %1.")
                                     .arg(launcher))
        : std::nullopt;
    QCOMPARE(updater.message(), expected);
}

// Two rows fail by the status and one by the content: there the version is a number, and the
// message has to name the field and the type that was found.
void TestAppUpdater::checkFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing manifest") << 404 << QByteArray("{}") << "Manifest non disponibile (404)";
    QTest::newRow("server error") << 503 << QByteArray("{}") << "Manifest non disponibile (503)";
    QTest::newRow("wrong type") << 200 << QByteArray(R"({"version":14})")
                                << "manifest: \"version\" is a number, not a text";
}

void TestAppUpdater::checkFailures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    Installation installation;
    // A body sent with 200 gets a valid signature, so that the failure comes from its content and
    // not from the signature check.
    if (status == 200)
        serveSigned(m_server, body);
    else
        m_server.enqueue(ScriptedResponse::json(status, body));
    AppUpdater updater(m_server.origin());
    QCOMPARE(QCoro::waitFor(updater.check()), std::nullopt);
    QCOMPARE(updater.phase(), UpdatePhase::Error);
    QCOMPARE(updater.message(), message);
}

// A blank before the key or a line break after it does no harm, but a key that is absent,
// unreadable, cut short or of another kind counts as no key at all. The cut one keeps 40 base64
// characters, which is 30 bytes.
void TestAppUpdater::signatureKeys_data()
{
    QTest::addColumn<QByteArray>("publicKey");
    QTest::addColumn<bool>("verifies");
    QTest::newRow("the build's key") << QByteArray(BuildConfig::updatePublicKey) << true;
    QTest::newRow("the build's key with blanks around")
        << QByteArray(" ") + BuildConfig::updatePublicKey + QByteArray("\n") << true;
    QTest::newRow("no key") << QByteArray() << false;
    QTest::newRow("not base64") << QByteArray("not a key!") << false;
    QTest::newRow("the build's key cut short") << QByteArray(BuildConfig::updatePublicKey).left(40) << false;
    // Public keys of other kinds, made with openssl for this table.
    QTest::newRow("an EC P-256 key") << QByteArray(
        "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEtHcyH/paRhO9NMNE9dEkaJ3E4k6ZNDyQ14acwp"
        "ZTCkxckM/V2QJGzRoye7LBsHNG38331FkCQnDiTAtzxCXGDw==")
                                     << false;
    QTest::newRow("an Ed448 key") << QByteArray("MEMwBQYDK2VxAzoA4f4UkoVnL9dgkktSl8kVKB/GVBR/cDmOaJsK/wtbPjL40BNwPMfCE"
                                                "ZQFScggXoywtH4uUswU+IQA")
                                  << false;
}

void TestAppUpdater::signatureKeys()
{
    QFETCH(QByteArray, publicKey);
    QFETCH(bool, verifies);
    const QByteArray manifest = R"({"version":"1.4.0","build":40})";
    const ManifestSignature signature(publicKey);
    // A key that cannot be used shows at once in hasKey(), and then even a proper signature does
    // not verify.
    QCOMPARE(signature.hasKey(), verifies);
    QCOMPARE(signature.verifies(manifest, UpdateSigning::byThisBuildsKey(manifest)), verifies);
    // Holds in every row: with a good key because the signer is another, with a bad key because
    // nothing verifies.
    QVERIFY(!signature.verifies(manifest, UpdateSigning::byAnotherKey(manifest)));
}

// Each row breaks one thing in an otherwise valid pair of manifest and signature. All but the last
// must end in the same message, which does not tell the user which part was wrong.
void TestAppUpdater::manifestWithoutAValidSignatureOffersNothing_data()
{
    QTest::addColumn<QByteArray>("served");
    QTest::addColumn<int>("signatureStatus");
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QString>("message");
    const QByteArray manifest = R"({"version":"1.4.0","build":40,"sha256":"00ff","size":5})";
    // Differs from the signed manifest only in two digits of the digest.
    const QByteArray edited = R"({"version":"1.4.0","build":40,"sha256":"11ff","size":5})";
    const QString invalid = QStringLiteral("Firma del manifest non valida");
    const QByteArray good = UpdateSigning::byThisBuildsKey(manifest);
    QTest::newRow("unsigned: no signature beside it") << manifest << 404 << QByteArray() << invalid;
    QTest::newRow("signed by another key") << manifest << 200 << UpdateSigning::byAnotherKey(manifest) << invalid;
    QTest::newRow("edited after signing") << edited << 200 << good << invalid;
    // The added blank leaves the JSON's meaning as it was, so this row shows that the signature
    // covers the bytes as they were sent and not the parsed values.
    QTest::newRow("a byte added after signing") << manifest + ' ' << 200 << good << invalid;
    QTest::newRow("empty signature") << manifest << 200 << QByteArray() << invalid;
    QTest::newRow("not base64") << manifest << 200 << QByteArray("not a signature!") << invalid;
    QTest::newRow("signature cut short") << manifest << 200 << good.left(40) << invalid;
    // The signature itself is right here, but it comes with status 500 and must not be used.
    QTest::newRow("signature in an error answer") << manifest << 500 << good << invalid;
    // A valid signature does not lift the rule for the download address: plain http to another
    // host is refused even when the manifest is signed.
    const QByteArray plainDownload = R"({"version":"1.4.0","build":40,"url":"http://updates.example/v","sha256":"00"})";
    QTest::newRow("signed, but the download is plain http elsewhere")
        << plainDownload << 200 << UpdateSigning::byThisBuildsKey(plainDownload)
        << QStringLiteral("Download non sicuro: serve HTTPS");
}

void TestAppUpdater::manifestWithoutAValidSignatureOffersNothing()
{
    QFETCH(QByteArray, served);
    QFETCH(int, signatureStatus);
    QFETCH(QByteArray, signature);
    QFETCH(QString, message);
    Installation installation;
    m_server.enqueue(ScriptedResponse::json(200, served));
    m_server.enqueue(ScriptedResponse::text(signatureStatus, signature));
    AppUpdater updater(m_server.origin());
    QCOMPARE(QCoro::waitFor(updater.check()), std::nullopt);
    QCOMPARE(updater.phase(), UpdatePhase::Error);
    QCOMPARE(updater.message(), message);
    // The signature is asked for in every row, and no row goes on to a download.
    QCOMPARE(m_server.requests().size(), 2);
}

// The third row shows that redirects are not refused as such: what counts is whether the target
// has the same origin.
void TestAppUpdater::manifestRequestsStayOnTheOrigin_data()
{
    QTest::addColumn<bool>("redirectManifest");
    QTest::addColumn<bool>("toTheSameOrigin");
    QTest::addColumn<bool>("offered");
    QTest::newRow("manifest redirected to another origin") << true << false << false;
    QTest::newRow("signature redirected to another origin") << false << false << false;
    QTest::newRow("manifest redirected within the origin") << true << true << true;
}

void TestAppUpdater::manifestRequestsStayOnTheOrigin()
{
    QFETCH(bool, redirectManifest);
    QFETCH(bool, toTheSameOrigin);
    QFETCH(bool, offered);
    Installation installation;
    // Another port is another origin, and it serves a properly signed manifest.
    TestHttpServer elsewhere;
    QVERIFY(elsewhere.start());
    const QByteArray manifest = R"({"version":"1.4.0","build":40,"sha256":"00ff","size":5})";
    // Both answers of the other server are valid, so if a redirect were followed to it, the
    // release would be offered and the test would fail.
    serveSigned(elsewhere, manifest);
    ScriptedResponse redirect = ScriptedResponse::text(302, QByteArray());
    const QString target = (toTheSameOrigin ? m_server.origin() : elsewhere.origin()) + QStringLiteral("/moved");
    redirect.headers.append({"Location", target.toUtf8()});
    // The redirect takes the place of either the manifest or the signature. Within the origin the
    // updater asks this server again at "/moved", so the queue then holds the redirect, the
    // manifest and the signature, in that order.
    if (redirectManifest) {
        m_server.enqueue(redirect);
        if (toTheSameOrigin)
            serveSigned(m_server, manifest);
    } else {
        m_server.enqueue(ScriptedResponse::json(200, manifest));
        m_server.enqueue(redirect);
    }
    AppUpdater updater(m_server.origin());
    const std::optional<UpdateInfo> found = QCoro::waitFor(updater.check());
    QCOMPARE(found.has_value(), offered);
    QCOMPARE(updater.phase(), offered ? UpdatePhase::Available : UpdatePhase::Error);
    QCOMPARE(updater.message().has_value(), !offered);
    // The result alone would not be enough: the other server must not even have been contacted.
    QVERIFY(elsewhere.requests().isEmpty());
}

// In the first two rows %1 stands for the test server's port, filled in when the test runs because
// it is not known here.
void TestAppUpdater::refusedOriginIsNotAsked_data()
{
    QTest::addColumn<QString>("origin");
    // Either would reach the test server if it were used.
    QTest::newRow("a user before the host") << QStringLiteral("http://listener@127.0.0.1:%1");
    QTest::newRow("a path after the host") << QStringLiteral("http://127.0.0.1:%1/api");
    QTest::newRow("empty: refused at start") << QString();
}

void TestAppUpdater::refusedOriginIsNotAsked()
{
    QFETCH(QString, origin);
    Installation installation;
    // The empty origin has no %1 to fill, and arg() would print a warning about it.
    const QString address = origin.isEmpty() ? origin : origin.arg(m_server.port());
    AppUpdater updater(address);
    QCOMPARE(QCoro::waitFor(updater.check()), std::nullopt);
    QCOMPARE(updater.phase(), UpdatePhase::Error);
    QCOMPARE(updater.message(), QStringLiteral("Manifest non disponibile (origine del servizio rifiutata)"));
    // The origin is refused before any request, so not even the manifest is asked for.
    QVERIFY(m_server.requests().isEmpty());
}

// Takes an update the whole way: the manifest, its signature, the download and the swap, with what
// check() returned passed on unchanged to downloadAndApply().
void TestAppUpdater::signedManifestInstallsItsLauncher()
{
    Installation installation;
    const QByteArray launcher = bytes(2 * 1024 * 1024, 'e');
    // The address leads away from the default place of the launcher, so the last request shows
    // that the manifest's own address was used.
    const QJsonObject fields{{QStringLiteral("version"), QStringLiteral("1.4.0")}, {QStringLiteral("build"), 40},
        {QStringLiteral("url"), m_server.origin() + QStringLiteral("/files/signed")},
        {QStringLiteral("sha256"), sha256(launcher)}, {QStringLiteral("size"), launcher.size()}};
    serveSigned(m_server, QJsonDocument(fields).toJson());
    m_server.enqueue(ScriptedResponse::text(200, launcher, "application/octet-stream"));
    AppUpdater updater(m_server.origin());
    const std::optional<UpdateInfo> found = QCoro::waitFor(updater.check());
    QVERIFY(found);
    QCOMPARE(updater.phase(), UpdatePhase::Available);
    // An empty callback: a caller need not follow the progress.
    AppUpdater::ProgressCallback none;
    QVERIFY(QCoro::waitFor(updater.downloadAndApply(*found, none)));
    QCOMPARE(updater.phase(), UpdatePhase::Ready);
    QCOMPARE(readAll(installation.launcher()), launcher);
    // The manifest, the signature and the file, one request each.
    QCOMPARE(m_server.requests().size(), 3);
    QCOMPARE(m_server.requests().last().path(), QStringLiteral("/files/signed"));
}

// The first two addresses are refused as they stand; the third becomes known only from the
// server's answer. Other tests download from the test server over plain http and succeed, so here
// it is the other host that makes the address unacceptable.
void TestAppUpdater::insecureDownloads_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("redirectTo");
    QTest::newRow("plain http to another host")
        << QStringLiteral("http://updates.example/vellora-launcher") << QString();
    QTest::newRow("another scheme") << QStringLiteral("ftp://127.0.0.1/vellora-launcher") << QString();
    QTest::newRow("redirected to plain http elsewhere")
        << QString() << QStringLiteral("http://updates.example/vellora-launcher");
}

void TestAppUpdater::insecureDownloads()
{
    QFETCH(QString, url);
    QFETCH(QString, redirectTo);
    Installation installation;
    const QByteArray launcher = bytes(2 * 1024 * 1024, 'h');
    // Only the redirect is queued, since no row may get as far as the file.
    if (!redirectTo.isEmpty()) {
        ScriptedResponse redirect = ScriptedResponse::text(302, QByteArray());
        redirect.headers.append({"Location", redirectTo.toUtf8()});
        m_server.enqueue(redirect);
    }
    AppUpdater updater(m_server.origin());
    const UpdateInfo info({.version = QStringLiteral("1.4.0"),
        .build = 40,
        .url = url.isEmpty() ? m_server.origin() + QStringLiteral("/files/new") : url,
        .sha256 = sha256(launcher)});
    AppUpdater::ProgressCallback none;
    QVERIFY(!QCoro::waitFor(updater.downloadAndApply(info, none)));
    QCOMPARE(updater.phase(), UpdatePhase::Error);
    QCOMPARE(updater.message(), QStringLiteral("Download non sicuro: serve HTTPS"));
    // A bad address in the manifest costs no request; with the redirect there is one, to the first
    // address, and none after it.
    QCOMPARE(m_server.requests().size(), redirectTo.isEmpty() ? 0 : 1);
    // A refused download leaves nothing behind and does not touch the launcher.
    QVERIFY(!QFile::exists(installation.pending()));
    QCOMPARE(readAll(installation.launcher()), QByteArray("old launcher"));
}

void TestAppUpdater::downloadInstallsTheLauncher()
{
    Installation installation;
    // 2 MiB is enough to pass the lower limit on the size, which 900000 bytes in
    // refusedDownloads() do not.
    const QByteArray launcher = bytes(2 * 1024 * 1024, 'n');
    ScriptedResponse file = ScriptedResponse::text(200, launcher, "application/octet-stream");
    m_server.enqueue(file);
    AppUpdater updater(m_server.origin());
    Progress progress;
    AppUpdater::ProgressCallback onProgress = [&progress](double fraction) { progress.append(fraction); };
    // The address comes with a query of its own, to see what the updater makes of it.
    const UpdateInfo info({.version = QStringLiteral("1.4.0"),
        .build = 40,
        .url = m_server.origin() + QStringLiteral("/files/new?from=manifest"),
        .sha256 = sha256(launcher)});
    QVERIFY(QCoro::waitFor(updater.downloadAndApply(info, onProgress)));

    QCOMPARE(updater.phase(), UpdatePhase::Ready);
    QCOMPARE(updater.progress(), 1.0);
    QCOMPARE(readAll(installation.launcher()), launcher);
    // The downloaded file has to become executable, or the launcher could not be started after the
    // swap.
    QVERIFY(QFile::permissions(installation.launcher()) & QFile::ExeOwner);
    // Neither the download's temporary name nor the backup of the old launcher may remain after a
    // successful swap.
    QVERIFY(!QFile::exists(installation.pending()));
    QVERIFY(!QFile::exists(installation.launcher() + QStringLiteral(".bak")));
    // The marker goes with the old launcher, so the application folder no longer counts as
    // matching it.
    QVERIFY(!QFile::exists(installation.marker()));
    // More than three values means that steps were reported on the way and not just the start and
    // the end.
    QVERIFY(progress.size() > 3);
    QCOMPARE(progress.first(), 0.0);
    QCOMPARE(progress.last(), 1.0);
    // Equal values in a row are allowed, but the progress must not go back.
    QVERIFY(std::is_sorted(progress.begin(), progress.end()));

    const RecordedRequest& request = m_server.requests().first();
    QCOMPARE(request.path(), QStringLiteral("/files/new"));
    // The query from the manifest is gone and "t" alone is left: "/files/new?from=manifest" is
    // asked for as "/files/new" with a "t".
    QCOMPARE(request.query().queryItems().size(), 1);
    QVERIFY(request.query().hasQueryItem(QStringLiteral("t")));
    QCOMPARE(request.header("Cache-Control"), QByteArray("no-cache"));
}

// Each row has a single cause except the third, which has two, and its message fixes the order:
// the digest is checked before the size. Where the size is to blame the digest is right, so
// nothing else can explain the refusal.
void TestAppUpdater::refusedDownloads_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("digest");
    QTest::addColumn<QString>("message");
    QTest::newRow("too small, right digest") << 200 << qint64(900000) << true << "File scaricato troppo piccolo";
    QTest::newRow("no digest in the manifest") << 200 << qint64(2 * 1024 * 1024) << false << "Hash SHA-256 non valido";
    QTest::newRow("small and no digest: the digest is checked first")
        << 200 << qint64(900000) << false << "Hash SHA-256 non valido";
    QTest::newRow("missing file") << 404 << qint64(2 * 1024 * 1024) << true << "Download fallito (404)";
}

void TestAppUpdater::refusedDownloads()
{
    QFETCH(int, status);
    QFETCH(qint64, size);
    QFETCH(bool, digest);
    QFETCH(QString, message);
    Installation installation;
    const QByteArray launcher = bytes(size, 's');
    m_server.enqueue(ScriptedResponse::text(status, launcher, "application/octet-stream"));
    AppUpdater updater(m_server.origin());
    const UpdateInfo info({.version = QStringLiteral("1.4.0"),
        .build = 40,
        .url = m_server.origin() + QStringLiteral("/files/new"),
        .sha256 = digest ? sha256(launcher) : QString()});
    AppUpdater::ProgressCallback none;
    QVERIFY(!QCoro::waitFor(updater.downloadAndApply(info, none)));
    QCOMPARE(updater.phase(), UpdatePhase::Error);
    QCOMPARE(updater.message(), message);
    // All three checks say that the installation is as it was: no download left over, the old
    // launcher in place, and the marker still there, unlike after an update that was applied.
    QVERIFY(!QFile::exists(installation.pending()));
    QCOMPARE(readAll(installation.launcher()), QByteArray("old launcher"));
    QVERIFY(QFile::exists(installation.marker()));
}

// The limit has to hold with and without an announced length. Without one, the updater can only
// notice the excess by counting what arrives.
void TestAppUpdater::oversizedAnswers_data()
{
    QTest::addColumn<bool>("manifest");
    QTest::addColumn<bool>("withoutLength");
    QTest::addColumn<QString>("message");
    const QString manifestRefused
        = QStringLiteral("the answer is larger than %1 bytes").arg(AnswerLimits::updateManifest);
    QTest::newRow("manifest, length announced") << true << false << manifestRefused;
    QTest::newRow("manifest, no length") << true << true << manifestRefused;
    QTest::newRow("package, length announced")
        << false << false << QStringLiteral("Download fallito: file più grande di 256 MB");
}

void TestAppUpdater::oversizedAnswers()
{
    QFETCH(bool, manifest);
    QFETCH(bool, withoutLength);
    QFETCH(QString, message);
    Installation installation;
    ScriptedResponse huge
        = ScriptedResponse::text(200, QByteArray(), manifest ? "application/json" : "application/octet-stream");
    // The manifest is far over its limit. The package is over by a single byte, the smallest size
    // that must be refused.
    huge.fillerSize = manifest ? 100 * AnswerLimits::MiB : AnswerLimits::updatePackage + 1;
    huge.withoutLength = withoutLength;
    m_server.enqueue(huge);
    // The server is shared with the other tests, so the count is compared with its value before
    // this one and not with zero.
    const int closedBefore = m_server.closedEarly();
    AppUpdater updater(m_server.origin());
    if (manifest) {
        QCOMPARE(QCoro::waitFor(updater.check()), std::nullopt);
    } else {
        // The digest is not that of the file, but the message must speak of the size: the transfer
        // stops before there is a whole file to check.
        const UpdateInfo info({.version = QStringLiteral("1.4.0"),
            .build = 40,
            .url = m_server.origin() + QStringLiteral("/files/new"),
            .sha256 = QStringLiteral("00")});
        AppUpdater::ProgressCallback none;
        QVERIFY(!QCoro::waitFor(updater.downloadAndApply(info, none)));
        QVERIFY(!QFile::exists(installation.pending()));
        QCOMPARE(readAll(installation.launcher()), QByteArray("old launcher"));
    }
    QCOMPARE(updater.phase(), UpdatePhase::Error);
    QCOMPARE(updater.message(), message);
    // The transfer was given up, not read to its end.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.closedEarly(), closedBefore + 1, 10000);
}

// A fraction needs a total, which comes from the length header or, without it, from the size in
// the manifest. The size in the second row is exactly that of the file the test sends.
void TestAppUpdater::progressNeedsAKnownLength_data()
{
    QTest::addColumn<bool>("contentLength");
    QTest::addColumn<qint64>("manifestSize");
    QTest::addColumn<bool>("between");
    const qint64 size = 2 * 1024 * 1024;
    QTest::newRow("content length") << true << qint64(0) << true;
    QTest::newRow("manifest size only") << false << size << true;
    QTest::newRow("neither") << false << qint64(0) << false;
}

void TestAppUpdater::progressNeedsAKnownLength()
{
    QFETCH(bool, contentLength);
    QFETCH(qint64, manifestSize);
    QFETCH(bool, between);
    Installation installation;
    const QByteArray launcher = bytes(2 * 1024 * 1024, 'p');
    ScriptedResponse file = ScriptedResponse::text(200, launcher, "application/octet-stream");
    file.withoutLength = !contentLength;
    m_server.enqueue(file);
    AppUpdater updater(m_server.origin());
    Progress progress;
    AppUpdater::ProgressCallback onProgress = [&progress](double fraction) { progress.append(fraction); };
    const UpdateInfo info({.version = QStringLiteral("1.4.0"),
        .build = 40,
        .url = m_server.origin() + QStringLiteral("/files/new"),
        .sha256 = sha256(launcher),
        .size = manifestSize});
    QVERIFY(QCoro::waitFor(updater.downloadAndApply(info, onProgress)));
    QCOMPARE(readAll(installation.launcher()), launcher);
    // The ends do not count, as 0 and 1 are reported in every row; only a value strictly between
    // them shows that a total was known.
    const bool anyBetween = std::any_of(progress.begin(), progress.end(), [](double f) { return f > 0 && f < 1; });
    QCOMPARE(anyBetween, between);
    // Without a total the callback still hears of the start and the end, with nothing in between.
    QCOMPARE(progress.first(), 0.0);
    QCOMPARE(progress.last(), 1.0);
}

// The downloaded file equals the launcher in place. The update still counts as done: the phase is
// Ready and the progress ends at 1, the launcher keeps its bytes, and the download and the marker
// are gone.
void TestAppUpdater::sameReleaseOnlyClearsTheMarker()
{
    const QByteArray launcher = bytes(2 * 1024 * 1024, 'm');
    Installation installation(launcher);
    m_server.enqueue(ScriptedResponse::text(200, launcher, "application/octet-stream"));
    AppUpdater updater(m_server.origin());
    Progress progress;
    AppUpdater::ProgressCallback onProgress = [&progress](double fraction) { progress.append(fraction); };
    const UpdateInfo info(
        {.build = 40, .url = m_server.origin() + QStringLiteral("/files/new"), .sha256 = sha256(launcher)});
    QVERIFY(QCoro::waitFor(updater.downloadAndApply(info, onProgress)));
    QCOMPARE(updater.phase(), UpdatePhase::Ready);
    QCOMPARE(progress.last(), 1.0);
    QCOMPARE(readAll(installation.launcher()), launcher);
    QVERIFY(!QFile::exists(installation.pending()));
    QVERIFY(!QFile::exists(installation.marker()));
}

// The folder is empty, so no launcher can be found. There is no Installation here to remove the
// variable afterwards; init() does it before the next test.
void TestAppUpdater::noLauncherNoDownload()
{
    QTemporaryDir elsewhere;
    qputenv("VELLORA_INSTALL_DIR", elsewhere.path().toUtf8());
    AppUpdater updater(m_server.origin());
    AppUpdater::ProgressCallback none;
    const UpdateInfo info({.build = 40, .url = m_server.origin() + QStringLiteral("/files/new"), .sha256 = "ab"});
    QVERIFY(!QCoro::waitFor(updater.downloadAndApply(info, none)));
    QCOMPARE(updater.phase(), UpdatePhase::Error);
    QCOMPARE(updater.message(),
        QStringLiteral("Aggiornamento disponibile solo dall'app avviata con ")
            + QString::fromUtf8(BuildConfig::launcherFile));
    QVERIFY(!updater.message().value_or(QString()).contains(QLatin1String(".exe")));
    // The launcher is looked for before the network is used, so a copy that cannot be updated does
    // not download for nothing.
    QVERIFY(m_server.requests().isEmpty());
}

// Calls the swap directly with a download that does not exist. A failure must leave the user with
// a working launcher under its usual name, and no backup beside it.
void TestAppUpdater::failedSwapPutsTheOldLauncherBack()
{
    Installation installation;
    // Nothing to move in: both the rename and the copy of the download fail.
    const Status swapped = LauncherFiles::replaceLauncher(installation.pending(), installation.launcher());
    QVERIFY(!swapped);
    QVERIFY(swapped.error().startsWith(QStringLiteral("cannot install ")));
    QCOMPARE(readAll(installation.launcher()), QByteArray("old launcher"));
    QVERIFY(!QFile::exists(installation.launcher() + QStringLiteral(".bak")));
}

// The paths are relative to the test's temporary folder, and an empty text means that nothing is
// found. Each row gives the folder the program seems to run in, the variables that are set, and
// the three answers expected.
void TestAppUpdater::installLocation_data()
{
    QTest::addColumn<QString>("runningIn");
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QString>("app");
    const QString launcher = InstallLocation::launcherFileName();
    QTest::newRow("running next to the launcher") << "home" << QStringList() << "home"
                                                  << "home/" + launcher << "home/app";
    QTest::newRow("running in the app folder") << "home/app" << QStringList() << "home"
                                               << "home/" + launcher << "home/app";
    // A folder with neither a launcher nor an application folder around it gives no location at
    // all.
    QTest::newRow("running elsewhere") << "other" << QStringList() << ""
                                       << ""
                                       << "";
    // The program runs in a complete installation, yet all three answers come from the variables.
    QTest::newRow("variables win") << "home"
                                   << QStringList{"VELLORA_HOME=other", "VELLORA_EXE=other/run", "VELLORA_APP=other"}
                                   << "other"
                                   << "other/run"
                                   << "other";
    // Two variables name paths that do not exist and one holds only blanks. All are passed over,
    // and the answers are those of the first row.
    QTest::newRow("variables naming nothing are ignored")
        << "home" << QStringList{"VELLORA_HOME=missing", "VELLORA_EXE=missing/x", "VELLORA_APP=  "} << "home"
        << "home/" + launcher << "home/app";
}

void TestAppUpdater::installLocation()
{
    QFETCH(QString, runningIn);
    QFETCH(QStringList, variables);
    QFETCH(QString, home);
    QFETCH(QString, exe);
    QFETCH(QString, app);
    QTemporaryDir root;
    // Creates "home" on the way to "home/app". The folder "other" gets a file that can be named as
    // launcher, but under a different name, so it is not found without the variable.
    QDir(root.path()).mkpath(QStringLiteral("home/app"));
    QDir(root.path()).mkpath(QStringLiteral("other"));
    write(root.filePath(QStringLiteral("home/") + InstallLocation::launcherFileName()), "launcher");
    write(root.filePath(QStringLiteral("other/run")), "launcher");
    qputenv("VELLORA_INSTALL_DIR", root.filePath(runningIn).toUtf8());
    // "VELLORA_HOME=other" is split at the sign into the name and the value, and the value becomes
    // a path in the temporary folder. A blank value is set as it is, because joined to the folder
    // it would no longer be blank.
    for (const QString& variable : variables) {
        const QString value = variable.section(QLatin1Char('='), 1);
        qputenv(variable.section(QLatin1Char('='), 0, 0).toUtf8(),
            (value.trimmed().isEmpty() ? value : root.filePath(value)).toUtf8());
    }
    const auto expected = [&root](const QString& relative) {
        return relative.isEmpty() ? std::nullopt : std::optional<QString>(root.filePath(relative));
    };
    QCOMPARE(InstallLocation::launcherHomeDir(), expected(home));
    QCOMPARE(InstallLocation::launcherExeFile(), expected(exe));
    QCOMPARE(InstallLocation::appInstallDir(), expected(app));
}

void TestAppUpdater::relaunchWritesTheScript()
{
    Installation installation;
    RecordingProcess process;
    AppUpdater updater(m_server.origin());
    // Has to come before relaunch(), so that the start and the exit are recorded and the test
    // process goes on.
    updater.setProcessControl(&process);
    QVERIFY(updater.relaunch());

    // Exactly one exit, with code 0, after one start.
    QCOMPARE(process.exits, QList<int>{0});
    QCOMPARE(process.started.size(), 1);
    const QStringList& started = process.started.first();
    QCOMPARE(started.at(0), RelaunchScript::interpreter());
    QCOMPARE(started.at(1), QDir::tempPath());
    // The script's path is the last argument. The rest of the command is then compared with what
    // RelaunchScript gives for that path.
    const QString script = started.last();
    QCOMPARE(started.mid(2), RelaunchScript::interpreterArguments(script));
    // The name carries the process id: for process 4321 it begins with "vellora-relaunch-4321-".
    QVERIFY(QFileInfo(script).fileName().startsWith(
        QStringLiteral("vellora-relaunch-%1-").arg(QCoreApplication::applicationPid())));
    // Other users may neither read nor change the script, and the group may not change it, because
    // it is run with the rights of this user.
    QCOMPARE(QFile::permissions(script) & (QFile::ReadOther | QFile::WriteOther | QFile::WriteGroup), 0);
    QCOMPARE(QString::fromUtf8(readAll(script)),
        RelaunchScript::forThisPlatform(installation.launcher(), installation.home()));
    // The recorded start runs nothing, so the script is still there and the test has to remove it.
    QVERIFY(QFile::remove(script));
}

// When the script cannot be started, the program must not exit, or the user would be left with
// nothing running. The error returned is also the updater's message.
void TestAppUpdater::relaunchThatCannotStartKeepsRunning()
{
    Installation installation;
    RecordingProcess process;
    process.canStart = false;
    AppUpdater updater(m_server.origin());
    updater.setProcessControl(&process);
    const Status relaunched = updater.relaunch();
    QVERIFY(!relaunched);
    QCOMPARE(updater.message(), relaunched.error());
    QVERIFY(process.exits.isEmpty());
    // The failed attempt was recorded, so its last argument still tells where the script was; the
    // updater has to have deleted it.
    QVERIFY(!QFile::exists(process.started.first().last()));
}

// Needs no display: a core application is enough for the event loop that the network and the
// coroutines wait on.
QTEST_GUILESS_MAIN(TestAppUpdater)
#include "tst_app_updater.moc"
