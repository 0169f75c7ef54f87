/*
 * Gathers the account-backed settings of four state objects into one ListenerSettings value and
 * spreads such a value back over them. snapshot() reads them in one go, while apply() is a
 * coroutine that writes them one after another: schedule, locale, volume, then chat visibility.
 * Only the way in passes the volume through volumeFromCloud(); a snapshot carries it as it is.
 */
#include "state/session/cloud_settings_parts.h"

#include "state/chat_state.h"
#include "state/playback/playback_state.h"
#include "state/playback/volume_level.h"
#include "state/schedule/schedule_state.h"
#include "state/session/settings_state.h"

#include <QPointer>

CloudSettingsParts::CloudSettingsParts(
    ScheduleState* schedule, SettingsState* settings, PlaybackState* playback, ChatState* chat)
    : m_schedule(schedule)
    , m_settings(settings)
    , m_playback(playback)
    , m_chat(chat)
{
}

ListenerSettings CloudSettingsParts::snapshot(const QList<qint64>& favoriteIds) const
{
    ListenerSettings::Fields f;
    f.updatedAt = Timestamp::nowUtc();
    f.favoriteIds = favoriteIds;
    f.scheduleEnabled = m_schedule->scheduleEnabled();
    f.schedule = m_schedule->schedule();
    f.autoPlayEnabled = m_schedule->autoPlayEnabled();
    f.autoPlayStationId = m_schedule->autoPlayStationId();
    f.localeCode = m_settings->locale();
    f.volume = m_playback->volume();
    f.liveChatVisible = m_chat->liveChatVisible();
    return ListenerSettings(std::move(f));
}

double CloudSettingsParts::volumeFromCloud(double value)
{
    // 80 becomes 0.8 and 0.35 stays 0.35; exactly 1 is taken as it is, not as one percent.
    const double level = VolumeLevel::clamped(value > 1 ? value / 100 : value);
    return level <= 0 ? 0.8 : level;
}

QCoro::Task<void> CloudSettingsParts::apply(ListenerSettings settings, bool signedIn)
{
    // The state objects may be destroyed during a wait, so the schedule's life is checked before
    // the next part is touched.
    QPointer<ScheduleState> alive(m_schedule);
    co_await m_schedule->applyCloudSettings(settings);
    if (!alive)
        co_return;
    // A missing or blank code leaves the current locale alone.
    if (const std::optional<QString>& code = settings.localeCode(); code && !code->trimmed().isEmpty()) {
        co_await m_settings->storeLocale(code->trimmed());
        if (!alive)
            co_return;
    }
    if (const std::optional<double>& volume = settings.volume()) {
        co_await m_playback->applyVolume(volumeFromCloud(*volume));
        if (!alive)
            co_return;
    }
    if (const std::optional<bool>& visible = settings.liveChatVisible(); visible && signedIn)
        co_await m_chat->storeLiveChatVisible(*visible);
}
