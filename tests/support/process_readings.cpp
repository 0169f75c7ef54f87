/*
 * Reads a process's memory and descriptor count from /proc, and judges whether a series of such
 * readings keeps rising. A process that is gone gives nullopt, not zero.
 */
#include "support/process_readings.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace ProcessReadings {

std::optional<double> rssMb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // A line such as "VmRSS:   20480 kB" loses its six-character label, and its first word,
        // 20480, becomes 20 MiB.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return std::nullopt;
}

std::optional<int> openDescriptors(qint64 pid)
{
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    if (!fds.exists())
        return std::nullopt;
    // Sockets and pipes appear here as links to no real file, which QDir lists only with the
    // System filter.
    return int(fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

} // namespace ProcessReadings

namespace {

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

} // namespace

bool keepsGrowing(const QList<double>& readings, qsizetype warmUp, double margin)
{
    const qsizetype span = (readings.size() - warmUp) / 3;
    if (span < 1)
        return false;
    // Spans are counted from the end, so a remainder joins the warm-up: 12 readings with warmUp 2
    // give spans of 3 that start at index 3.
    const qsizetype first = readings.size() - 3 * span;
    const double a = median(readings.mid(first, span));
    const double b = median(readings.mid(first + span, span));
    const double c = median(readings.mid(first + 2 * span, span));
    return b - a > margin && c - b > margin;
}
