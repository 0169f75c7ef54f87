#pragma once

#include <QList>

struct xcb_connection_t;

// Another client of the program's X display that maps and unmaps its top-level windows, as a window
// manager does on minimize and restore (DISPLAY names the display).
class OutsideWindowManager {
public:
    OutsideWindowManager();
    ~OutsideWindowManager();
    OutsideWindowManager(const OutsideWindowManager&) = delete;
    OutsideWindowManager& operator=(const OutsideWindowManager&) = delete;

    bool ok() const;
    // The shown top-level windows of process `pid` (by their _NET_WM_PID).
    QList<quint32> mappedWindowsOf(qint64 pid);
    // Returns once the server has carried the requests out.
    void setMapped(const QList<quint32>& windows, bool mapped);
    bool unmapped(quint32 window);

private:
    quint32 atom(const char* name);

    xcb_connection_t* m_connection;
};
