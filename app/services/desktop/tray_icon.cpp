#include "services/desktop/tray_icon.h"

#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

bool TrayIcon::isAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

TrayIcon::TrayIcon(const QIcon& icon, QObject* parent)
    : QObject(parent)
    , m_menu(std::make_unique<QMenu>())
    , m_icon(std::make_unique<QSystemTrayIcon>(icon))
{
    // The icon does not take ownership of the menu, so this class holds both.
    m_icon->setContextMenu(m_menu.get());
    connect(m_icon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Other reasons, such as a middle click or the request for the context menu, are not
        // reported.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            emit activated();
    });
}

TrayIcon::~TrayIcon()
{
    // The icon refers to the menu: it goes first.
    m_icon.reset();
}

void TrayIcon::show(const QString& toolTip, const QList<TrayMenuEntry>& entries)
{
    m_icon->setToolTip(toolTip);
    if (entries != m_entries) {
        m_entries = entries;
        m_menu->clear();
        for (const TrayMenuEntry& entry : entries) {
            if (entry.kind == TrayMenuEntry::Kind::Heading || entry.kind == TrayMenuEntry::Kind::Songs)
                m_menu->addSeparator();
            QAction* action = m_menu->addAction(entry.label);
            action->setEnabled(entry.enabled);
            if (entry.current) {
                action->setCheckable(true);
                action->setChecked(true);
            }
            connect(action, &QAction::triggered, this, [this, entry] { emit chosen(entry); });
        }
    }
    m_icon->show();
}

void TrayIcon::hide()
{
    m_icon->hide();
}
