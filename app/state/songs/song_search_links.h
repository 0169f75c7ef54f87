#pragma once

#include "models/songs/song_title_split.h"

#include <QStringList>
#include <QUrl>

// The listener's search links: address templates with {artist}, {title} and {query}, each filled in
// percent-encoded. Only web addresses (http, https) with a host come out.
class SongSearchLinks {
public:
    // A web search, MusicBrainz and YouTube.
    static QStringList defaults();

    // The address for one song; empty when the template does not make a web address.
    static QUrl address(const QString& pattern, const SongTitleParts& parts);
    // Whether a template makes a web address for any song.
    static bool isUsable(const QString& pattern);
    // The templates kept from an edited list: trimmed, usable, each once, in their order.
    static QStringList cleaned(const QStringList& patterns);
    // What a menu shows for a template: the host of its address.
    static QString label(const QString& pattern);
};
