#pragma once

#include <QObject>
#include <QQmlEngine>

// The QML face of the volume control's rules: VolumeViews.icon(volume), ...
class VolumeViews : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE double clamped(double volume) const;
    Q_INVOKABLE QString icon(double volume) const;
    Q_INVOKABLE QString muteTooltip(double volume) const;
    Q_INVOKABLE QString label(double volume) const;
};
