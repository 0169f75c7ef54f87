#pragma once

#include <QObject>
#include <QQmlEngine>

#include <QCoroQmlTask>
#include <QCoroTask>

#include <memory>

class CatalogState;
class LoginStartup;

// The program's place on the desktop: whether it starts with the listener's session.
class DesktopState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of AppState")

    Q_PROPERTY(bool startWithWindows READ startWithWindows NOTIFY startWithWindowsChanged)

public:
    // A failed switch writes its reason into the catalog's general error text.
    DesktopState(std::unique_ptr<LoginStartup> startup, CatalogState* catalog, QObject* parent = nullptr);
    ~DesktopState() override;

    // Reads the registration in the background; a failure leaves the switch off.
    void load();

    bool startWithWindows() const { return m_startWithWindows; }
    // Registers or removes the program; on failure the switch shows what is really registered.
    Q_INVOKABLE QCoro::QmlTask setStartWithWindows(bool enabled);

signals:
    void startWithWindowsChanged();

private:
    QCoro::Task<void> readRegistration();
    QCoro::Task<void> applyStartWithWindows(bool enabled);
    void setRegistered(bool registered);

    std::unique_ptr<LoginStartup> m_startup;
    CatalogState* m_catalog;
    bool m_startWithWindows = false;
};
