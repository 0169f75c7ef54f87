#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

// One output libmpv offers, named as the system names it.
struct AudioDevice {
    QString name;
    QString description;
    bool operator==(const AudioDevice& other) const = default;
};

// The outputs libmpv offers (its `audio-device-list`), and which of them plays.
class AudioDeviceList {
public:
    // libmpv's name for the system's default output.
    static QString systemDefault();

    // The JSON text of `audio-device-list`; entries without a name are dropped, the default comes
    // first even when libmpv lists it elsewhere, and a bad text gives just the default.
    static QList<AudioDevice> parse(const QString& json);
    // The device to hand libmpv: the chosen one while it is offered and its output has not
    // failed, otherwise the default.
    static QString effective(
        const QString& chosen, const QList<AudioDevice>& devices, const QString& failed = QString());
    // libmpv's list with its ALSA entries, read once per core, replaced by `alsa` read now.
    static QList<AudioDevice> withAlsa(QList<AudioDevice> offered, const QList<AudioDevice>& alsa);
    // For QML and the automation snapshot: {name, description} maps.
    static QVariantList toVariant(const QList<AudioDevice>& devices);
};
