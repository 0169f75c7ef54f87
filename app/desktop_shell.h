#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <memory>

class AppState;
class DesktopNotifier;
class TrayIcon;

// The program's presence on the desktop beyond its window: the tray icon and its menu, closing the
// window into the tray, and the notifications of new titles.
class DesktopShell : public QObject {
    Q_OBJECT
public:
    DesktopShell(QQuickWindow* window, AppState* state, QObject* parent = nullptr);
    ~DesktopShell() override;

    void showWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshTray();

    QPointer<QQuickWindow> m_window;
    AppState* m_state;
    std::unique_ptr<TrayIcon> m_trayIcon;
    std::unique_ptr<DesktopNotifier> m_notifier;
};
