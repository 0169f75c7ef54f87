#pragma once

#include <QRect>
#include <QString>

#include <optional>

// Where the main window was and how it was shown: its normal frame (kept while maximised, so that
// un-maximising lands where it was) and whether it filled a screen.
struct WindowPlacement {
    enum class Mode { normal, maximized, fullScreen };

    QRect frame;
    Mode mode = Mode::normal;

    bool operator==(const WindowPlacement&) const = default;

    QString toJson() const;
    // Null for anything but a whole placement with a usable size.
    static std::optional<WindowPlacement> fromJson(const QString& text);
};
