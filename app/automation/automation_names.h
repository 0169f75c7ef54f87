/*
 * Spells the words a client writes in its JSON commands. AutomationCommand holds the values of the
 * `cmd` field, which AutomationServer::handle compares one after another; AutomationOp holds
 * values for `op`, which handle looks up in the table filled through addOperation. A constant here
 * does nothing by itself: an operation can be called once a register function has added it under
 * that word. Changing a string changes the protocol for its clients.
 */
#pragma once

#include <QLatin1String>

// The words of the automation protocol, shared by the program and the tests that drive it.
namespace AutomationCommand {

// Needs no other field, and is answered even while the state does not exist.
inline constexpr QLatin1String state("state");
// Reads `op` and the array `args`, as in {"cmd":"call","op":"search","args":["jazz"]}.
inline constexpr QLatin1String call("call");
// Names its target in `objectName`, as geometry and hover do.
inline constexpr QLatin1String click("click");
inline constexpr QLatin1String geometry("geometry");
// Reads `width` and `height`, which handle passes to the driver as raw JSON values, without
// converting them.
inline constexpr QLatin1String resize("resize");
inline constexpr QLatin1String hover("hover");
// The field that carries the key has the same name as the command: both are `key`.
inline constexpr QLatin1String key("key");
// Reads the field `path`.
inline constexpr QLatin1String screenshot("screenshot");
inline constexpr QLatin1String quit("quit");

} // namespace AutomationCommand

// The operations that `call` runs, by family.
namespace AutomationOp {

// Playback
inline constexpr QLatin1String play("play");
inline constexpr QLatin1String togglePlay("togglePlay");
inline constexpr QLatin1String stopPlayback("stopPlayback");
inline constexpr QLatin1String toggleWatch("toggleWatch");
inline constexpr QLatin1String setVolume("setVolume");
inline constexpr QLatin1String setSleepTimer("setSleepTimer");
inline constexpr QLatin1String openLink("openLink");

// Timeshift
inline constexpr QLatin1String goLive("goLive");
inline constexpr QLatin1String seekLive("seekLive");
inline constexpr QLatin1String setTimeshiftMinutes("setTimeshiftMinutes");

// Catalog browse
inline constexpr QLatin1String search("search");
// Its first argument is a string, as for search and openCountry.
inline constexpr QLatin1String openGenre("openGenre");
inline constexpr QLatin1String openCountry("openCountry");
// Takes no arguments; extra ones are ignored.
inline constexpr QLatin1String clearCatalogBrowse("clearCatalogBrowse");
// The optional first argument is a boolean that forces the refresh; left out, it counts as false.
inline constexpr QLatin1String refresh("refresh");

// Shell navigation
inline constexpr QLatin1String selectTab("selectTab");
inline constexpr QLatin1String openPage("openPage");

// Schedule and timers
inline constexpr QLatin1String addSchedule("addSchedule");
inline constexpr QLatin1String removeSchedule("removeSchedule");
// The lookup matches the whole word, case included, so this and setScheduleEnabled are separate
// entries.
inline constexpr QLatin1String setScheduleItemEnabled("setScheduleItemEnabled");
inline constexpr QLatin1String setScheduleEnabled("setScheduleEnabled");
inline constexpr QLatin1String setAutoPlay("setAutoPlay");
inline constexpr QLatin1String dismissMissedRecordings("dismissMissedRecordings");
inline constexpr QLatin1String stopSideRecordings("stopSideRecordings");

// Listener account
inline constexpr QLatin1String signIn("signIn");
// The word sent is "register"; the constant needs another name because register is a reserved word
// in C++.
inline constexpr QLatin1String registerListener("register");
inline constexpr QLatin1String signOut("signOut");
inline constexpr QLatin1String requestPasswordReset("requestPasswordReset");
inline constexpr QLatin1String refreshPassport("refreshPassport");
inline constexpr QLatin1String toggleFavorite("toggleFavorite");

// Chat
inline constexpr QLatin1String sendChat("sendChat");

// Desktop and tray
inline constexpr QLatin1String setCloseToTray("setCloseToTray");
inline constexpr QLatin1String setTitleNotifications("setTitleNotifications");
inline constexpr QLatin1String trayMenu("trayMenu");
inline constexpr QLatin1String chooseTrayEntry("chooseTrayEntry");
inline constexpr QLatin1String closeWindow("closeWindow");
inline constexpr QLatin1String placeWindow("placeWindow");
inline constexpr QLatin1String setWindowMode("setWindowMode");
inline constexpr QLatin1String setStartWithWindows("setStartWithWindows");

// Own stations and playlists
inline constexpr QLatin1String addOwnStation("addOwnStation");
inline constexpr QLatin1String exportFavorites("exportFavorites");
inline constexpr QLatin1String importPlaylist("importPlaylist");

// Recording
inline constexpr QLatin1String startRecording("startRecording");
inline constexpr QLatin1String stopRecording("stopRecording");
inline constexpr QLatin1String setRecordingSplitByTitle("setRecordingSplitByTitle");

// Updates
inline constexpr QLatin1String checkForUpdates("checkForUpdates");
inline constexpr QLatin1String applyPendingUpdate("applyPendingUpdate");

// Songs heard
inline constexpr QLatin1String saveSong("saveSong");
inline constexpr QLatin1String exportSongs("exportSongs");
inline constexpr QLatin1String searchSongs("searchSongs");
inline constexpr QLatin1String songSearchAddress("songSearchAddress");
inline constexpr QLatin1String openSongSearch("openSongSearch");

// Settings
inline constexpr QLatin1String setLocale("setLocale");
inline constexpr QLatin1String setTextScale("setTextScale");

// Sound
inline constexpr QLatin1String setLoudnessLeveling("setLoudnessLeveling");
inline constexpr QLatin1String setEqualizer("setEqualizer");
inline constexpr QLatin1String setAudioDevice("setAudioDevice");
// Community directory
inline constexpr QLatin1String searchDirectory("searchDirectory");
inline constexpr QLatin1String loadMoreDirectory("loadMoreDirectory");
inline constexpr QLatin1String loadDirectoryFacets("loadDirectoryFacets");
inline constexpr QLatin1String voteDirectory("voteDirectory");

} // namespace AutomationOp
