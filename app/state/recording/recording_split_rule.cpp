/*
 * Decides on a split from titles and times alone. It has no clock of its own, so the times passed
 * in must all come from one steady time line.
 */
#include "state/recording/recording_split_rule.h"

namespace {

bool isBlank(const std::optional<QString>& title)
{
    return !title || title->trimmed().isEmpty();
}

} // namespace

RecordingSplitRule::RecordingSplitRule(std::chrono::milliseconds window)
    : m_window(window)
{
}

void RecordingSplitRule::start(const std::optional<QString>& title, std::chrono::milliseconds at)
{
    m_lastOnAir.clear();
    m_onAir.reset();
    if (isBlank(title))
        return;
    m_onAir = title;
    m_lastOnAir.insert(*title, at);
}

bool RecordingSplitRule::titleOnAir(const std::optional<QString>& title, std::chrono::milliseconds at)
{
    if (isBlank(title))
        return false;
    // The title it takes over from was on air until now.
    if (m_onAir)
        m_lastOnAir.insert(*m_onAir, at);
    const auto seen = m_lastOnAir.constFind(*title);
    // With a window of 10 s, a title that left at 60 s is recent at 68 s but not at 75 s. An
    // unchanged title was stored just above, so its distance is 0.
    const bool recent = seen != m_lastOnAir.constEnd() && at - seen.value() <= m_window;
    const bool split = m_onAir && !recent;
    m_onAir = title;
    m_lastOnAir.insert(*title, at);
    return split;
}
