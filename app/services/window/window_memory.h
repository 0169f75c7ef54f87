#pragma once

#include "services/window/window_placement.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>

class PreferenceStore;

// Keeps the main window's place, size and mode in the preference store and puts the window back there
// at the next start.
class WindowMemory : public QObject {
    Q_OBJECT
public:
    static const QString prefKey;

    WindowMemory(QWindow* window, PreferenceStore* prefs, QObject* parent = nullptr);
    ~WindowMemory() override;

    // Once the store is open: places the window as it was, or where a first start puts it, and from
    // then on remembers each change.
    void restore();
    // Writes what the window shows now; the program calls it as it ends, while the window lives.
    void store();

    std::optional<WindowPlacement> current() const;

private:
    void rememberSoon();
    void onStateChanged();
    bool shownNormally() const;

    QPointer<QWindow> m_window;
    PreferenceStore* m_prefs;
    QTimer m_settle;
    // The last frame seen in normal mode, kept while the window is maximised or full screen.
    QRect m_normalFrame;
    WindowPlacement::Mode m_mode = WindowPlacement::Mode::normal;
    bool m_restored = false;
};
