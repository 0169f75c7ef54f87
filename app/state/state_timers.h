#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <map>

// The state's periodic and one-shot timers, by name. A timer that is running is never started twice,
// so there is at most one of each kind; a stopped timer does not exist.
class StateTimers {
public:
    explicit StateTimers(QObject* owner);

    // Starts `name` unless it runs already; answers whether it was started.
    bool startPeriodic(const QString& name, int intervalMs, std::function<void()> tick);
    // (Re)starts a one-shot timer, replacing a pending one of the same name.
    void restartSingleShot(const QString& name, int intervalMs, std::function<void()> fire);
    // Starts `name`, replacing a running one.
    void restartPeriodic(const QString& name, int intervalMs, std::function<void()> tick);
    void stop(const QString& name);
    void stopAll();
    bool isRunning(const QString& name) const;

private:
    QTimer* create(const QString& name, int intervalMs, bool singleShot, std::function<void()> callback);

    QObject* m_owner;
    std::map<QString, QTimer*> m_timers;
};
