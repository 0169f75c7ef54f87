#pragma once

#include <QtGlobal>

// The most bytes an answer of each kind may carry. An answer that grows past its limit is a failed
// request, stopped as soon as the limit is passed, so that no answer can fill the memory.
namespace AnswerLimits {

constexpr qint64 KiB = 1024;
constexpr qint64 MiB = 1024 * KiB;

// The whole catalog in one answer: some 50,000 stations take about 20 MB.
constexpr qint64 catalog = 48 * MiB;
// Every other answer of the service: a page of stations, now playing, a schedule, an account, a chat.
constexpr qint64 serviceJson = 4 * MiB;
// The update manifest: a few lines.
constexpr qint64 updateManifest = 64 * KiB;
// The manifest's detached signature: one line of base64.
constexpr qint64 updateSignature = 1 * KiB;
// The update package: the launcher file (a few MB), with room to grow.
constexpr qint64 updatePackage = 256 * MiB;
// A picture shown in a notification, or a station logo in the views.
constexpr qint64 picture = 2 * MiB;

// How much of an answer may wait in the HTTP client's buffer before it is read: the client stops
// reading from the network while this much is unread.
constexpr qint64 readPiece = 256 * KiB;

} // namespace AnswerLimits
