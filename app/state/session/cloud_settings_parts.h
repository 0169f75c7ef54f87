#pragma once

#include "models/listener/listener_settings.h"

#include <QList>

#include <QCoroTask>

class ChatState;
class PlaybackState;
class ScheduleState;
class SettingsState;

// The parts of the state whose settings the listener's account keeps: what a snapshot of them holds,
// and how a copy from the account is applied to them. The favourites are the session's own.
class CloudSettingsParts {
public:
    CloudSettingsParts(ScheduleState* schedule, SettingsState* settings, PlaybackState* playback, ChatState* chat);

    ListenerSettings snapshot(const QList<qint64>& favoriteIds) const;
    // Each field that the copy carries, by its rule; the chat's visibility only for a signed-in
    // listener. The parts announce these changes as edits: the caller keeps them from going back.
    QCoro::Task<void> apply(ListenerSettings settings, bool signedIn);

    // A volume above 1 is a percentage; silence (or less) is not a volume to start with: 0.8 instead.
    static double volumeFromCloud(double value);

private:
    ScheduleState* m_schedule;
    SettingsState* m_settings;
    PlaybackState* m_playback;
    ChatState* m_chat;
};
