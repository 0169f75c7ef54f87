#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

// What the volume control shows for a volume level; VolumeRules.icon(volume) in QML.
class VolumeRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The level within 0..1.
    Q_INVOKABLE static double clamped(double volume);
    // "volume_off" when muted, "volume_up" from 0.4, else "volume_down".
    Q_INVOKABLE static QString icon(double volume);
    // The mute button's tooltip: what pressing it does.
    Q_INVOKABLE static QString muteTooltip(double volume);
    // "Mute" when muted, else the level in hundredths, halves rounded away from zero, without a percent sign.
    Q_INVOKABLE static QString label(double volume);
};
