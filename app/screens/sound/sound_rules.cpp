/*
 * Formats frequencies and gains for the sound page and recognises the default output device.
 */
#include "screens/sound/sound_rules.h"

#include "services/sound/audio_device_list.h"

QString SoundRules::frequencyLabel(int hertz)
{
    // Three significant digits without trailing zeros: 1000 gives "1 kHz", 12500 gives "12.5 kHz".
    if (hertz >= 1000)
        return QString::number(hertz / 1000.0, 'g', 3) + QStringLiteral(" kHz");
    return QString::number(hertz) + QStringLiteral(" Hz");
}

QString SoundRules::gainLabel(double gainDb)
{
    // A negative number brings its own sign, so just the plus is added below.
    const QString number = QString::number(gainDb, 'g', 3);
    return (gainDb > 0 ? QStringLiteral("+") : QString()) + number + QStringLiteral(" dB");
}

bool SoundRules::isSystemDefault(const QString& device)
{
    return device == AudioDeviceList::systemDefault();
}
