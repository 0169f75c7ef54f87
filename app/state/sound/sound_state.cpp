/*
 * Turns the listener's sound choices into libmpv properties: the filter chain, the output device
 * and the level meter that is read back. A listener's change updates the members and signals
 * first, then writes the preferences, then calls applyFilters or applyDevice, which leave the
 * engine alone when it already has that value. The device that plays is derived from the chosen
 * one, the offered list and the failed one, so refreshAudioDevices compares before and after a
 * reading to find a device that went or came back. The poll, the device watch and a failed output
 * all end in applyDevice.
 */
#include "state/sound/sound_state.h"

#include "services/player/mpv_names.h"
#include "services/player/station_player.h"
#include "services/prefs/preference_store.h"
#include "services/sound/equalizer_presets.h"
#include "state/session/pref_keys.h"
#include "util/log_categories.h"

#include <QCoroFuture>
#include <QPointer>

namespace {

// Outside the coroutines: g++ 12 cannot hold a char array's temporary across a co_await.
QString afProperty()
{
    return QString::fromLatin1(MpvNames::propAf);
}

QString deviceProperty()
{
    return QString::fromLatin1(MpvNames::propAudioDevice);
}

// The label must match the one the chain gives its meter, so it is taken from AudioFilterChain
// rather than spelled here.
QString meterProperty()
{
    return QStringLiteral("af-metadata/") + AudioFilterChain::meterLabel();
}

} // namespace

// With no player there is no lister either, and refreshAudioDevices returns at once until
// setDeviceLister supplies one. Choices are still kept and stored, but nothing is sent to an
// engine.
SoundState::SoundState(PreferenceStore* prefs, StationPlayer* player, QObject* parent)
    : QObject(parent)
    , m_prefs(prefs)
    , m_player(player)
    , m_meter([this]() -> QCoro::Task<Result<QString>> { return m_player->readPlayerProperty(meterProperty()); })
{
    connect(&m_meter, &OutputLevelMeter::levelChanged, this, &SoundState::outputLevelChanged);
    m_devicePoll.setInterval(devicePollMs);
    connect(&m_devicePoll, &QTimer::timeout, this, &SoundState::onPollTimer);
    connect(&m_watch, &AudioDeviceWatch::devicesChanged, this, &SoundState::onDevicesChanged);
    if (player) {
        m_lister = [this]() -> QCoro::Task<Result<QString>> {
            return m_player->readPlayerProperty(QString::fromLatin1(MpvNames::propAudioDeviceList));
        };
        m_listsAlsa = true;
        connect(player, &StationPlayer::audioOutputFailed, this, &SoundState::onOutputFailed);
    }
}

// Takes effect at the next reading. load starts the poll only when a lister is set by then, so
// without a player this has to be called before load.
void SoundState::setDeviceLister(DeviceLister lister)
{
    m_lister = std::move(lister);
    m_listsAlsa = false;
}

void SoundState::setMetered(bool metered)
{
    if (!m_player || metered == m_choice.metered)
        return;
    m_choice.metered = metered;
    if (metered)
        connect(m_player, &StationPlayer::changed, this, &SoundState::updateMeter, Qt::UniqueConnection);
    else
        disconnect(m_player, &StationPlayer::changed, this, &SoundState::updateMeter);
    // The changed signal tells only of later changes, so a station already playing is picked up
    // here; when metering is turned off, this stops the meter.
    updateMeter();
    // Before load the stored choices are not known: load applies the chain.
    if (m_applied)
        applyFilters();
}

void SoundState::setLevelShown(bool shown)
{
    if (shown == m_levelShown)
        return;
    m_levelShown = shown;
    updateMeter();
}

// Has to be called after any of these conditions may have changed. When one fails,
// setRunning(false) also drops the level to 0.
void SoundState::updateMeter()
{
    m_meter.setRunning(m_choice.metered && m_levelShown && m_player && m_player->isPlaying());
}

// Looks in the offered list first, then at the text stored when the device was last offered, and
// last at libmpv's own name, so that a missing device still has something to show.
QString SoundState::audioDeviceDescription() const
{
    for (const AudioDevice& device : m_devices) {
        if (device.name == m_chosenDevice)
            return device.description;
    }
    return m_storedDescription.isEmpty() ? m_chosenDevice : m_storedDescription;
}

// Leaves the stored text alone when the device is not offered, since audioDeviceDescription needs
// it just then. The iterator is used only before the wait, because m_devices may be replaced
// during it.
QCoro::Task<void> SoundState::storeDescription()
{
    const auto offered = std::find_if(
        m_devices.begin(), m_devices.end(), [&](const AudioDevice& d) { return d.name == m_chosenDevice; });
    if (offered == m_devices.end() || offered->description == m_storedDescription)
        co_return;
    m_storedDescription = offered->description;
    co_await m_prefs->setString(PrefKeys::audioDeviceDescription, m_storedDescription);
}

QStringList SoundState::equalizerPresets()
{
    return EqualizerPresets::names();
}

QVariantList SoundState::bandFrequencies()
{
    QVariantList list;
    for (int hz : EqualizerCurve::bandFrequencies())
        list.append(hz);
    return list;
}

QCoro::Task<void> SoundState::load()
{
    QPointer<SoundState> self(this);
    m_choice.leveling = m_prefs->getBool(PrefKeys::loudnessLeveling).value_or(true);
    const QString preset = m_prefs->getString(PrefKeys::equalizerPreset).value_or(QStringLiteral("flat"));
    const std::optional<EqualizerCurve> custom
        = EqualizerCurve::fromStored(m_prefs->getStringList(PrefKeys::equalizerCustomGains).value_or(QStringList()));
    // A stored name that is no preset, or "custom" without usable gains, changes neither the
    // preset nor the curve, so a first load stays on "flat".
    if (const std::optional<EqualizerCurve> curve = EqualizerPresets::curve(preset)) {
        m_preset = preset;
        m_choice.equalizer = *curve;
    } else if (preset == QLatin1String(EqualizerPresets::custom) && custom) {
        m_preset = preset;
        m_choice.equalizer = *custom;
    }
    m_chosenDevice = m_prefs->getString(PrefKeys::audioDevice).value_or(AudioDeviceList::systemDefault());
    m_storedDescription = m_prefs->getString(PrefKeys::audioDeviceDescription).value_or(QString());
    emit loudnessLevelingChanged();
    emit equalizerChanged();
    emit audioDeviceChanged();
    co_await applyFilters();
    if (!self)
        co_return;
    co_await refreshAudioDevices();
    if (!self)
        co_return;
    // The poll begins once the first reading is done; without a lister there is nothing to poll.
    if (m_lister)
        m_devicePoll.start();
}

QCoro::QmlTask SoundState::setLoudnessLeveling(bool on)
{
    return changeLoudnessLeveling(on);
}

QCoro::Task<bool> SoundState::changeLoudnessLeveling(bool on)
{
    if (m_choice.leveling != on) {
        m_choice.leveling = on;
        emit loudnessLevelingChanged();
    }
    // Stored even when the value did not change, which turns a default into an explicit choice.
    co_await m_prefs->setBool(PrefKeys::loudnessLeveling, on);
    co_await applyFilters();
    co_return true;
}

QCoro::QmlTask SoundState::setEqualizerPreset(const QString& name)
{
    return changeEqualizerPreset(name);
}

// The name is taken by value: a coroutine keeps a reference parameter as a reference, which could
// dangle once it waits.
QCoro::Task<bool> SoundState::changeEqualizerPreset(QString name)
{
    std::optional<EqualizerCurve> curve = EqualizerPresets::curve(name);
    if (!curve && name == QLatin1String(EqualizerPresets::custom)) {
        // The listener's own curve as last set; before any, the current one.
        curve
            = EqualizerCurve::fromStored(m_prefs->getStringList(PrefKeys::equalizerCustomGains).value_or(QStringList()))
                  .value_or(m_choice.equalizer);
    }
    if (!curve)
        co_return false;
    QPointer<SoundState> self(this);
    m_preset = name;
    m_choice.equalizer = *curve;
    emit equalizerChanged();
    co_await m_prefs->setString(PrefKeys::equalizerPreset, name);
    if (!self)
        co_return true;
    co_await applyFilters();
    co_return true;
}

QCoro::QmlTask SoundState::setEqualizerGain(int band, double gainDb)
{
    return changeEqualizerGain(band, gainDb);
}

// Bands count from 0, so with ten bands 0 to 9 pass while -1 and 10 are refused. The other gains
// come from the curve in force, so moving one band of a preset gives a custom curve that starts
// from that preset.
QCoro::Task<bool> SoundState::changeEqualizerGain(int band, double gainDb)
{
    if (band < 0 || band >= EqualizerCurve::bandCount)
        co_return false;
    co_await storeCustom(m_choice.equalizer.withGain(band, gainDb));
    co_return true;
}

QCoro::QmlTask SoundState::setEqualizerGains(const QVariantList& gains)
{
    return changeEqualizerGains(gains);
}

QCoro::Task<bool> SoundState::changeEqualizerGains(QVariantList gains)
{
    const std::optional<EqualizerCurve> curve = EqualizerCurve::fromList(gains);
    if (!curve)
        co_return false;
    co_await storeCustom(*curve);
    co_return true;
}

QCoro::Task<void> SoundState::storeCustom(EqualizerCurve curve)
{
    QPointer<SoundState> self(this);
    m_preset = QString::fromLatin1(EqualizerPresets::custom);
    m_choice.equalizer = curve;
    emit equalizerChanged();
    // The gains go before the name, since load accepts "custom" only together with usable gains.
    co_await m_prefs->setStringList(PrefKeys::equalizerCustomGains, curve.toStored());
    co_await m_prefs->setString(PrefKeys::equalizerPreset, m_preset);
    if (self)
        co_await applyFilters();
}

QCoro::Task<void> SoundState::applyFilters()
{
    if (!m_player)
        co_return;
    QPointer<SoundState> self(this);
    const SoundChoice target = m_choice;
    if (m_applied == target)
        co_return;
    const QString chain = AudioFilterChain::filters(target);
    // Marked before the wait, so that a second call with the same choice sends nothing meanwhile.
    // A refusal empties it again, and the next call retries.
    m_applied = target;
    const Status set = co_await m_player->setOutputProperty(afProperty(), chain);
    if (!self)
        co_return;
    if (!set) {
        m_applied.reset();
        qCWarning(lcSound).noquote() << "libmpv refused the filter chain:" << set.error();
    }
}

QCoro::QmlTask SoundState::setAudioDevice(const QString& name)
{
    return changeAudioDevice(name);
}

QCoro::Task<bool> SoundState::changeAudioDevice(QString name)
{
    const bool offered
        = std::any_of(m_devices.begin(), m_devices.end(), [&](const AudioDevice& d) { return d.name == name; });
    if (!offered)
        co_return false;
    QPointer<SoundState> self(this);
    // Chosen again, a device whose output failed is tried again.
    const bool wasMissing = audioDeviceMissing();
    m_failedDevice.clear();
    // Choosing the failed device again keeps the name, but with m_failedDevice cleared
    // audioDeviceMissing can go from true to false, and that needs the signal too.
    if (m_chosenDevice != name || audioDeviceMissing() != wasMissing) {
        m_chosenDevice = name;
        emit audioDeviceChanged();
    }
    co_await m_prefs->setString(PrefKeys::audioDevice, name);
    if (self)
        co_await storeDescription();
    if (self)
        co_await applyDevice();
    co_return true;
}

// Leaves m_retryFailed alone, so a failed device is not tried again every 3 seconds; that takes a
// system change or a new choice by the listener.
void SoundState::onPollTimer()
{
    refreshAudioDevices();
}

void SoundState::onDevicesChanged()
{
    m_retryFailed = true;
    refreshAudioDevices();
}

void SoundState::onOutputFailed(const QString& text)
{
    // The default has nothing to stand in for it; a device not playing now did not fail now.
    if (m_chosenDevice == AudioDeviceList::systemDefault() || m_appliedDevice != m_chosenDevice
        || activeAudioDevice() != m_chosenDevice)
        return;
    qCWarning(lcSound).noquote() << "audio device" << audioDeviceDescription()
                                 << "failed, playing on the default:" << text.trimmed();
    // Makes activeAudioDevice answer the default though the list still offers the chosen device.
    // It is set before the signals and applyDevice because they depend on that answer.
    m_failedDevice = m_chosenDevice;
    emit audioDeviceChanged();
    emit audioDeviceFellBack();
    applyDevice();
}

QCoro::Task<void> SoundState::refreshAudioDevices()
{
    if (!m_lister)
        co_return;
    // A change seen while reading is read again after it.
    if (m_refreshing) {
        m_refreshAgain = true;
        co_return;
    }
    QPointer<SoundState> self(this);
    m_refreshing = true;
    do {
        m_refreshAgain = false;
        // Taken before the wait, so that a change reported during the reading sets the flag anew
        // for the next pass.
        const bool retry = std::exchange(m_retryFailed, false);
        const Result<QString> listed = co_await m_lister();
        if (!self)
            co_return;
        // Noted after the wait, so that a choice the listener makes during the reading is not
        // reported as a device that went or came back.
        const bool wasMissing = audioDeviceMissing();
        const QString wasDescription = audioDeviceDescription();
        if (retry)
            m_failedDevice.clear();
        // A failed reading keeps the last known list, so it does not make the chosen device look
        // unplugged.
        if (listed) {
            QList<AudioDevice> devices = AudioDeviceList::parse(*listed);
            if (m_listsAlsa)
                devices = AudioDeviceList::withAlsa(std::move(devices), m_watch.devices());
            if (devices != m_devices) {
                m_devices = std::move(devices);
                emit audioDevicesChanged();
            }
        }
        if (audioDeviceMissing() != wasMissing || audioDeviceDescription() != wasDescription)
            emit audioDeviceChanged();
        if (audioDeviceMissing() != wasMissing)
            emit(audioDeviceMissing() ? audioDeviceFellBack() : audioDeviceCameBack());
        co_await storeDescription();
        if (!self)
            co_return;
    } while (m_refreshAgain);
    // Nothing waits between the loop's last test and this line, so no request is lost. Cleared
    // before applyDevice, it lets a refresh asked for while the engine answers start its own
    // reading.
    m_refreshing = false;
    co_await applyDevice();
}

// Compares with what the engine was last given, so a poll that finds the same device sends
// nothing. m_appliedDevice is empty before the first call and after a refusal, so the next refresh
// tries again.
QCoro::Task<void> SoundState::applyDevice()
{
    if (!m_player)
        co_return;
    const QString device = activeAudioDevice();
    if (m_appliedDevice == device)
        co_return;
    QPointer<SoundState> self(this);
    if (device != m_chosenDevice)
        qCInfo(lcSound).noquote() << "audio device" << audioDeviceDescription() << "is missing, playing on the default";
    // Set before the wait, so that onOutputFailed can match a failure reported meanwhile to this
    // device.
    m_appliedDevice = device;
    const Status set = co_await m_player->setOutputProperty(deviceProperty(), device);
    if (self && !set) {
        m_appliedDevice.reset();
        qCWarning(lcSound).noquote() << "libmpv refused the audio device" << device << ":" << set.error();
    }
}
