#pragma once

#include <QObject>
#include <QQmlEngine>

// The program's place on the desktop: whether it starts with the listener's session.
class DesktopState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of AppState")

    Q_PROPERTY(bool startWithWindows READ startWithWindows NOTIFY startWithWindowsChanged)

public:
    using QObject::QObject;

    // The start-with-login query joins here with its platform service.
    bool startWithWindows() const { return m_startWithWindows; }

signals:
    void startWithWindowsChanged();

private:
    bool m_startWithWindows = false;
};
