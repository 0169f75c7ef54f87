#pragma once

#include <QObject>
#include <QQmlEngine>

// The one breakpoint of the program's layouts: LayoutRules.isWide(width) in QML. Pages take their
// wide padding, the shell its wide top bar, and the player bar and card their full size from it.
class LayoutRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // A width this wide (logical pixels) or wider takes the wide layout.
    static constexpr double wideWidth = 720;
    Q_INVOKABLE static bool isWide(double width);
};
