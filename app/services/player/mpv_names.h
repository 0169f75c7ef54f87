#pragma once

// Every libmpv option, property, command and log name the player uses, in one place.
namespace MpvNames {

// Options fixed at creation: the player's configuration table and our own choices.
inline constexpr char optTitle[] = "title";
inline constexpr char optVo[] = "vo";
inline constexpr char optAo[] = "ao";
inline constexpr char optAudioFallbackToNull[] = "audio-fallback-to-null";
inline constexpr char optDemuxerMaxBytes[] = "demuxer-max-bytes";
inline constexpr char optDemuxerMaxBackBytes[] = "demuxer-max-back-bytes";
inline constexpr char optDemuxerDonateBuffer[] = "demuxer-donate-buffer";
inline constexpr char optCacheSecs[] = "cache-secs";
// Seeking within the cache of a stream that cannot seek itself: the timeshift.
inline constexpr char optDemuxerSeekableCache[] = "demuxer-seekable-cache";
inline constexpr char optDemuxerLavfO[] = "demuxer-lavf-o";
inline constexpr char optIdle[] = "idle";
inline constexpr char optTerminal[] = "terminal";
inline constexpr char optYtdl[] = "ytdl";
inline constexpr char optTlsVerify[] = "tls-verify";
inline constexpr char optLoadScripts[] = "load-scripts";
inline constexpr char optOsc[] = "osc";
inline constexpr char optLoadStatsOverlay[] = "load-stats-overlay";
inline constexpr char optLoadOsdConsole[] = "load-osd-console";
inline constexpr char optLoadAutoProfiles[] = "load-auto-profiles";
inline constexpr char optInputDefaultBindings[] = "input-default-bindings";
inline constexpr char optVid[] = "vid";
inline constexpr char optHwdec[] = "hwdec";
inline constexpr char optAudioClientName[] = "audio-client-name";
inline constexpr char optLoadUnsafePlaylists[] = "load-unsafe-playlists";

// Values of those options.
inline constexpr char voNull[] = "null";
inline constexpr char voLibmpv[] = "libmpv";
inline constexpr char yes[] = "yes";
inline constexpr char no[] = "no";
inline constexpr char seekableCacheAuto[] = "auto";

// Native properties that the engine writes after creation.
inline constexpr char propNetworkTimeout[] = "network-timeout";
inline constexpr char propDemuxerLavfProbescore[] = "demuxer-lavf-probescore";

// Properties read, observed or written while playing.
inline constexpr char propPause[] = "pause";
inline constexpr char propPausedForCache[] = "paused-for-cache";
inline constexpr char propCoreIdle[] = "core-idle";
inline constexpr char propMediaTitle[] = "media-title";
inline constexpr char propVolume[] = "volume";
inline constexpr char propHttpHeaderFields[] = "http-header-fields";
inline constexpr char propStreamRecord[] = "stream-record";
// The timeshift: the play position and what the cache holds (as JSON: "seekable-ranges", "cache-end").
inline constexpr char propTimePos[] = "time-pos";
inline constexpr char propDemuxerCacheState[] = "demuxer-cache-state";
inline constexpr char propAudioBitrate[] = "audio-bitrate";
// The sound: the audio filter chain, the output device and the devices offered.
inline constexpr char propAf[] = "af";
inline constexpr char propAudioDevice[] = "audio-device";
inline constexpr char propAudioDeviceList[] = "audio-device-list";

// Commands and their arguments.
inline constexpr char cmdLoadfile[] = "loadfile";
inline constexpr char cmdStop[] = "stop";
inline constexpr char cmdSeek[] = "seek";
inline constexpr char seekAbsolute[] = "absolute";
inline constexpr char loadfileReplace[] = "replace";
inline constexpr char resultPlaylistEntryId[] = "playlist_entry_id";

// Log messages: the level requested and the module prefixes whose error lines count.
inline constexpr char logLevelError[] = "error";
inline constexpr char logPrefixFfmpeg[] = "ffmpeg";
inline constexpr char logFfmpegTcp[] = "tcp:";
inline constexpr const char* logErrorPrefixes[] = {"file", "vd", "ad", "cplayer", "stream"};
// stream-record's writer: its error lines mean the file could not be written (a full disk).
inline constexpr char logPrefixRecorder[] = "recorder";
// The audio output and its drivers ("ao/alsa"): their error lines mean the device failed.
inline constexpr char logPrefixAudioOut[] = "ao";

} // namespace MpvNames
