#pragma once

#include <QString>
#include <QtGlobal>

// One line of the tray icon's menu, as the state lays it out.
struct TrayMenuEntry {
    enum class Kind { ShowWindow, PlayPause, Stop, Heading, Station, Songs, Quit };

    Kind kind;
    QString label;
    bool enabled = true;
    // The station a `Station` line plays; 0 otherwise.
    qint64 stationId = 0;
    // The station that plays now, shown checked.
    bool current = false;

    bool operator==(const TrayMenuEntry&) const = default;
};
