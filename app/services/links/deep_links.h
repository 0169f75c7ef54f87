#pragma once

#include <QStringList>
#include <QUrl>

#include <optional>

// What a link asks of playback.
enum class DeepLinkKind { playStation, toggle, stop, nextFavorite, playFavorite };

struct DeepLinkCommand {
    DeepLinkKind kind;
    // Set only for `playStation`.
    std::optional<qint64> stationId;

    bool operator==(const DeepLinkCommand&) const = default;
};

// Reads the application's own "vellora" links and the web addresses of station pages.
class DeepLinks {
public:
    static std::optional<DeepLinkCommand> parseCommand(const QUrl& uri);
    // A station id above 0.
    static std::optional<qint64> parseStationId(const QUrl& uri);
    // The first command-line argument that, trimmed, is a link with a scheme the program carries out.
    static std::optional<QUrl> firstLink(const QStringList& args);
    // "DeepLinkKind." and the value's name.
    static QString kindName(DeepLinkKind kind);
};
