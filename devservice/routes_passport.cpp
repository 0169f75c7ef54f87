// The listener's radio passport: the stamps the program uploads, the service's own summary of them
// (rank, figures, latest stamps), and a public page for a passport made public.
#include "dev_service.h"

#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>

namespace dev {

namespace {

// Both limits are qsizetype because std::min, which compares them with a list's size, needs two
// arguments of one type.
constexpr qsizetype kRecentShown = 12;
constexpr qsizetype kTopShown = 5;

const QString kSignInFirst = QStringLiteral("Accedi per continuare.");

// Errors of the listener routes travel as a JSON object with the text under "error"; the public
// page answers in plain text instead.
HttpResponse failure(int status, const QString& text)
{
    return HttpResponse::json(status, QJsonObject{{QStringLiteral("error"), text}});
}

struct Rank {
    QString title;
    QString blurb;
};

// The service's ranks go by the number of stations alone.
Rank rankFor(qsizetype stamps)
{
    // The tests run upwards, so each one needs only its upper bound: 0, then 1 to 4, 5 to 19, and
    // 20 or more. A fifth stamp thus moves the listener from the second rank to the third.
    if (stamps == 0)
        return {QStringLiteral("Nuovo ascoltatore"), QStringLiteral("Il passaporto aspetta il primo timbro.")};
    if (stamps < 5)
        return {QStringLiteral("Ascoltatore curioso"), QStringLiteral("Le prime frequenze sono nel passaporto.")};
    if (stamps < 20)
        return {QStringLiteral("Globetrotter delle onde"), QStringLiteral("Una collezione che viaggia.")};
    return {QStringLiteral("Cittadino del mondo radiofonico"), QStringLiteral("Ovunque ci sia una radio, ci sei tu.")};
}

// One field may hold several genres: "Jazz, Blues/Soul" gives three. Pieces are trimmed and blank
// ones dropped, but case is kept, so "Jazz" and "jazz" are counted apart.
QStringList genresOf(const QJsonObject& stamp)
{
    static const QRegularExpression separators(QStringLiteral("[,;|/]"));
    QStringList genres;
    for (const QString& piece : stamp.value(QStringLiteral("genre")).toString().split(separators)) {
        if (!piece.trimmed().isEmpty())
            genres.append(piece.trimmed());
    }
    return genres;
}

QJsonArray topOf(const QHash<QString, int>& counts)
{
    QList<std::pair<QString, int>> ordered;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        ordered.append({it.key(), it.value()});
    // Highest count first, then by name. The tie-break matters because a QHash has no fixed order:
    // Italia 3, Francia 3, Spagna 1 always come out as Francia, Italia, Spagna.
    std::sort(ordered.begin(), ordered.end(),
        [](const auto& a, const auto& b) { return a.second != b.second ? a.second > b.second : a.first < b.first; });
    QJsonArray top;
    for (qsizetype i = 0; i < std::min(kTopShown, ordered.size()); ++i)
        top.append(ordered.at(i).first);
    return top;
}

QJsonObject highlight(const QString& key, const QString& label, const QJsonValue& value, const QString& hint)
{
    return {{QStringLiteral("key"), key}, {QStringLiteral("label"), label}, {QStringLiteral("value"), value},
        {QStringLiteral("hint"), hint}};
}

// An uploaded stamp as the service keeps it; null when it names no station.
QJsonObject storedStamp(const QJsonValue& value)
{
    // A value that is no object turns into an empty one, whose id reads as 0, so the check below
    // drops it along with missing, non-numeric and negative ids.
    const QJsonObject stamp = value.toObject();
    const qint64 id = stamp.value(QStringLiteral("stationId")).toInteger();
    if (id <= 0)
        return {};
    // Listening time is held between 0 and 864000 seconds, which is ten days: an upload of 1000000
    // is kept as 864000 and one of -5 as 0.
    QJsonObject kept{{QStringLiteral("stationId"), id},
        {QStringLiteral("seconds"), std::clamp<qint64>(stamp.value(QStringLiteral("seconds")).toInteger(), 0, 864000)}};
    // Only these fields are copied, and only when they are strings. Anything else in the upload is
    // left out, so the stored stamp has a known shape.
    for (const char* key : {"name", "logoUrl", "country", "genre", "city", "firstPlayedAt", "lastPlayedAt"}) {
        const QJsonValue field = stamp.value(QLatin1StringView(key));
        if (field.isString())
            kept.insert(QLatin1StringView(key), field);
    }
    return kept;
}

} // namespace

// Works out the whole summary anew from the stored stamps on each call; nothing in it is cached.
// The listener routes send it as JSON and the public page takes its figures from it, so a change
// here shows in both.
QJsonObject DevService::passportSummary(const ListenerStore::Account& account, const HttpRequest& request) const
{
    QHash<QString, int> countries;
    QHash<QString, int> genres;
    qint64 seconds = 0;
    QList<QJsonObject> stamps;
    for (const QJsonValue& value : account.passportStamps) {
        const QJsonObject stamp = value.toObject();
        stamps.append(stamp);
        const QString country = stamp.value(QStringLiteral("country")).toString().trimmed();
        // A stamp without a country still counts as a stamp and adds its seconds; it is only left
        // out of the countries.
        if (!country.isEmpty())
            ++countries[country];
        for (const QString& genre : genresOf(stamp))
            ++genres[genre];
        seconds += stamp.value(QStringLiteral("seconds")).toInteger();
    }
    // Newest first, by comparing the times as text. That follows real time as long as they share
    // one ISO-style format and zone. A stamp without a time sorts last, and equal times keep their
    // stored order.
    std::stable_sort(stamps.begin(), stamps.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value(QStringLiteral("lastPlayedAt")).toString() > b.value(QStringLiteral("lastPlayedAt")).toString();
    });
    QJsonArray recent;
    for (qsizetype i = 0; i < std::min(kRecentShown, stamps.size()); ++i)
        recent.append(stamps.at(i));

    // Kept unrounded for "listenHours"; the highlight rounds to one decimal. 5000 seconds are
    // 1.388… hours, shown as 1.4.
    const double hours = double(seconds) / 3600;
    const Rank rank = rankFor(stamps.size());
    const QString name = account.name.trimmed().isEmpty() ? QStringLiteral("Ascoltatore") : account.name.trimmed();
    // A slug is what makes a passport public: without one the link stays empty, and "shareEnabled"
    // below follows the same test. The path has to match the page route registered at the end of
    // this file.
    const QString shareUrl = account.shareSlug.isEmpty()
        ? QString()
        : request.origin() + QStringLiteral("/passaporto/") + account.shareSlug;
    // Reads, for example, "Ascoltatore · Ascoltatore curioso: 3 francobolli", with the link on a
    // second line when there is one.
    QString shareText = name + QStringLiteral(" · ") + rank.title + QStringLiteral(": ")
        + QString::number(stamps.size()) + QStringLiteral(" francobolli");
    if (!shareUrl.isEmpty())
        shareText += u'\n' + shareUrl;

    QJsonObject answer{
        {QStringLiteral("displayName"), name},
        {QStringLiteral("rankTitle"), rank.title},
        {QStringLiteral("rankBlurb"), rank.blurb},
        {QStringLiteral("stamps"), stamps.size()},
        {QStringLiteral("countries"), countries.size()},
        {QStringLiteral("genres"), genres.size()},
        {QStringLiteral("topCountries"), topOf(countries)},
        {QStringLiteral("topGenres"), topOf(genres)},
        {QStringLiteral("highlights"),
            QJsonArray{
                highlight(QStringLiteral("stamps"), QStringLiteral("Francobolli"), stamps.size(),
                    QStringLiteral("radio timbrate")),
                highlight(QStringLiteral("countries"), QStringLiteral("Paesi"), countries.size(), QString()),
                highlight(QStringLiteral("hours"), QStringLiteral("Ore in onda"), std::round(hours * 10) / 10,
                    QStringLiteral("dal primo timbro")),
                // The program shows only the figures it knows.
                highlight(QStringLiteral("streak"), QStringLiteral("Serie"), 1, QStringLiteral("giorni di fila")),
            }},
        {QStringLiteral("recentStamps"), recent},
        {QStringLiteral("shareEnabled"), !account.shareSlug.isEmpty()},
        {QStringLiteral("shareText"), shareText},
        {QStringLiteral("listenHours"), hours},
        {QStringLiteral("isGuest"), false},
    };
    // For a private passport both keys are absent rather than empty, so a client can test for
    // their presence.
    if (!shareUrl.isEmpty()) {
        answer.insert(QStringLiteral("shareUrl"), shareUrl);
        answer.insert(QStringLiteral("shareSlug"), account.shareSlug);
    }
    return answer;
}

void DevService::registerPassportRoutes(Router& router)
{
    router.get(QStringLiteral("/api/listener/passport"), [this](const HttpRequest& r) {
        const ListenerStore::Account* account = signedInListener(r);
        return account ? HttpResponse::json(200, passportSummary(*account, r)) : failure(401, kSignInFirst);
    });
    router.post(QStringLiteral("/api/listener/passport/sync"), [this](const HttpRequest& r) {
        ListenerStore::Account* account = signedInListener(r);
        if (!account)
            return failure(401, kSignInFirst);
        // Text that is not JSON gives a document that is no object, so it ends in the same 400 as
        // a missing "stamps" list, before anything is changed.
        const QJsonDocument body = QJsonDocument::fromJson(r.body);
        if (!body.isObject() || !body.object().value(QStringLiteral("stamps")).isArray())
            return failure(400, QStringLiteral("Francobolli non validi."));
        // Each upload carries every stamp with its totals: the latest one replaces what was kept.
        QHash<qint64, qsizetype> places;
        // The merge runs on a copy that goes back to the account once complete. "places" maps each
        // station to its position in that copy.
        QJsonArray kept = account->passportStamps;
        for (qsizetype i = 0; i < kept.size(); ++i)
            places.insert(kept.at(i).toObject().value(QStringLiteral("stationId")).toInteger(), i);
        for (const QJsonValue& value : body.object().value(QStringLiteral("stamps")).toArray()) {
            const QJsonObject stamp = storedStamp(value);
            // A stamp that names no station is skipped, and the rest of the upload still counts.
            if (stamp.isEmpty())
                continue;
            const qint64 id = stamp.value(QStringLiteral("stationId")).toInteger();
            // A known station is replaced where it stands, a new one goes to the end, and stations
            // missing from the upload keep their stamp. With 5 and 9 kept, an upload of 9, 12, 12
            // replaces position 1, appends at 2, then replaces position 2: the later duplicate
            // wins.
            if (const auto place = places.constFind(id); place != places.cend()) {
                kept.replace(*place, stamp);
            } else {
                // The size before the append is the position the new stamp will take, so these two
                // lines must keep their order.
                places.insert(id, kept.size());
                kept.append(stamp);
            }
        }
        account->passportStamps = kept;
        m_listeners->save();
        return HttpResponse::json(200, passportSummary(*account, r));
    });
    router.post(QStringLiteral("/api/listener/passport/share"), [this](const HttpRequest& r) {
        ListenerStore::Account* account = signedInListener(r);
        if (!account)
            return failure(401, kSignInFirst);
        const QJsonValue enabled = QJsonDocument::fromJson(r.body).object().value(QStringLiteral("enabled"));
        // Only a real true or false is accepted. A missing field read as false would withdraw the
        // listener's link by mistake.
        if (!enabled.isBool())
            return failure(400, QStringLiteral("Valore non valido."));
        // Switching off discards the slug, and switching on again makes a new one, so a link given
        // out earlier does not come back. Switching on twice keeps the present link.
        if (!enabled.toBool())
            account->shareSlug.clear();
        else if (account->shareSlug.isEmpty())
            account->shareSlug = ListenerStore::newSlug();
        m_listeners->save();
        return HttpResponse::json(200, passportSummary(*account, r));
    });
    router.get(QStringLiteral("/passaporto/{slug}"), [this](const HttpRequest& r) {
        const QString slug = r.params.value(QStringLiteral("slug"));
        // Accounts that are not shared have an empty slug, so an empty one must not reach the
        // lookup, where it could match one of them.
        const ListenerStore::Account* account = slug.isEmpty() ? nullptr : m_listeners->bySlug(slug);
        if (!account)
            return HttpResponse::text(404, "Passaporto non trovato o non pubblico.\n");
        const QJsonObject summary = passportSummary(*account, r);
        // Going through a variant lets one helper print both texts and numbers. The escaping is
        // needed for the display name, which comes from the account and may hold markup.
        const auto html = [](const QJsonValue& value) { return value.toVariant().toString().toHtmlEscaped().toUtf8(); };
        const QByteArray page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Passaporto radiofonico di "
            + html(summary.value(QStringLiteral("displayName")))
            + "</title></head><body style=\"background:#050816;color:#f8faff;font-family:sans-serif\"><h1>"
            + html(summary.value(QStringLiteral("displayName"))) + "</h1><p>"
            + html(summary.value(QStringLiteral("rankTitle"))) + "</p><p>"
            + html(summary.value(QStringLiteral("stamps"))) + " francobolli · "
            + html(summary.value(QStringLiteral("countries"))) + " paesi · "
            + html(summary.value(QStringLiteral("genres"))) + " generi</p></body></html>";
        return HttpResponse::text(200, page, "text/html; charset=utf-8");
    });
}

} // namespace dev
