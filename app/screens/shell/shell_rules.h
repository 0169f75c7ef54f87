#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

// The decisions of the home shell's frame; ShellRules.initials(name) in QML.
class ShellRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The avatar's letters: "VL" without a name; with a space, the first letter and the first letter of
    // the last word; otherwise the first two letters (or the only one); upper-cased.
    Q_INVOKABLE static QString initials(const QString& listenerName);

    // The brand image for a logo drawn at most `maxWidth` wide: the horizontal logo for the theme's
    // brightness from 140 logical pixels, the square mark below, none without room (before the layout
    // has run: a picture decoded then would stay in the pixmap cache). A path under the application's
    // assets, or empty.
    Q_INVOKABLE static QString brandLogoAsset(double maxWidth, bool darkTheme);

    // The avatar's dot: a newer version is known, and the store does not update this installation.
    Q_INVOKABLE static bool showsUpdateDot(bool updateKnown, bool packagedInstall);
};
