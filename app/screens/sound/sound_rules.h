#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

// The sound page's words for numbers: a band's frequency and a gain.
class SoundRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // "31 Hz", "1 kHz", "16 kHz".
    Q_INVOKABLE static QString frequencyLabel(int hertz);
    // "+3 dB", "0 dB", "-4.5 dB".
    Q_INVOKABLE static QString gainLabel(double gainDb);
    // libmpv's name of the system's default output, which the page names in the listener's language.
    Q_INVOKABLE static bool isSystemDefault(const QString& device);
};
