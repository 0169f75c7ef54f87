// The update manifest "/downloads/<platform>/latest.json", its detached signature "latest.json.sig"
// beside it, and the launcher file it names, for Windows and Linux alike.
#include "dev_service.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

namespace dev {

namespace {

// The route accepts any platform segment, and each one other than exactly "windows" gets the
// launcher name without an extension.
QString launcherName(const QString& platform)
{
    return platform == QLatin1String("windows") ? QStringLiteral("Vellora.exe") : QStringLiteral("vellora-launcher");
}

} // namespace

// "1.3.15" changes only the version. "+40", "1.3.15+" and "1+2+3" are refused, and a refused text
// leaves both fields as they were, because the build is assigned only after its number has been
// read.
bool UpdateRelease::setVersion(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('+'));
    if (parts.size() > 2 || parts.first().isEmpty())
        return false;
    if (parts.size() == 2) {
        bool ok = false;
        const qint64 number = parts.last().toLongLong(&ok);
        if (!ok)
            return false;
        build = number;
    }
    version = parts.first();
    return true;
}

QByteArray UpdateRelease::launcher() const
{
    const QByteArray name = (version + QLatin1Char('+') + QString::number(build)).toUtf8();
    QByteArray file = "#!/bin/sh\n# Vellora launcher " + name
        + " from the development service: it only says which release it is.\n"
          "echo 'vellora dev launcher "
        + name + "'\nexit 0\n";
    // Each padding line is 79 bytes, so the loop can overshoot by up to 78 and the truncate below
    // cuts to the exact size. The padding follows "exit 0" and is never run. A size below the
    // script's own length cuts the script itself.
    const QByteArray line = "# " + QByteArray(76, '-') + '\n';
    while (file.size() < size)
        file += line;
    file.truncate(size);
    return file;
}

void DevService::registerUpdateRoutes(Router& router)
{
    router.get(QStringLiteral("/downloads/{platform}/latest.json"), [this](const HttpRequest& r) {
        return HttpResponse::text(200, updateManifest(r), "application/json; charset=utf-8");
    });
    // Signs a freshly built manifest. The signature fits a fetched latest.json only when both
    // requests used the same platform and Host, as both are part of the signed "url".
    router.get(QStringLiteral("/downloads/{platform}/latest.json.sig"), [this](const HttpRequest& r) {
        if (!m_release.signer.isLoaded())
            return HttpResponse::empty(404);
        return HttpResponse::text(200, m_release.signer.sign(updateManifest(r)) + '\n');
    });
    // Added last: {file} would also match "latest.json" and "latest.json.sig". The name is not
    // checked, so any other file name gets the same launcher bytes.
    router.get(QStringLiteral("/downloads/{platform}/{file}"),
        [this](const HttpRequest&) { return HttpResponse::text(200, m_launcher, "application/octet-stream"); });
}

QByteArray DevService::updateManifest(const HttpRequest& request) const
{
    const QString platform = request.params.value(QStringLiteral("platform"));
    // Only this copy is altered for a bad digest. The served file and the manifest's "size" still
    // agree, so a client fails at the digest comparison and not earlier.
    QByteArray digested = m_launcher;
    if (m_release.badDigest)
        digested += "not this file";
    const QString sha256 = QString::fromLatin1(QCryptographicHash::hash(digested, QCryptographicHash::Sha256).toHex());
    // QJsonObject keeps its keys sorted, so equal values give equal bytes on each call, which the
    // separately requested signature depends on.
    return QJsonDocument(
        QJsonObject{{QStringLiteral("version"), m_release.version}, {QStringLiteral("build"), m_release.build},
            {QStringLiteral("url"),
                request.origin() + QStringLiteral("/downloads/") + platform + QLatin1Char('/')
                    + launcherName(platform)},
            {QStringLiteral("sha256"), sha256}, {QStringLiteral("size"), m_launcher.size()},
            {QStringLiteral("notes"), QStringLiteral("Release of the development service")},
            {QStringLiteral("releasedAt"), m_release.releasedAt}})
        .toJson(QJsonDocument::Compact);
}

} // namespace dev
