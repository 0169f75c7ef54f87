// The relay path "/s/<id>" (endless MP3 with ICY titles), the video stream and the logos.
#include "dev_service.h"

#include "stream_session.h"

#include <QTcpSocket>

namespace dev {

namespace {

// Bytes of audio between two title blocks. The same number goes into the icy-metaint header and
// into the session options, and the two must agree, or a player would take title bytes for sound.
constexpr int kMetaInterval = 16000;
// 128000 bits a second make 16000 bytes, in step with the "icy-br: 128" header. With the interval
// above, a title comes about once per second of audio.
constexpr qint64 kAudioBytesPerSecond = 128000 / 8;

// toLongLong gives 0 for text that is no number, so the flag is what tells "abc" (no value) from a
// genuine "0".
std::optional<qint64> integer(const QString& text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QByteArray escapeXml(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

// Takes the first letter of up to two words that start with a capital: "Radio Monte Carlo" gives
// "RM". When no word qualifies, the first character stands in, so "onda blu" gives "O"; an empty
// name gives an empty string.
QString initials(const QString& name)
{
    QString result;
    for (const QString& word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word.front().isLetterOrNumber() && word.front().isUpper())
            result += word.front();
        if (result.size() == 2)
            break;
    }
    return result.isEmpty() ? name.left(1).toUpper() : result;
}

} // namespace

void DevService::registerMediaRoutes(Router& router)
{
    // The handlers hold a bare pointer to this service, so it has to outlive the router.
    router.get(QStringLiteral("/s/{id}"), [this](const HttpRequest& r) { return audioStream(r); });
    router.get(QStringLiteral("/v/{id}"), [this](const HttpRequest& r) { return videoStream(r); });
    router.get(QStringLiteral("/logos/{file}"), [this](const HttpRequest& r) { return logo(r); });
}

// Refusals are plain text with a status, decided before any streaming starts: 404 for a bad or
// unknown id, 502 for a station set to fail, 503 without audio. Past those checks the reply is a
// hand-built head followed by a session that writes to the socket itself.
HttpResponse DevService::audioStream(const HttpRequest& request) const
{
    const auto id = integer(request.params.value(QStringLiteral("id")));
    const auto station = id ? m_store->station(*id) : std::nullopt;
    if (!station)
        return HttpResponse::text(404, "Stazione sconosciuta\n");
    if (station->value(QStringLiteral("devStream")).toString() == QLatin1String("fail"))
        return HttpResponse::text(502, "Il flusso della stazione non risponde\n");
    if (m_media.audio.isEmpty())
        return HttpResponse::text(503, "Media del servizio di sviluppo mancanti\n");

    // The id comes from the station found, not from the path, because the store follows merges: if
    // 12 was merged into 7, "/s/12" carries the titles of 7.
    const qint64 stationId = station->value(QStringLiteral("id")).toInteger();
    // Titles are sent only to a client that asks with the value 1; others get plain MP3, with no
    // icy-metaint header and an interval of 0.
    const bool icy = request.header("Icy-MetaData").trimmed() == "1";
    QByteArray head = "HTTP/1.1 200 OK\r\n"
                      "Content-Type: audio/mpeg\r\n"
                      "Cache-Control: no-cache, no-store\r\n"
                      "icy-br: 128\r\n"
                      "icy-name: "
        + station->value(QStringLiteral("name")).toString().toUtf8() + "\r\n"
        + "icy-genre: " + station->value(QStringLiteral("genre")).toString().toUtf8() + "\r\n";
    if (icy)
        head += "icy-metaint: " + QByteArray::number(kMetaInterval) + "\r\n";
    head += "Connection: close\r\n\r\n";

    StreamSession::Options options;
    options.media = m_media.audio;
    options.bytesPerSecond = kAudioBytesPerSecond;
    options.metaInterval = icy ? kMetaInterval : 0;
    // A function rather than a text, so the title can be worked out anew while the stream runs. It
    // captures the id by value because it outlives this call.
    options.title = [stationId] { return currentStreamTitle(stationId); };
    return HttpResponse::stream([head, options](QTcpSocket* socket) { StreamSession::start(socket, head, options); });
}

HttpResponse DevService::videoStream(const HttpRequest& request) const
{
    const auto id = integer(request.params.value(QStringLiteral("id")));
    const auto station = id ? m_store->station(*id) : std::nullopt;
    // The station must list this very path as its video address, so a valid id without a video
    // gets the same 404 as an unknown one.
    if (!station || station->value(QStringLiteral("videoPlayUrl")).toString() != request.path)
        return HttpResponse::text(404, "Nessun video per questa stazione\n");
    if (m_media.video.isEmpty())
        return HttpResponse::text(503, "Media del servizio di sviluppo mancanti\n");
    const QByteArray head = "HTTP/1.1 200 OK\r\n"
                            "Content-Type: video/mp2t\r\n"
                            "Cache-Control: no-cache, no-store\r\n"
                            "Connection: close\r\n\r\n";
    StreamSession::Options options;
    options.media = m_media.video;
    // Spreads the file over its playing time: 3,000,000 bytes lasting 60 seconds go out at 50,000
    // a second. The lower bound of 1 keeps the pace above zero when the file has fewer bytes than
    // seconds.
    options.bytesPerSecond = std::max<qint64>(1, m_media.video.size() / m_media.videoSeconds);
    return HttpResponse::stream([head, options](QTcpSocket* socket) { StreamSession::start(socket, head, options); });
}

// A round badge with the station's initials, in a colour of its own.
HttpResponse DevService::logo(const HttpRequest& request) const
{
    QString file = request.params.value(QStringLiteral("file"));
    if (!file.endsWith(QLatin1String(".svg")))
        return HttpResponse::text(404, "Logo sconosciuto\n");
    // Drops the four characters of ".svg", which the check above has found: "7.svg" becomes "7".
    file.chop(4);
    const auto id = integer(file);
    const auto station = id ? m_store->station(*id) : std::nullopt;
    if (!station)
        return HttpResponse::text(404, "Logo sconosciuto\n");
    const qint64 stationId = station->value(QStringLiteral("id")).toInteger();
    // 47 and 360 share no factor, so 360 ids in a row get 360 different hues. Id 10 gives 470 %
    // 360 = 110.
    const int hue = static_cast<int>((stationId * 47) % 360);
    const QString name = station->value(QStringLiteral("name")).toString();
    // The second gradient stop lies 40 degrees further round the colour circle and wraps: hue 340
    // ends at 20. The name is escaped because a bare "&" or "<" would break the XML.
    const QByteArray svg
        = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">"
          "<defs><linearGradient id=\"g\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\">"
          "<stop offset=\"0\" stop-color=\"hsl("
        + QByteArray::number(hue) + ",70%,55%)\"/><stop offset=\"1\" stop-color=\"hsl("
        + QByteArray::number((hue + 40) % 360)
        + ",70%,35%)\"/></linearGradient></defs>"
          "<rect width=\"256\" height=\"256\" rx=\"48\" fill=\"url(#g)\"/>"
          "<circle cx=\"128\" cy=\"128\" r=\"92\" fill=\"none\" stroke=\"#ffffff\" stroke-opacity=\"0.35\" "
          "stroke-width=\"6\"/>"
          "<text x=\"128\" y=\"150\" text-anchor=\"middle\" font-family=\"Inter, sans-serif\" "
          "font-size=\"72\" "
          "font-weight=\"700\" fill=\"#ffffff\">"
        + escapeXml(initials(name)) + "</text><title>" + escapeXml(name) + "</title></svg>";
    HttpResponse response = HttpResponse::text(200, svg, "image/svg+xml");
    // 86400 seconds are one day, so a client may go on showing the old badge that long after a
    // station is renamed.
    response.headers.append(std::pair<QByteArray, QByteArray>("Cache-Control", "max-age=86400"));
    return response;
}

} // namespace dev
