// vellora-devservice --port PORT --data DIR: a local stand-in for the Vellora backend service.
#include "dev_service.h"
#include "http_server.h"
#include "listener_store.h"
#include "service_store.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <QUrlQuery>

#include <cstdio>

namespace {

// The request line as logged: a token in the query (the mails' links) is masked.
QByteArray loggedTarget(const dev::HttpRequest& request)
{
    // Without a token the target goes to the log exactly as the client sent it; only the branch
    // below rebuilds it from its decoded parts.
    if (!request.query.hasQueryItem(QStringLiteral("token")))
        return request.target;
    QUrlQuery query = request.query;
    // The values are read only for their number: each is replaced by one "***", so a repeated
    // token still shows as repeated. The masked items are appended after the others, so
    // "?token=abc&x=1" is logged as "?x=1&token=***".
    const QList<QString> tokens = query.allQueryItemValues(QStringLiteral("token"));
    query.removeAllQueryItems(QStringLiteral("token"));
    for (qsizetype i = 0; i < tokens.size(); ++i)
        query.addQueryItem(QStringLiteral("token"), QStringLiteral("***"));
    // request.path is already decoded, so it is encoded again with only the slashes kept. A "%0A"
    // in the path therefore stays "%0A" and cannot split the one-line log entry.
    return QUrl::toPercentEncoding(request.path, "/") + '?' + query.query(QUrl::FullyEncoded).toUtf8();
}

// A file that cannot be opened and a file with no bytes both give an empty array; main treats the
// two alike as missing media.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char** argv)
{
    // Has to exist before the options are built, because the default of --media asks for
    // applicationDirPath().
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vellora-devservice"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in for the Vellora backend service."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
        QStringLiteral("Port to listen on; 0 picks a free one."), QStringLiteral("PORT"), QStringLiteral("0"));
    const QCommandLineOption dataOption(
        QStringLiteral("data"), QStringLiteral("Folder that keeps the service's state."), QStringLiteral("DIR"));
    const QCommandLineOption mediaOption(QStringLiteral("media"), QStringLiteral("Folder with the stream media."),
        QStringLiteral("DIR"), QCoreApplication::applicationDirPath() + QStringLiteral("/devservice-media"));
    const QCommandLineOption hostOption(QStringLiteral("host"), QStringLiteral("Address to listen on."),
        QStringLiteral("ADDRESS"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption maintenanceOption(
        QStringLiteral("maintenance"), QStringLiteral("Start in maintenance: every /api/ request gets 503."));
    const QCommandLineOption noCatalogOption(
        QStringLiteral("no-catalog-endpoint"), QStringLiteral("Start without /api/stations/catalog (404)."));
    const QCommandLineOption normalOption(
        QStringLiteral("normal"), QStringLiteral("Start with both modes off, whatever the data folder says."));
    const QCommandLineOption titlePeriodOption(QStringLiteral("title-period"),
        QStringLiteral("Seconds between stream title changes (tests shorten it)."), QStringLiteral("SECONDS"),
        QStringLiteral("20"));
    const QCommandLineOption chatPeriodOption(QStringLiteral("chat-period"),
        QStringLiteral("Seconds between the messages of each chat's simulated RADIO account."),
        QStringLiteral("SECONDS"), QStringLiteral("30"));
    const QCommandLineOption updateVersionOption(QStringLiteral("update-version"),
        QStringLiteral("Release the update manifest offers, as VERSION or VERSION+BUILD (build 39 when not given)."),
        QStringLiteral("VERSION"), QStringLiteral("1.3.14+39"));
    const QCommandLineOption updateSizeOption(QStringLiteral("update-size"),
        QStringLiteral("Size in bytes of the launcher file the manifest names."), QStringLiteral("BYTES"),
        QStringLiteral("2097152"));
    const QCommandLineOption badDigestOption(
        QStringLiteral("update-bad-digest"), QStringLiteral("The manifest names a digest the launcher file lacks."));
    // VELLORA_DEV_UPDATE_KEY comes from the build and must expand to a string literal, since
    // QStringLiteral takes nothing else.
    const QCommandLineOption updateKeyOption(QStringLiteral("update-key"),
        QStringLiteral("PEM file of the Ed25519 private key that signs the update manifest (the build's development "
                       "key when not given; \"none\" serves it unsigned)."),
        QStringLiteral("FILE"), QStringLiteral(VELLORA_DEV_UPDATE_KEY));
    parser.addOptions({portOption, dataOption, mediaOption, hostOption, maintenanceOption, noCatalogOption,
        normalOption, titlePeriodOption, chatPeriodOption, updateVersionOption, updateSizeOption, badDigestOption,
        updateKeyOption});
    // Prints the help or a parse error and ends the process by itself, so the code below only sees
    // options that were declared above.
    parser.process(app);

    // A bad command line ends with exit code 2; a store that does not open or an address that
    // cannot be bound ends with 1.
    if (!parser.isSet(dataOption)) {
        std::fprintf(stderr, "vellora-devservice: --data DIR is required\n");
        return 2;
    }
    bool portOk = false;
    // toUInt refuses text and negative numbers but accepts 70000, so the range is checked as well:
    // the later cast to quint16 would turn 70000 into port 4464.
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "vellora-devservice: --port takes a number from 0 to 65535\n");
        return 2;
    }

    dev::setTitlePeriod(parser.value(titlePeriodOption).toLongLong());

    // Filled completely before DevService is built, which takes the release by value: a change
    // made after that would not reach the service. Checking it here also means a wrong option
    // stops the program before the data folder is touched.
    dev::UpdateRelease release;
    if (!release.setVersion(parser.value(updateVersionOption))) {
        std::fprintf(stderr, "vellora-devservice: --update-version takes VERSION or VERSION+BUILD\n");
        return 2;
    }
    bool sizeOk = false;
    // Zero is accepted and makes an empty launcher file.
    release.size = parser.value(updateSizeOption).toLongLong(&sizeOk);
    if (!sizeOk || release.size < 0) {
        std::fprintf(stderr, "vellora-devservice: --update-size takes a number of bytes\n");
        return 2;
    }
    release.badDigest = parser.isSet(badDigestOption);
    // With "none" no key is loaded, and the signature route then answers 404 while the manifest
    // itself is still served.
    if (parser.value(updateKeyOption) != QLatin1String("none")) {
        QString keyError;
        if (!release.signer.load(parser.value(updateKeyOption), &keyError)) {
            std::fprintf(stderr, "vellora-devservice: %s\n", qPrintable(keyError));
            return 2;
        }
    }

    // Made absolute so that a relative --data is tied to the working directory at start, and
    // messages and the startup line show the full path.
    dev::ServiceStore store(QDir(parser.value(dataOption)).absolutePath());
    QString error;
    if (!store.open(&error)) {
        std::fprintf(stderr, "vellora-devservice: %s\n", qPrintable(error));
        return 1;
    }
    // Opened second because it shares the folder that store.open creates when missing.
    dev::ListenerStore listeners(store.dir());
    if (!listeners.open(&error)) {
        std::fprintf(stderr, "vellora-devservice: %s\n", qPrintable(error));
        return 1;
    }
    // The order decides what wins: --normal resets both modes first, then the specific switches
    // apply on top. "--normal --maintenance" thus ends in maintenance with the catalog endpoint
    // on. std::nullopt leaves the other mode as it was.
    if (parser.isSet(normalOption))
        store.setModes(false, true);
    if (parser.isSet(maintenanceOption))
        store.setModes(true, std::nullopt);
    if (parser.isSet(noCatalogOption))
        store.setModes(std::nullopt, false);

    const QDir mediaDir(parser.value(mediaOption));
    dev::Media media;
    media.audio = readFile(mediaDir.filePath(QStringLiteral("chords.mp3")));
    media.video = readFile(mediaDir.filePath(QStringLiteral("testcard.ts")));
    // Only a warning, since every route that needs no media can still work.
    if (media.audio.isEmpty() || media.video.isEmpty())
        std::fprintf(stderr, "vellora-devservice: stream media missing in %s; streams answer 503\n",
            qPrintable(mediaDir.absolutePath()));

    // The service keeps plain pointers to both stores, so they are declared before it and, as
    // locals of main, outlive it.
    dev::DevService service(&store, &listeners, media, release);
    // Text that is no number reads as 0, and like a negative value it is raised to 1, so the
    // period is at least one second.
    service.setChatStaffPeriod(std::max<qint64>(1, parser.value(chatPeriodOption).toLongLong()));
    dev::Router router;
    service.registerRoutes(router);

    // Opened after the store because the log lies in its folder. Append keeps the lines of earlier
    // runs, and a failure here costs only the file, as the lines still go to stderr.
    QFile log(store.logPath());
    if (!log.open(QIODevice::Append | QIODevice::Text))
        std::fprintf(stderr, "vellora-devservice: cannot write %s\n", qPrintable(store.logPath()));

    dev::HttpServer server(&router);
    server.setFilter([&service](const dev::HttpRequest& request) { return service.filter(request); });
    // Captures the log by reference, so the file must outlive the server; being declared earlier,
    // it is destroyed later. A negative byte count marks an answer handed to a streaming session,
    // logged as "stream" instead of a size such as "512B".
    server.setLogger([&log](const dev::HttpRequest& request, int status, qint64 bytes, qint64 ms) {
        const QByteArray line = QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toUtf8() + ' ' + request.method
            + ' ' + loggedTarget(request) + ' ' + QByteArray::number(status) + ' '
            + (bytes < 0 ? QByteArray("stream") : QByteArray::number(bytes) + 'B') + ' ' + QByteArray::number(ms)
            + "ms\n";
        std::fputs(line.constData(), stderr);
        if (log.isOpen()) {
            log.write(line);
            // Written out per request so that someone following the file sees each line at once,
            // and a killed process loses none.
            log.flush();
        }
    });
    // Takes a literal IP address; no host name is looked up.
    const QHostAddress address(parser.value(hostOption));
    // Comes after the routes, filter and logger are in place, so the first connection already
    // meets all of them.
    if (!server.listen(address, static_cast<quint16>(port))) {
        std::fprintf(stderr, "vellora-devservice: cannot listen on %s:%u: %s\n", qPrintable(address.toString()), port,
            qPrintable(server.errorString()));
        return 1;
    }
    // Scripts and tests wait for this line before they talk to the service.
    std::printf("listening on %u\n", static_cast<unsigned>(server.port()));
    // Stdout is buffered in blocks when it goes to a pipe; without the flush a waiting script
    // would not see the port, which with --port 0 it learns only from this line.
    std::fflush(stdout);
    std::fprintf(stderr, "vellora-devservice: data in %s, %lld stations, revision %s%s%s\n", qPrintable(store.dir()),
        static_cast<long long>(store.stations().size()), qPrintable(store.revision()),
        store.maintenance() ? ", maintenance" : "", store.catalogEndpoint() ? "" : ", no catalog endpoint");
    // Requests are handled from this event loop; clients that connect between listen and here
    // simply wait.
    return app.exec();
}
