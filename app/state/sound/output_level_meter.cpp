#include "state/sound/output_level_meter.h"

#include "services/sound/output_level.h"

#include <QPointer>

OutputLevelMeter::OutputLevelMeter(Reader reader, QObject* parent)
    : QObject(parent)
    , m_reader(std::move(reader))
{
    m_timer.setInterval(pollMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { read(); });
}

void OutputLevelMeter::setRunning(bool running)
{
    if (running == m_timer.isActive())
        return;
    if (running) {
        m_timer.start();
        return;
    }
    m_timer.stop();
    setLevel(0);
}

QCoro::Task<void> OutputLevelMeter::read()
{
    // A slow answer is not asked for again before it comes.
    if (m_reading || !m_reader)
        co_return;
    QPointer<OutputLevelMeter> self(this);
    m_reading = true;
    const Result<QString> figures = co_await m_reader();
    if (!self)
        co_return;
    m_reading = false;
    // A figure that comes after the sound stopped tells of sound no longer heard.
    if (!m_timer.isActive())
        co_return;
    // No figures yet (the chain was just replaced, or nothing reached the meter): nothing is heard.
    const std::optional<double> db = figures ? OutputLevel::rmsDb(*figures) : std::nullopt;
    setLevel(db ? OutputLevel::fraction(*db) : 0);
}

void OutputLevelMeter::setLevel(double level)
{
    if (level == m_level)
        return;
    m_level = level;
    emit levelChanged();
}
