/*
 * Finds a newer launcher at the service, downloads it, puts it in place and restarts through it.
 * check() fetches the manifest and its signature and offers an update by comparing digests;
 * downloadAndApply() takes that offer, writes a pending file in the launcher's home folder,
 * verifies it and installs it; relaunch() is a separate last step that ends the process. Phase,
 * message and progress are the state they share, announced by statusChanged(). The coroutines test
 * a QPointer to the updater after their waits, because it may be destroyed meanwhile.
 */
#include "services/updater/app_updater.h"

#include "build_config.h"
#include "models/transport_rules.h"
#include "services/api/answer_limits.h"
#include "services/api/bounded_answer.h"
#include "services/api/network_access.h"
#include "services/desktop/process_control.h"
#include "services/updater/install_location.h"
#include "services/updater/launcher_files.h"
#include "services/updater/relaunch_script.h"
#include "util/log_categories.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrlQuery>

#include <QCoroNetworkReply>

#include <algorithm>
#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {

// The first limit covers a whole small answer, the second only the wait for the headers of the
// download.
constexpr auto manifestTimeLimit = 15s;
constexpr auto downloadHeadTimeLimit = 300s;

// A reply may only be deleted once its signals are done; the coroutine resumes inside `finished`.
// The query "t" = now in milliseconds, so that no cache on the way answers.
QUrl uncached(QUrl url)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("t"), QString::number(QDateTime::currentMSecsSinceEpoch()));
    url.setQuery(query);
    return url;
}

QString timedOut(std::chrono::seconds limit)
{
    return QStringLiteral("TimeoutException: no answer within %1 s").arg(limit.count());
}

// The HTTP status, or the transfer's own failure when no usable answer came.
Result<int> statusOf(QNetworkReply& reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Errors from ContentAccessDenied on are Qt's names for HTTP statuses: the server answered.
    const bool answered = status.isValid()
        && (reply.error() == QNetworkReply::NoError || reply.error() >= QNetworkReply::ContentAccessDenied);
    // A 404 is returned as a status for the caller to judge; a connection lost after a 200 head is
    // a failure, although a status had arrived.
    if (!answered)
        return Result<int>::failure(reply.errorString());
    return status.toInt();
}

struct Fetched {
    int status = 0;
    QByteArray body;
};

// A small answer of the service: the manifest or its signature. Redirects stay on the service's
// origin; elsewhere the request fails.
QCoro::Task<Result<Fetched>> fetchSmall(QUrl url, qint64 sizeLimit)
{
    QNetworkRequest request(url);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    ReplyPtr reply(sharedNetworkAccess()->get(request));
    auto* answer = new BoundedAnswer(reply.get(), sizeLimit);
    // The reply belongs to a shared client and may be deleted during the wait; the QPointer shows
    // it where the owning pointer cannot.
    const QPointer<QNetworkReply> alive(reply.get());
    auto waiter = qCoro(reply.get());
    const bool finished = co_await waiter.waitForFinished(manifestTimeLimit);
    if (!alive) {
        (void)reply.release();
        co_return Result<Fetched>::failure(QStringLiteral("the HTTP client was shut down"));
    }
    if (!finished) {
        abandonReply(reply.get());
        co_return Result<Fetched>::failure(timedOut(manifestTimeLimit));
    }
    // Asked before statusOf(), so that an oversized answer is reported with its own message.
    if (answer->exceeded())
        co_return Result<Fetched>::failure(answer->exceededMessage());
    const Result<int> status = statusOf(*reply);
    if (!status)
        co_return Result<Fetched>::failure(status.error());
    // Any status the server answered with counts as success here, so callers must test for 200
    // themselves.
    co_return Fetched{*status, answer->takeBody()};
}

// Shared by the check of the manifest's address, the check before the download and the refusal of
// a redirect.
const QString insecureDownload = QStringLiteral("Download non sicuro: serve HTTPS");

// Where the launcher unpacks the application, as the listener finds it.
QString applicationFolderHint()
{
#ifdef Q_OS_WIN
    return QStringLiteral("%LocalAppData%\\Vellora\\app");
#else
    return QStringLiteral("la cartella app accanto a ") + InstallLocation::launcherFileName();
#endif
}

QString alreadyUpdatedNotice(const UpdateInfo& info)
{
    // The last arg() fills %3 and %4 in one pass, so the percent signs inside the folder hint are
    // not searched for markers.
    return QStringLiteral("File già aggiornato (build UI %1, sito %2). Se la versione in Impostazioni è diversa, "
                          "elimina %3 e riavvia da %4.")
        .arg(RunningRelease::build())
        .arg(info.build())
        .arg(applicationFolderHint(), InstallLocation::launcherFileName());
}

} // namespace

AppUpdater::AppUpdater(QString origin, QObject* parent)
    : QObject(parent)
    , m_origin(std::move(origin))
    , m_process(&ProcessControl::forThisProcess())
    , m_signature(ManifestSignature::ofThisBuild())
{
}

// Phase, message and progress change together before the one signal, so a listener reads values
// that belong to each other. Passing no message clears the previous one.
void AppUpdater::setStatus(UpdatePhase phase, std::optional<QString> message, double progress)
{
    m_phase = phase;
    m_message = std::move(message);
    m_progress = std::clamp(progress, 0.0, 1.0);
    emit statusChanged();
}

void AppUpdater::setProgress(double progress)
{
    m_progress = std::clamp(progress, 0.0, 1.0);
    emit statusChanged();
}

void AppUpdater::fail(const QString& message)
{
    qCWarning(lcUpdater).noquote() << "update failed:" << message;
    // Keeps the progress where it stood when the failure came.
    setStatus(UpdatePhase::Error, message, m_progress);
}

QString AppUpdater::manifestAddress() const
{
    QString base = m_origin;
    // An origin with a closing slash and one without it give the same address.
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QString::fromUtf8(BuildConfig::updatePath) + QStringLiteral("/latest.json");
}

QUrl AppUpdater::manifestUri() const
{
    return uncached(QUrl(manifestAddress()));
}

QUrl AppUpdater::signatureUri() const
{
    // The suffix goes on before uncached() adds its query; added afterwards it would end up in the
    // query and not in the file name.
    return uncached(QUrl(manifestAddress() + QStringLiteral(".sig")));
}

QCoro::Task<std::optional<UpdateInfo>> AppUpdater::check()
{
    QPointer<AppUpdater> self(this);
    setStatus(UpdatePhase::Checking, std::nullopt, 0);

    // Decided before any request is made, so a refused origin is not contacted.
    if (TransportRules::originRefusal(m_origin)) {
        fail(QStringLiteral("Manifest non disponibile (origine del servizio rifiutata)"));
        co_return std::nullopt;
    }
    const Result<Fetched> manifest = co_await fetchSmall(manifestUri(), AnswerLimits::updateManifest);
    if (!self)
        co_return std::nullopt;
    if (!manifest) {
        fail(manifest.error());
        co_return std::nullopt;
    }
    if (manifest->status != 200) {
        fail(QStringLiteral("Manifest non disponibile (%1)").arg(manifest->status));
        co_return std::nullopt;
    }
    // The digest that the download must match comes from the manifest, so the manifest must come
    // from the holder of the release key, whoever served it.
    const Result<Fetched> signature = co_await fetchSmall(signatureUri(), AnswerLimits::updateSignature);
    if (!self)
        co_return std::nullopt;
    if (!signature) {
        fail(signature.error());
        co_return std::nullopt;
    }
    // The signature is checked over the manifest's bytes as received, and before they are parsed.
    // A signature that is not there, such as a 404, ends the same way as a wrong one.
    if (signature->status != 200 || !m_signature.verifies(manifest->body, signature->body)) {
        fail(QStringLiteral("Firma del manifest non valida"));
        co_return std::nullopt;
    }
    const Result<UpdateInfo> read = UpdateInfo::fromManifest(manifest->body, m_origin);
    if (!read) {
        fail(read.error());
        co_return std::nullopt;
    }
    const UpdateInfo& info = read.value();
    // A signed manifest may still name an unprotected address; it is refused here, before an
    // update is offered.
    if (!TransportRules::isProtected(QUrl(info.url()))) {
        fail(insecureDownload);
        co_return std::nullopt;
    }
    // Empty when there is no digest to be had; shouldInstall() and matches() are given that
    // optional as it is.
    const std::optional<QString> local = LauncherFiles::sha256File(InstallLocation::launcherExeFile());
    if (info.shouldInstall(local)) {
        // The only path that returns an update. Nothing has been downloaded yet: the caller passes
        // the result to downloadAndApply().
        setStatus(UpdatePhase::Available, std::nullopt, 0);
        co_return info;
    }
    // The launcher already is the new release while this program is older: the launcher did not
    // bring the application folder up to date.
    const bool stale = info.isNewer() && info.matches(local);
    setStatus(UpdatePhase::UpToDate, stale ? std::optional<QString>(alreadyUpdatedNotice(info)) : std::nullopt, 0);
    co_return std::nullopt;
}

QCoro::Task<bool> AppUpdater::downloadAndApply(UpdateInfo info, ProgressCallback onProgress)
{
    QPointer<AppUpdater> self(this);
    const std::optional<QString> launcher = InstallLocation::launcherExeFile();
    const std::optional<QString> home = InstallLocation::launcherHomeDir();
    // Both are needed: the launcher is the file to replace, and its home folder takes the pending
    // file. A program started without the launcher stops here, before any request.
    if (!launcher || !home) {
        setStatus(UpdatePhase::Error,
            QStringLiteral("Aggiornamento disponibile solo dall'app avviata con ")
                + InstallLocation::launcherFileName(),
            m_progress);
        co_return false;
    }
    setStatus(UpdatePhase::Downloading, std::nullopt, 0);
    if (onProgress)
        onProgress(0);

    QString pending = QDir(*home).filePath(InstallLocation::launcherFileName() + QStringLiteral(".pending"));
    const Status downloaded = co_await download(info, pending, onProgress);
    if (!self)
        co_return false;
    // A failed download is passed on as the result, so that both steps share the failure branch
    // below; install() then does not run.
    const Status installed = downloaded ? install(info, pending, *launcher, *home) : downloaded;
    if (!installed) {
        fail(installed.error());
        // The pending file may already be gone, because install() removes it when the launcher
        // needs no replacing.
        if (QFile::exists(pending))
            QFile::remove(pending);
        co_return false;
    }
    if (onProgress)
        onProgress(1);
    // True means installed, not restarted: the running program is still the old one until
    // relaunch().
    co_return true;
}

QCoro::Task<Status> AppUpdater::download(UpdateInfo info, QString pending, ProgressCallback onProgress)
{
    QPointer<AppUpdater> self(this);
    const QUrl address(info.url());
    // Tested again although check() did so, because the caller supplies the info.
    if (!TransportRules::isProtected(address))
        co_return Status::failure(insecureDownload);
    QFile file(pending);
    // Truncating drops what an earlier, interrupted attempt left under the same name.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        co_return Status::failure(QStringLiteral("cannot write %1: %2").arg(pending, file.errorString()));

    QNetworkRequest request(uncached(address));
    request.setRawHeader("Cache-Control", "no-cache");
    // A redirect is followed only where the download itself could go.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    ReplyPtr reply(sharedNetworkAccess()->get(request));
    bool redirectRefused = false;
    QObject::connect(
        reply.get(), &QNetworkReply::redirected, reply.get(), [&redirectRefused, &reply](const QUrl& target) {
            if (TransportRules::isProtected(target)) {
                // Under this policy Qt holds a redirect until redirectAllowed() is emitted; a
                // target that is not protected gets an abort instead.
                emit reply->redirectAllowed();
                return;
            }
            // Noted in a flag because an aborted reply only reports a cancelled operation; the
            // flags give the real reason once the wait is over.
            redirectRefused = true;
            reply->abort();
        });
    // The body goes to disk in pieces of at most this size, however fast it arrives.
    reply->setReadBufferSize(AnswerLimits::readPiece);
    const QPointer<QNetworkReply> alive(reply.get());

    // Only the head has a time limit; the body may take as long as it takes.
    QTimer headTimer;
    headTimer.setSingleShot(true);
    bool headTimedOut = false;
    QObject::connect(&headTimer, &QTimer::timeout, reply.get(), [&headTimedOut, &reply] {
        headTimedOut = true;
        reply->abort();
    });
    // The arrival of headers ends the time limit, so a slow body is not cut off.
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &headTimer, &QTimer::stop);
    headTimer.start(downloadHeadTimeLimit);

    // A file larger than any launcher is refused as soon as its length or its bytes say so.
    bool tooLarge = false;
    const auto refuseLarge = [&tooLarge, &reply](qint64 size) {
        // Testing tooLarge as well keeps abort() from being called again by signals that the abort
        // itself sets off.
        if (size <= AnswerLimits::updatePackage || tooLarge)
            return;
        tooLarge = true;
        reply->abort();
    };
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(),
        [&refuseLarge, &reply] { refuseLarge(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()); });

    qint64 received = 0;
    bool writeFailed = false;
    // Each chunk goes to disk as it arrives, and moves the progress when the length is known.
    const auto drain = [&] {
        // Read before the tests, so that the body of an error answer is taken out of the reply's
        // limited buffer and dropped. An error page is thus not written to the pending file.
        const QByteArray chunk = reply->readAll();
        if (chunk.isEmpty() || tooLarge || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
            return;
        // Counts the chunk before it is written, so the file on disk does not grow past the limit.
        refuseLarge(received + chunk.size());
        if (tooLarge)
            return;
        // A short write, as on a full disk, ends the transfer at once.
        if (file.write(chunk) != chunk.size()) {
            writeFailed = true;
            reply->abort();
            return;
        }
        received += chunk.size();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // The server's length comes first, the manifest's size stands in for it; if neither is
        // positive, the progress stays as it is.
        const qint64 expected = length.isValid() ? length.toLongLong() : info.size();
        if (expected < 1)
            return;
        // 3 MB received of 12 MB gives 0.25. The clamp covers a body longer than announced.
        const double fraction = std::clamp(double(received) / double(expected), 0.0, 1.0);
        // The updater may be destroyed while the transfer runs, and setProgress() would then touch
        // a dead object.
        if (self)
            setProgress(fraction);
        if (onProgress)
            onProgress(fraction);
    };
    const QMetaObject::Connection chunks = QObject::connect(reply.get(), &QIODevice::readyRead, reply.get(), drain);
    if (!reply->isFinished())
        co_await reply.get();
    if (!alive) {
        (void)reply.release();
        co_return Status::failure(QStringLiteral("the HTTP client was shut down"));
    }
    QObject::disconnect(chunks);
    headTimer.stop();
    // Takes what was still buffered when the transfer ended; with readyRead disconnected, this
    // call is the last to write.
    drain();
    // Closing writes out buffered data, which the digest below must see. An error in doing so
    // shows in file.error().
    file.close();

    // The particular reasons come before statusOf(), which would describe each abort only as a
    // cancelled transfer.
    if (redirectRefused)
        co_return Status::failure(insecureDownload);
    if (headTimedOut)
        co_return Status::failure(timedOut(std::chrono::duration_cast<std::chrono::seconds>(downloadHeadTimeLimit)));
    if (tooLarge)
        co_return Status::failure(QStringLiteral("Download fallito: file più grande di %1 MB")
                                      .arg(AnswerLimits::updatePackage / AnswerLimits::MiB));
    if (writeFailed || file.error() != QFileDevice::NoError)
        co_return Status::failure(QStringLiteral("cannot write %1: %2").arg(pending, file.errorString()));
    const Result<int> status = statusOf(*reply);
    if (!status)
        co_return Status::failure(status.error());
    if (*status != 200)
        co_return Status::failure(QStringLiteral("Download fallito (%1)").arg(*status));

    // Nothing is installed without the digest the manifest promised.
    const std::optional<QString> digest = LauncherFiles::sha256File(pending);
    // An empty digest in the manifest and a file that cannot be read are refused just like a
    // mismatch.
    if (info.sha256().isEmpty() || !digest || *digest != info.sha256())
        co_return Status::failure(QStringLiteral("Hash SHA-256 non valido"));
    // Holds even when the digest matches: a manifest may describe a file too small to be a
    // launcher.
    if (QFileInfo(pending).size() < minimumLauncherSize)
        co_return Status::failure(QStringLiteral("File scaricato troppo piccolo"));
    co_return statusOk();
}

Status AppUpdater::install(const UpdateInfo& info, const QString& pending, const QString& launcher, const QString& home)
{
    // The launcher can already be this release, for instance when an earlier run replaced it but
    // failed at the marker. Then only the marker step remains.
    if (info.matches(LauncherFiles::sha256File(launcher))) {
        QFile::remove(pending);
    } else {
        setStatus(UpdatePhase::Applying, std::nullopt, m_progress);
        const Status replaced = LauncherFiles::replaceLauncher(pending, launcher);
        if (!replaced)
            return replaced;
    }
    // Cleared in both cases, and only after the launcher is in place, so a failed replacement
    // leaves the marker alone.
    const Status cleared = LauncherFiles::clearPayloadMarker(InstallLocation::appInstallDir(), home);
    if (!cleared)
        return cleared;
    setStatus(UpdatePhase::Ready, std::nullopt, 1);
    return statusOk();
}

Status AppUpdater::relaunch()
{
    const std::optional<QString> launcher = InstallLocation::launcherExeFile();
    // Without a launcher there is nothing to restart: this succeeds, and the program goes on
    // running.
    if (!launcher)
        return statusOk();
    // A name of its own, created exclusively and readable by this user only: nobody else can put
    // commands in it between writing and running.
    QTemporaryFile script(QDir::temp().filePath(QStringLiteral("vellora-relaunch-%1-XXXXXX%2")
                                                    .arg(QCoreApplication::applicationPid())
                                                    .arg(RelaunchScript::fileSuffix())));
    // The script must outlast this function and the process, as the interpreter reads it on its
    // own; from here on each failure path removes it by hand.
    script.setAutoRemove(false);
    const QByteArray text
        = RelaunchScript::fileContent(RelaunchScript::forThisPlatform(*launcher, QFileInfo(*launcher).absolutePath()));
    // flush() brings a write error to light now, while it can still be reported, rather than at
    // close().
    if (!script.open() || script.write(text) != text.size() || !script.flush()) {
        const QString reason = QStringLiteral("cannot write the restart script: ") + script.errorString();
        script.remove();
        fail(reason);
        return Status::failure(reason);
    }
    // Closed before the interpreter is started on it; the path is all that is needed afterwards.
    script.close();
    const QString path = script.fileName();
    // If the interpreter does not start, the program stays open and shows the error.
    if (!m_process->startDetached(
            RelaunchScript::interpreter(), RelaunchScript::interpreterArguments(path), QDir::tempPath())) {
        QFile::remove(path);
        const QString reason = QStringLiteral("cannot start ") + RelaunchScript::interpreter();
        fail(reason);
        return Status::failure(reason);
    }
    // Comes last, once the detached interpreter is running: exiting earlier would leave nothing to
    // start the launcher again.
    m_process->exit(0);
    return statusOk();
}
