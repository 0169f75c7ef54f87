/*
 * Turns libmpv's JSON device list into AudioDevice values, swaps in freshly read ALSA entries and
 * settles which device to play. The functions keep no state, so the caller holds the lists and
 * passes them in.
 */
#include "services/sound/audio_device_list.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>

QString AudioDeviceList::systemDefault()
{
    return QStringLiteral("auto");
}

QList<AudioDevice> AudioDeviceList::parse(const QString& json)
{
    // The default is seeded without a description, so libmpv's own entry for it is found as known
    // below and only fills that in. Other devices fall back to their name, so for a repeated name
    // the first entry stands.
    QList<AudioDevice> devices{{systemDefault(), QString()}};
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    for (const QJsonValue& entry : document.array()) {
        const QString name = entry.toObject().value(QLatin1String("name")).toString();
        const QString description = entry.toObject().value(QLatin1String("description")).toString();
        if (name.isEmpty())
            continue;
        auto known = std::find_if(devices.begin(), devices.end(), [&](const AudioDevice& d) { return d.name == name; });
        if (known == devices.end())
            devices.append({name, description.isEmpty() ? name : description});
        else if (known->description.isEmpty())
            known->description = description;
    }
    if (devices.first().description.isEmpty())
        devices.first().description = systemDefault();
    return devices;
}

// If "alsa/x" is chosen and also the failed one, the result is "auto", even while it is still
// listed.
QString AudioDeviceList::effective(const QString& chosen, const QList<AudioDevice>& devices, const QString& failed)
{
    const bool offered
        = std::any_of(devices.begin(), devices.end(), [&](const AudioDevice& d) { return d.name == chosen; });
    return offered && chosen != failed ? chosen : systemDefault();
}

QList<AudioDevice> AudioDeviceList::withAlsa(QList<AudioDevice> offered, const QList<AudioDevice>& alsa)
{
    const QString prefix = QStringLiteral("alsa/");
    // The default has no such prefix, so it keeps its first place; the new ALSA entries go to the
    // end.
    offered.removeIf([&](const AudioDevice& d) { return d.name.startsWith(prefix); });
    for (const AudioDevice& device : alsa) {
        if (device.name.startsWith(prefix))
            offered.append(device);
    }
    return offered;
}

QVariantList AudioDeviceList::toVariant(const QList<AudioDevice>& devices)
{
    QVariantList list;
    for (const AudioDevice& d : devices)
        list.append(QVariantMap{{QStringLiteral("name"), d.name}, {QStringLiteral("description"), d.description}});
    return list;
}
