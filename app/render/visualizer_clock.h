#pragma once

#include <QObject>
#include <QSet>
#include <QTimer>

class QWindow;

// The steps of every level indicator in one window come from one timer, so that all of them move in
// the same wakeup of the program instead of each in its own.
class VisualizerClock : public QObject {
    Q_OBJECT
public:
    static constexpr int stepMs = 35;

    // The window's clock, made for its first indicator.
    static VisualizerClock* of(QWindow* window);

    // The clock runs while any user wants its steps.
    void want(const QObject* user, bool wanted);

signals:
    void stepped();

private:
    explicit VisualizerClock(QWindow* window);

    QTimer m_timer;
    QSet<const QObject*> m_users;
};
