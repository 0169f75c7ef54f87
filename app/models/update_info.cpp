/*
 * Reads an update manifest and decides whether the release it offers should be installed over the
 * running one. The body goes from bytes through JSON to fromJson(), and the first step that fails
 * ends the reading with its message. The decision looks at the launcher's digest first, then at
 * the build number, and at the version text only when the builds are equal.
 */
#include "models/update_info.h"

#include "build_config.h"
#include "models/json_coerce.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>

namespace RunningRelease {

QString version()
{
    return QString::fromUtf8(BuildConfig::version).section(QLatin1Char('+'), 0, 0);
}

qint64 build()
{
    // A setting of "1.4.2+37" gives 37 here and "1.4.2" in version(); without a "+" the build is
    // 0.
    return QString::fromUtf8(BuildConfig::version).section(QLatin1Char('+'), 1, 1).toLongLong();
}

} // namespace RunningRelease

namespace {

// A text or null (absent); any other JSON type fails the manifest.
bool readText(const QJsonObject& json, QLatin1StringView key, QString& out, QString& error)
{
    const QJsonValue value = json.value(key);
    if (value.isString()) {
        out = value.toString();
        return true;
    }
    if (value.isUndefined() || value.isNull()) {
        out.clear();
        return true;
    }
    const JsonValue typed = JsonValue::fromQJsonValue(value);
    error = QStringLiteral("manifest: \"%1\" is a %2, not a text").arg(key, QLatin1StringView(typed.kindName()));
    return false;
}

} // namespace

QString UpdateInfo::stripBom(const QString& text)
{
    return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
}

Result<UpdateInfo> UpdateInfo::fromManifest(const QByteArray& body, const QString& origin)
{
    const QString text = stripBom(QString::fromUtf8(body));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return Result<UpdateInfo>::failure(QStringLiteral("manifest: ") + parseError.errorString());
    if (!document.isObject())
        return Result<UpdateInfo>::failure(QStringLiteral("manifest: not a JSON object"));
    return fromJson(document.object(), origin);
}

Result<UpdateInfo> UpdateInfo::fromJson(const QJsonObject& json, const QString& origin)
{
    Fields f;
    QString url, sha256, notes, releasedAt, error;
    // "notes" and "releasedAt" are read only for the check of their type; their values are not
    // kept in the record.
    if (!readText(json, QLatin1StringView("url"), url, error)
        || !readText(json, QLatin1StringView("version"), f.version, error)
        || !readText(json, QLatin1StringView("sha256"), sha256, error)
        || !readText(json, QLatin1StringView("notes"), notes, error)
        || !readText(json, QLatin1StringView("releasedAt"), releasedAt, error))
        return Result<UpdateInfo>::failure(error);
    url = url.trimmed();
    // The default address has no scheme, so the next step joins it to the origin like any relative
    // one.
    if (url.isEmpty())
        url = QString::fromUtf8(BuildConfig::updatePath) + QLatin1Char('/')
            + QString::fromUtf8(BuildConfig::launcherFile);
    if (!url.startsWith(QLatin1String("http://")) && !url.startsWith(QLatin1String("https://")))
        url = joinBase(origin, url);
    f.url = url;
    // Lower case lets two records of the same release compare equal, since Fields compares its
    // strings exactly.
    f.sha256 = sha256.trimmed().toLower();
    f.build = JsonCoerce::asInt(json.value(QLatin1StringView("build")));
    f.size = JsonCoerce::asInt(json.value(QLatin1StringView("size")));
    return UpdateInfo(std::move(f));
}

QString UpdateInfo::joinBase(const QString& origin, const QString& path)
{
    QString base = origin;
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // Exactly one slash joins the two when each side brings at most one: an origin ending in "/"
    // and a path "/a" do not give "//a".
    return path.startsWith(QLatin1Char('/')) ? base + path : base + QLatin1Char('/') + path;
}

bool UpdateInfo::isNewer() const
{
    const qint64 running = RunningRelease::build();
    // A different build settles the matter alone, so a lower build is not newer even with a higher
    // version.
    if (f.build != running)
        return f.build > running;
    return !f.version.isEmpty() && f.version != RunningRelease::version() && isVersionNewer(f.version);
}

bool UpdateInfo::isVersionNewer(const QString& version)
{
    static const QRegularExpression nonDigits(QStringLiteral("[^0-9]+"));
    // Compares numbers, not text: "1.10" becomes 1, 10 and beats "1.9", which a text comparison
    // would put first. A piece too large for 64 bits counts as 0.
    const auto numbers = [](const QString& text) {
        QList<qint64> out;
        for (const QString& piece : text.split(nonDigits, Qt::SkipEmptyParts)) {
            bool ok = false;
            const qint64 n = piece.toLongLong(&ok);
            out.append(ok ? n : 0);
        }
        return out;
    };
    const QList<qint64> offered = numbers(version);
    const QList<qint64> running = numbers(RunningRelease::version());
    for (qsizetype i = 0; i < std::max(offered.size(), running.size()); ++i) {
        // value() gives 0 past the end of the shorter list, so "1.2" and "1.2.0" are equal.
        const qint64 a = offered.value(i);
        const qint64 b = running.value(i);
        if (a != b)
            return a > b;
    }
    return false;
}

bool UpdateInfo::matches(const std::optional<QString>& localSha256) const
{
    // A digest missing on either side is no match, which leaves the choice in shouldInstall() to
    // isNewer().
    return !f.sha256.isEmpty() && localSha256 && !localSha256->isEmpty()
        && f.sha256.compare(*localSha256, Qt::CaseInsensitive) == 0;
}

bool UpdateInfo::shouldInstall(const std::optional<QString>& localSha256) const
{
    return !matches(localSha256) && isNewer();
}
