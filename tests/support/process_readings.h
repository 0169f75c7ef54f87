#pragma once

#include <QList>

#include <optional>

// What another process of this machine uses, read from /proc.
namespace ProcessReadings {

// Resident memory in MiB.
std::optional<double> rssMb(qint64 pid);
// Open file descriptors.
std::optional<int> openDescriptors(qint64 pid);

} // namespace ProcessReadings

// Whether readings taken at even intervals keep growing: after `warmUp` readings (caches filling),
// the rest in three equal spans, each span's median above the one before by more than `margin`.
// A level that steps up once and stays, or that wanders around, does not keep growing.
bool keepsGrowing(const QList<double>& readings, qsizetype warmUp, double margin);
