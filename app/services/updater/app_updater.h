#pragma once

#include "models/update_info.h"
#include "services/updater/manifest_signature.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <optional>

class ProcessControl;

// Keeps an installation that no store manages up to date: reads the service's update manifest and
// its signature, downloads the launcher it offers, checks its digest and size, swaps it in, and
// restarts the program through it. Lives on the UI thread.
class AppUpdater : public QObject {
    Q_OBJECT
public:
    using ProgressCallback = std::function<void(double)>;

    // The smallest launcher that is installed.
    static constexpr qint64 minimumLauncherSize = 1024 * 1024;

    explicit AppUpdater(QString origin, QObject* parent = nullptr);

    QString origin() const { return m_origin; }
    void setOrigin(const QString& origin) { m_origin = origin; }
    // Restarts go through this; the system's unless a test gives its own.
    void setProcessControl(ProcessControl* control) { m_process = control; }

    UpdatePhase phase() const { return m_phase; }
    std::optional<QString> message() const { return m_message; }
    double progress() const { return m_progress; }

    // The manifest's address, with a query that no cache has answered.
    QUrl manifestUri() const;
    // Its detached signature beside it ("latest.json.sig"), likewise.
    QUrl signatureUri() const;
    // The release to offer, or none (up to date, or a failure in `message`). Only a manifest whose
    // exact bytes the build's key signed offers anything.
    QCoro::Task<std::optional<UpdateInfo>> check();
    // True once the offered launcher is verified and in place. It comes over HTTPS only (plain HTTP
    // from this machine, for the dev service), redirects included.
    QCoro::Task<bool> downloadAndApply(UpdateInfo info, ProgressCallback onProgress);
    // Starts the launcher again through a short script and ends this program; without a launcher it
    // does nothing. When the restart cannot be started the program keeps running, and the reason is
    // answered and kept in `message`.
    Status relaunch();

signals:
    // The phase, the message or the progress changed.
    void statusChanged();

private:
    QString manifestAddress() const;
    void setStatus(UpdatePhase phase, std::optional<QString> message, double progress);
    void setProgress(double progress);
    // Streams the launcher into `pending` and checks it; the failure's text otherwise.
    QCoro::Task<Status> download(UpdateInfo info, QString pending, ProgressCallback onProgress);
    Status install(const UpdateInfo& info, const QString& pending, const QString& launcher, const QString& home);
    void fail(const QString& message);

    QString m_origin;
    ProcessControl* m_process;
    ManifestSignature m_signature;
    UpdatePhase m_phase = UpdatePhase::Idle;
    std::optional<QString> m_message;
    double m_progress = 0;
};
