#pragma once

#include "models/result.h"
#include "services/sound/audio_device_list.h"
#include "services/sound/audio_device_watch.h"
#include "services/sound/audio_filter_chain.h"
#include "state/sound/output_level_meter.h"

#include <QObject>
#include <QQmlEngine>
#include <QTimer>

#include <QCoroQmlTask>
#include <QCoroTask>

#include <functional>
#include <optional>

class PreferenceStore;
class StationPlayer;

// The sound the listener chose: even loudness between stations, the equalizer's curve and the
// output device. It keeps them in the preferences and has the engine play them, now and for every
// stream after; a chosen device that goes away is stood in for by the system's default until it
// comes back.
class SoundState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of AppState")

    Q_PROPERTY(bool loudnessLeveling READ loudnessLeveling NOTIFY loudnessLevelingChanged)
    // A name of equalizerPresets; "custom" for the listener's own curve.
    Q_PROPERTY(QString equalizerPreset READ equalizerPreset NOTIFY equalizerChanged)
    // Ten gains in dB, one per band of bandFrequencies.
    Q_PROPERTY(QVariantList equalizerGains READ equalizerGains NOTIFY equalizerChanged)
    // Both at once: {preset, gains}.
    Q_PROPERTY(QVariantMap equalizer READ equalizerValue NOTIFY equalizerChanged)
    Q_PROPERTY(QStringList equalizerPresets READ equalizerPresets CONSTANT)
    Q_PROPERTY(QVariantList bandFrequencies READ bandFrequencies CONSTANT)
    Q_PROPERTY(double minGainDb READ minGainDb CONSTANT)
    Q_PROPERTY(double maxGainDb READ maxGainDb CONSTANT)
    // The device the listener chose, by libmpv's name ("auto": the system's default).
    Q_PROPERTY(QString audioDevice READ audioDevice NOTIFY audioDeviceChanged)
    // The chosen device as the list shows it, also while it is missing.
    Q_PROPERTY(QString audioDeviceDescription READ audioDeviceDescription NOTIFY audioDeviceChanged)
    // The device that plays: the chosen one, or the default while the chosen one is missing.
    Q_PROPERTY(QString activeAudioDevice READ activeAudioDevice NOTIFY audioDeviceChanged)
    Q_PROPERTY(bool audioDeviceMissing READ audioDeviceMissing NOTIFY audioDeviceChanged)
    // {name, description} maps, the default first.
    Q_PROPERTY(QVariantList audioDevices READ audioDevicesValue NOTIFY audioDevicesChanged)
    // How loud what the listener hears is, from 0 (silence, or nothing playing) to 1.
    Q_PROPERTY(double outputLevel READ outputLevel NOTIFY outputLevelChanged)

public:
    // How the offered devices are read: libmpv's `audio-device-list` as JSON.
    using DeviceLister = std::function<QCoro::Task<Result<QString>>()>;
    // How often the offered devices are read again, to notice a device unplugged or back.
    static constexpr int devicePollMs = 3000;

    // `player` may be null where nothing plays; the state never owns it.
    SoundState(PreferenceStore* prefs, StationPlayer* player, QObject* parent = nullptr);

    // Reads the stored choices, has the engine play them and starts following the devices.
    QCoro::Task<void> load();
    // Reads the devices from somewhere else than the engine's player; the system's ALSA outputs
    // are then not added.
    void setDeviceLister(DeviceLister lister);
    // Ends the chain in the level meter and follows it while sound plays (outputLevel).
    void setMetered(bool metered);
    // Whether anything shows the level (the window is exposed); while nothing does, the meter is not
    // read and the level rests at 0.
    void setLevelShown(bool shown);
    bool levelShown() const { return m_levelShown; }

    bool loudnessLeveling() const { return m_choice.leveling; }
    QString equalizerPreset() const { return m_preset; }
    QVariantList equalizerGains() const { return m_choice.equalizer.toList(); }
    const EqualizerCurve& equalizer() const { return m_choice.equalizer; }
    QVariantMap equalizerValue() const
    {
        return {{QStringLiteral("preset"), m_preset}, {QStringLiteral("gains"), equalizerGains()}};
    }
    static QStringList equalizerPresets();
    static QVariantList bandFrequencies();
    static double minGainDb() { return EqualizerCurve::minGainDb; }
    static double maxGainDb() { return EqualizerCurve::maxGainDb; }
    QString audioDevice() const { return m_chosenDevice; }
    QString audioDeviceDescription() const;
    double outputLevel() const { return m_meter.level(); }
    // The meter is being read (a few times a second).
    bool levelRead() const { return m_meter.running(); }
    QString activeAudioDevice() const { return AudioDeviceList::effective(m_chosenDevice, m_devices, m_failedDevice); }
    bool audioDeviceMissing() const { return activeAudioDevice() != m_chosenDevice; }
    const QList<AudioDevice>& audioDevices() const { return m_devices; }
    QVariantList audioDevicesValue() const { return AudioDeviceList::toVariant(m_devices); }

    Q_INVOKABLE QCoro::QmlTask setLoudnessLeveling(bool on);
    // Answers false, changing nothing, for a name that is no preset.
    Q_INVOKABLE QCoro::QmlTask setEqualizerPreset(const QString& name);
    // One band of the current curve, which becomes the listener's own; false for a band that is none.
    Q_INVOKABLE QCoro::QmlTask setEqualizerGain(int band, double gainDb);
    // A whole curve of ten gains as the listener's own; false unless it is ten numbers.
    Q_INVOKABLE QCoro::QmlTask setEqualizerGains(const QVariantList& gains);
    // Answers false, changing nothing, for a device that is not offered.
    Q_INVOKABLE QCoro::QmlTask setAudioDevice(const QString& name);

    QCoro::Task<bool> changeLoudnessLeveling(bool on);
    QCoro::Task<bool> changeEqualizerPreset(QString name);
    QCoro::Task<bool> changeEqualizerGains(QVariantList gains);
    QCoro::Task<bool> changeAudioDevice(QString name);
    // Reads the offered devices now and follows a device that went or came back.
    QCoro::Task<void> refreshAudioDevices();

signals:
    void loudnessLevelingChanged();
    void equalizerChanged();
    void audioDeviceChanged();
    void audioDevicesChanged();
    // The chosen device went (unplugged, or its output failed) and the default stands in for it;
    // it came back and plays again. Not sent for the listener's own choices.
    void audioDeviceFellBack();
    void audioDeviceCameBack();
    void outputLevelChanged();

private:
    QCoro::Task<bool> changeEqualizerGain(int band, double gainDb);
    QCoro::Task<void> storeCustom(EqualizerCurve curve);
    // Has the engine play `m_choice`, replacing the chain only when it differs.
    QCoro::Task<void> applyFilters();
    QCoro::Task<void> applyDevice();
    void onPollTimer();
    void onDevicesChanged();
    void onOutputFailed(const QString& text);
    void updateMeter();
    QCoro::Task<void> storeDescription();

    PreferenceStore* m_prefs;
    QPointer<StationPlayer> m_player;
    DeviceLister m_lister;
    // The engine's list has its ALSA devices replaced by the watch's.
    bool m_listsAlsa = false;
    AudioDeviceWatch m_watch;
    QTimer m_devicePoll;
    bool m_refreshing = false;
    bool m_refreshAgain = false;
    // A changed system may have repaired the failed device: the next reading tries it again.
    bool m_retryFailed = false;

    SoundChoice m_choice;
    QString m_preset = QString::fromLatin1("flat");
    // The chain the engine was last given; nothing before the first.
    std::optional<SoundChoice> m_applied;
    QString m_chosenDevice = AudioDeviceList::systemDefault();
    QList<AudioDevice> m_devices{{AudioDeviceList::systemDefault(), AudioDeviceList::systemDefault()}};
    std::optional<QString> m_appliedDevice;
    // The chosen device while its output has failed though the system still offers it.
    QString m_failedDevice;
    // The chosen device's description when it was last offered.
    QString m_storedDescription;
    OutputLevelMeter m_meter;
    bool m_levelShown = true;
};
