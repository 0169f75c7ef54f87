/*
 * Decides which directory servers are offered and in what order. A fixed origin is checked and
 * returned alone; otherwise the SRV lookup runs once, its records become origins, and the list
 * stays in m_known for later calls. Demoting a server reorders that same list, so the next call to
 * candidates starts with another one. An empty result from a refused origin or a failed lookup
 * leaves its reason in m_failure.
 */
#include "services/directory/directory_servers.h"

#include "build_config.h"
#include "models/origins.h"
#include "models/transport_rules.h"
#include "util/log_categories.h"

#include <QDnsLookup>
#include <QPointer>
#include <QUrl>

#include <QCoroSignal>

#include <algorithm>
#include <map>
#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr auto lookupLimit = 5s;

} // namespace

DirectoryServers::DirectoryServers(QString fixedOrigin, QString serviceName)
    : m_fixed(fixedOrigin.trimmed())
    , m_serviceName(std::move(serviceName))
{
    if (m_fixed.endsWith(QLatin1Char('/')))
        m_fixed.chop(1);
}

DirectoryServers DirectoryServers::fromConfiguration()
{
    const std::optional<QString> overridden = Origins::directory.overridden();
    if (overridden)
        qCInfo(lcDirectory).noquote() << "directory server fixed by VELLORA_DIRECTORY_ORIGIN:" << *overridden;
    const QString fixed = overridden.value_or(QString::fromUtf8(BuildConfig::directoryOrigin));
    return DirectoryServers(fixed, QString::fromUtf8(BuildConfig::directoryServiceName));
}

DirectoryServers DirectoryServers::listed(QStringList origins)
{
    DirectoryServers servers{QString(), QString()};
    servers.m_known = std::move(origins);
    return servers;
}

QCoro::Task<QStringList> DirectoryServers::candidates()
{
    // A refused fixed origin ends here with the reason; it does not fall back to discovery.
    if (isFixed()) {
        m_failure = TransportRules::originRefusal(m_fixed);
        co_return m_failure ? QStringList() : QStringList{m_fixed};
    }
    // A copy: g++ 12 mishandles a member given to co_return (docs/DEVELOPING.md).
    QStringList known = m_known;
    // A failed lookup leaves m_known empty, so the next call looks up again.
    if (!known.isEmpty())
        co_return known;
    auto lookup = std::make_unique<QDnsLookup>(QDnsLookup::SRV, m_serviceName);
    const QPointer<QDnsLookup> alive(lookup.get());
    lookup->lookup();
    auto waiter = qCoro(lookup.get(), &QDnsLookup::finished, lookupLimit);
    const auto finished = co_await waiter;
    if (!alive)
        co_return QStringList();
    // An empty result means that lookupLimit passed before the signal came.
    if (!finished) {
        lookup->abort();
        m_failure = QStringLiteral("no answer to the lookup of %1").arg(m_serviceName);
    } else if (lookup->error() != QDnsLookup::NoError) {
        m_failure = QStringLiteral("the lookup of %1 failed: %2").arg(m_serviceName, lookup->errorString());
    } else {
        QList<Record> records;
        for (const QDnsServiceRecord& record : lookup->serviceRecords())
            records.append({record.target(), record.port(), record.priority()});
        m_known = originsOf(records, *QRandomGenerator::global());
        m_failure
            = m_known.isEmpty() ? std::optional(QStringLiteral("%1 names no server").arg(m_serviceName)) : std::nullopt;
    }
    if (m_failure)
        qCWarning(lcDirectory).noquote() << *m_failure;
    known = m_known;
    co_return known;
}

void DirectoryServers::demote(const QString& origin)
{
    // An origin that is not in the list is not added, so with a fixed origin this does nothing.
    // With a, b, c, demoting a gives b, c, a.
    if (m_known.removeAll(origin) > 0)
        m_known.append(origin);
}

QStringList DirectoryServers::originsOf(const QList<Record>& records, QRandomGenerator& random)
{
    // The map iterates in ascending order, and in SRV records the lower number is preferred:
    // priority 10 comes before 20.
    std::map<quint16, QStringList> byPriority;
    for (const Record& record : records) {
        QString host = record.target.trimmed().toLower();
        if (host.endsWith(QLatin1Char('.')))
            host.chop(1);
        if (host.isEmpty() || record.port == 0)
            continue;
        const QString origin = QStringLiteral("https://") + host
            + (record.port == 443 ? QString() : QLatin1Char(':') + QString::number(record.port));
        // A name that is no plain host (a path, a user part) makes no origin.
        const QUrl url(origin, QUrl::StrictMode);
        // Comparing the parsed host with the input catches text that slipped into another part of
        // the URL: "a/b" parses to host "a".
        if (!url.isValid() || url.host() != host || !url.path().isEmpty() || TransportRules::originRefusal(origin))
            continue;
        QStringList& group = byPriority[record.priority];
        if (!group.contains(origin))
            group.append(origin);
    }
    QStringList origins;
    for (auto& [priority, group] : byPriority) {
        std::shuffle(group.begin(), group.end(), random);
        origins.append(group);
    }
    return origins;
}
