#pragma once

#include "models/tray_menu_entry.h"

#include <QList>
#include <QObject>

#include <memory>

class QIcon;
class QMenu;
class QSystemTrayIcon;

// The program's icon in the desktop's tray (StatusNotifierItem on Linux desktops): shows the tooltip and
// menu it is given and reports the line the listener chose.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    // Whether this desktop shows tray icons at all.
    static bool isAvailable();

    explicit TrayIcon(const QIcon& icon, QObject* parent = nullptr);
    ~TrayIcon() override;

    void show(const QString& toolTip, const QList<TrayMenuEntry>& entries);
    void hide();

signals:
    void chosen(const TrayMenuEntry& entry);
    // The icon itself was clicked.
    void activated();

private:
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    QList<TrayMenuEntry> m_entries;
};
