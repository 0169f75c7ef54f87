#pragma once

#include <QHash>
#include <QString>

#include <chrono>
#include <optional>

// When a recording that follows the title on air ends its file and starts another: at a title that
// was not on air within the window before it. So a title announced again, or one back after a short
// interruption (A, B, A within the window), does not split; a title back after longer does. A blank
// title neither splits nor counts as a change; a recording started without a title takes the first
// one into its file.
class RecordingSplitRule {
public:
    explicit RecordingSplitRule(std::chrono::milliseconds window = std::chrono::seconds(10));

    void setWindow(std::chrono::milliseconds window) { m_window = window; }

    // A recording starts while `title` is on air; what came before is forgotten.
    void start(const std::optional<QString>& title, std::chrono::milliseconds at);
    // `title` is on air from `at` on; answers whether the file ends here and one named for it starts.
    bool titleOnAir(const std::optional<QString>& title, std::chrono::milliseconds at);

private:
    std::chrono::milliseconds m_window;
    std::optional<QString> m_onAir;
    // When each title was last on air.
    QHash<QString, std::chrono::milliseconds> m_lastOnAir;
};
