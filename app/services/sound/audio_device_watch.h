#pragma once

#include "services/sound/audio_device_list.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

// The ALSA outputs as the system offers them now, read again when a sound device node or ALSA's
// configuration changes. libmpv reads its list of ALSA devices once per core, so an unplugged card
// would stay in it.
class AudioDeviceWatch : public QObject {
    Q_OBJECT

public:
    // A card coming or going touches several nodes in a row: they are read as one change.
    static constexpr int settleMs = 250;

    explicit AudioDeviceWatch(QObject* parent = nullptr);

    // As libmpv names them: "alsa/<pcm>", with the system's description.
    const QList<AudioDevice>& devices() const { return m_devices; }
    // ALSA's output hints, read now.
    static QList<AudioDevice> readAlsa();

signals:
    // The devices differ from the last reading, or ALSA's configuration changed (which may have
    // repaired a device whose output failed).
    void devicesChanged();

private:
    void watchPaths();
    void onPathChanged();
    void relist();

    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QList<AudioDevice> m_devices;
    QStringList m_configStamp;
};
