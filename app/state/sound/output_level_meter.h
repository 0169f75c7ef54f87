#pragma once

#include "models/result.h"

#include <QObject>
#include <QTimer>

#include <QCoroTask>

#include <functional>

// Follows the level of what the listener hears: while sound plays it reads the level meter at the
// end of the filter chain a few times a second; otherwise the level is 0.
class OutputLevelMeter : public QObject {
    Q_OBJECT
public:
    // How the meter's figures are read: libmpv's `af-metadata/<meter>` as JSON.
    using Reader = std::function<QCoro::Task<Result<QString>>()>;
    // About as often as the indicator takes new targets; each read is one asynchronous property
    // request, answered by libmpv's own thread.
    static constexpr int pollMs = 140;

    explicit OutputLevelMeter(Reader reader, QObject* parent = nullptr);

    // A fraction for the level indicator (OutputLevel::fraction).
    double level() const { return m_level; }
    bool running() const { return m_timer.isActive(); }
    void setRunning(bool running);

signals:
    void levelChanged();

private:
    QCoro::Task<void> read();
    void setLevel(double level);

    Reader m_reader;
    QTimer m_timer;
    bool m_reading = false;
    double m_level = 0;
};
