#pragma once

#include <QDBusConnection>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>

// What a desktop's tray host publishes: the program asks it whether a host exists before it makes its
// icon, then registers the icon's service with it. It answers from a thread of its own, since the
// program's questions come while the test waits on the program.
class TrayWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

public:
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const;

public slots:
    void RegisterStatusNotifierItem(const QString& service);
    void RegisterStatusNotifierHost(const QString&) { }

private:
    mutable QMutex m_mutex;
    QStringList m_items;
};

// A tray host on the session bus, for as long as it lives: with it the program shows its tray icon.
class TrayHost {
public:
    TrayHost();
    ~TrayHost();

    // False when the bus or the watcher's name could not be had.
    bool registered() const { return m_registered; }
    // The first icon's service, empty before the program registered it.
    QString item() const;

private:
    QThread m_thread;
    TrayWatcher* m_watcher = nullptr;
    QDBusConnection m_bus{QString()};
    bool m_registered = false;
};
