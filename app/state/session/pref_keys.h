#pragma once

#include <QString>

// Every preference key the application reads or writes.
namespace PrefKeys {
inline const QString locale = QStringLiteral("locale");
// The text's size in percent.
inline const QString textScale = QStringLiteral("textScale");
inline const QString volume = QStringLiteral("volume");
// Minutes of a stream kept for going back (0: none).
inline const QString timeshiftMinutes = QStringLiteral("timeshiftMinutes");
inline const QString favorites = QStringLiteral("favorites");
inline const QString listenerToken = QStringLiteral("listenerToken");
inline const QString listenerId = QStringLiteral("listenerId");
inline const QString listenerName = QStringLiteral("listenerName");
inline const QString listenerEmail = QStringLiteral("listenerEmail");
inline const QString schedule = QStringLiteral("schedule");
// Where a stored schedule that could not be read is kept.
inline const QString unreadableSchedule = QStringLiteral("scheduleUnreadable");
inline const QString scheduleEnabled = QStringLiteral("scheduleEnabled");
inline const QString liveChatVisible = QStringLiteral("liveChatVisible");
inline const QString presenceSid = QStringLiteral("presenceSid");
inline const QString autoUpdateEnabled = QStringLiteral("autoUpdateEnabled");
inline const QString autoPlayEnabled = QStringLiteral("autoPlayEnabled");
inline const QString autoPlayStationId = QStringLiteral("autoPlayStationId");
inline const QString autoPlayStationName = QStringLiteral("autoPlayStationName");
inline const QString autoPlayStreamUrl = QStringLiteral("autoPlayStreamUrl");
inline const QString watchStationIds = QStringLiteral("watchStationIds");
inline const QString autoReconnect = QStringLiteral("autoReconnect");
inline const QString passportStamps = QStringLiteral("passportStamps");
// Where stored stamps that could not be read are kept.
inline const QString unreadablePassportStamps = QStringLiteral("passportStampsUnreadable");
inline const QString ownStations = QStringLiteral("ownStations");
// Where stored own stations that could not be read are kept.
inline const QString unreadableOwnStations = QStringLiteral("ownStationsUnreadable");
inline const QString recordingFolder = QStringLiteral("recordingFolder");
inline const QString closeToTray = QStringLiteral("closeToTray");
// Newest first.
inline const QString recentStationIds = QStringLiteral("recentStationIds");
inline const QString titleNotifications = QStringLiteral("titleNotifications");
inline const QString recordingSplitByTitle = QStringLiteral("recordingSplitByTitle");
// What became of the recording timers (a JSON list, newest first), and when the program was last
// seen running (milliseconds since the epoch), from which the recordings it missed are told.
inline const QString scheduledRecordings = QStringLiteral("scheduledRecordings");
inline const QString scheduleLastRunAt = QStringLiteral("scheduleLastRunAt");
// The encoding each station's titles were last read in ("stationId=encoding", oldest first).
inline const QString stationTitleEncodings = QStringLiteral("stationTitleEncodings");
inline const QString loudnessLeveling = QStringLiteral("loudnessLeveling");
// A preset's name, or "custom" for equalizerCustomGains.
inline const QString equalizerPreset = QStringLiteral("equalizerPreset");
inline const QString equalizerCustomGains = QStringLiteral("equalizerCustomGains");
// The output device the listener chose, by libmpv's name.
inline const QString audioDevice = QStringLiteral("audioDevice");
inline const QString audioDeviceDescription = QStringLiteral("audioDeviceDescription");
// The listener's search link templates for songs heard; absent for the defaults.
inline const QString songSearchLinks = QStringLiteral("songSearchLinks");
inline const QString obsoleteApiBase = QStringLiteral("apiBase");
inline const QString obsoleteApiKey = QStringLiteral("apiKey");
} // namespace PrefKeys

// The credential-store entry of the listener's session token.
namespace CredentialKeys {
inline const QString listenerToken = QStringLiteral("listenerToken");
}
