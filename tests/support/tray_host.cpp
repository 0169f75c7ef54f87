/*
 * Plays the desktop's tray host on the session bus. The constructor moves the watcher to its own
 * thread and exports it from there, so a program's calls run on that thread. The test reads the
 * same list through item() from its own thread, which is why a mutex guards it.
 */
#include "support/tray_host.h"

#include <QMutexLocker>

namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString busName = QStringLiteral("tray-host");

} // namespace

QStringList TrayWatcher::items() const
{
    QMutexLocker lock(&m_mutex);
    return m_items;
}

void TrayWatcher::RegisterStatusNotifierItem(const QString& service)
{
    QMutexLocker lock(&m_mutex);
    m_items << service;
}

TrayHost::TrayHost()
    : m_watcher(new TrayWatcher)
{
    m_watcher->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_watcher, &QObject::deleteLater);
    m_thread.start();
    m_bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, busName);
    if (!m_bus.isConnected())
        return;
    // Blocks until the lambda has run on the watcher's thread, so m_registered is settled when the
    // constructor returns. The object is exported before the name is claimed: whoever sees the
    // name finds the object behind it.
    QMetaObject::invokeMethod(
        m_watcher,
        [this] {
            m_registered = m_bus.registerObject(watcherPath, m_watcher,
                               QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties)
                && m_bus.registerService(watcherService);
        },
        Qt::BlockingQueuedConnection);
}

TrayHost::~TrayHost()
{
    m_bus.unregisterService(watcherService);
    m_bus.unregisterObject(watcherPath);
    QDBusConnection::disconnectFromBus(busName);
    m_thread.quit();
    m_thread.wait();
}

QString TrayHost::item() const
{
    return m_watcher->items().value(0);
}
