#pragma once

#include <QObject>
#include <QQmlEngine>

// The QML face of the shell's layout rules: ShellViews.isWide(width), ...
class ShellViews : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE bool isWide(double windowWidth) const;
    // A URL relative to the module's root folder.
    Q_INVOKABLE QString brandLogoAsset(double maxWidth, bool darkTheme) const;
};
