#pragma once

#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

// Which community-directory servers to ask, in which order: the one origin of the build setting or of
// VELLORA_DIRECTORY_ORIGIN when either is set, else the servers that the directory's SRV record names,
// shuffled so that listeners spread over them. A server that fails goes to the back.
class DirectoryServers {
public:
    // The origin fixed by the environment or the build (empty when discovery is wanted), and the
    // SRV name discovery looks up.
    DirectoryServers(QString fixedOrigin, QString serviceName);
    // From the build settings and the environment.
    static DirectoryServers fromConfiguration();
    // These servers in this order, without discovery.
    static DirectoryServers listed(QStringList origins);

    // What an SRV record names.
    struct Record {
        QString target;
        quint16 port = 0;
        quint16 priority = 0;
    };

    // The candidates, discovering them on first use; empty with `failure()` saying why.
    QCoro::Task<QStringList> candidates();
    // The server that failed moves behind the others.
    void demote(const QString& origin);
    std::optional<QString> failure() const { return m_failure; }
    bool isFixed() const { return !m_fixed.isEmpty(); }

    // HTTPS origins of SRV records: the highest priority first, then shuffled within a priority.
    static QStringList originsOf(const QList<Record>& records, QRandomGenerator& random);

private:
    QString m_fixed;
    QString m_serviceName;
    QStringList m_known;
    std::optional<QString> m_failure;
};
