#include "services/sound/audio_device_watch.h"

#include "util/log_categories.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <alsa/asoundlib.h>

#include <memory>

namespace {

QString hintText(void* hint, const char* id)
{
    // alsa-lib hands out a copy that the caller frees.
    const std::unique_ptr<char, decltype(&std::free)> text(snd_device_name_get_hint(hint, id), &std::free);
    return text ? QString::fromLocal8Bit(text.get()) : QString();
}

// The files ALSA reads its configuration from, and where device nodes appear.
QStringList watchedFiles()
{
    QStringList files{QStringLiteral("/etc/asound.conf"), QDir::homePath() + QStringLiteral("/.asoundrc")};
    const QString configPath = qEnvironmentVariable("ALSA_CONFIG_PATH");
    if (!configPath.isEmpty())
        files += configPath.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return files;
}

// Which configuration files exist and when each last changed.
QStringList configStamp()
{
    QStringList stamp;
    for (const QString& file : watchedFiles()) {
        const QFileInfo info(file);
        if (info.exists())
            stamp.append(file + QLatin1Char(' ') + QString::number(info.lastModified().toMSecsSinceEpoch())
                + QLatin1Char(' ') + QString::number(info.size()));
    }
    return stamp;
}

} // namespace

AudioDeviceWatch::AudioDeviceWatch(QObject* parent)
    : QObject(parent)
    , m_devices(readAlsa())
    , m_configStamp(configStamp())
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMs);
    connect(&m_settle, &QTimer::timeout, this, &AudioDeviceWatch::relist);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &AudioDeviceWatch::onPathChanged);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &AudioDeviceWatch::onPathChanged);
    watchPaths();
}

QList<AudioDevice> AudioDeviceWatch::readAlsa()
{
    QList<AudioDevice> devices;
    void** hints = nullptr;
    const int err = snd_device_name_hint(-1, "pcm", &hints);
    if (err < 0) {
        qCWarning(lcSound) << "ALSA lists no devices:" << snd_strerror(err);
        return devices;
    }
    for (void** hint = hints; *hint; ++hint) {
        const QString name = hintText(*hint, "NAME");
        // No IOID: both directions.
        const QString direction = hintText(*hint, "IOID");
        if (name.isEmpty() || (!direction.isEmpty() && direction != QLatin1String("Output")))
            continue;
        const QString description = hintText(*hint, "DESC").replace(QLatin1Char('\n'), QLatin1Char('/'));
        devices.append({QStringLiteral("alsa/") + name, description.isEmpty() ? name : description});
    }
    snd_device_name_free_hint(hints);
    return devices;
}

void AudioDeviceWatch::watchPaths()
{
    // A file replaced by a rename leaves the watch; its folder notices the new one.
    QStringList paths;
    for (const QString& file : watchedFiles()) {
        const QFileInfo info(file);
        if (info.exists())
            paths.append(file);
        if (info.dir().exists())
            paths.append(info.absolutePath());
    }
    // The first card makes /dev/snd itself.
    paths.append(QDir(QStringLiteral("/dev/snd")).exists() ? QStringLiteral("/dev/snd") : QStringLiteral("/dev"));
    paths.removeDuplicates();
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    for (const QString& path : paths) {
        if (!watched.contains(path))
            m_watcher.addPath(path);
    }
}

void AudioDeviceWatch::onPathChanged()
{
    m_settle.start();
}

void AudioDeviceWatch::relist()
{
    watchPaths();
    QStringList stamp = configStamp();
    // alsa-lib keeps the configuration it read first for every device opened later (only its
    // device hints read a changed one): dropped, the engine's next opening reads it again. Openings
    // under way keep their own reference.
    if (stamp != m_configStamp)
        snd_config_update_free_global();
    QList<AudioDevice> devices = readAlsa();
    if (devices == m_devices && stamp == m_configStamp)
        return;
    qCInfo(lcSound) << "ALSA offers" << devices.size() << "outputs";
    m_devices = std::move(devices);
    m_configStamp = std::move(stamp);
    emit devicesChanged();
}
