/*
 * Checks the text rules of the player without opening a stream: which error lines are noise, what
 * counts as a title, when an address is replaced, and which headers and protocols are used. The
 * functions are called as statics, so no player or server is made and the order of the tests does
 * not matter. Most tests take their cases from a table of inputs and expected results; the headers
 * and the protocol list are compared whole, so a change to either must be made here too.
 */
#include "build_config.h"
#include "services/player/mpv_player.h"
#include "services/player/station_player.h"

#include <QtTest>

class TestPlayerRules : public QObject {
    Q_OBJECT
private slots:
    void isBenignMpvNoise_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("benign");
        // Each text is both the input and the name of its row, so the texts must differ from one
        // another. They vary in capitals and in the words around the telling phrase, as in "still
        // Buffering...".
        const char* benign[] = {"Expected '=' and a value", "Option could not be parsed", "Error parsing option x",
            "Error setting demuxer-lavf-probescore", "Audio device UNDERRUN detected.", "still Buffering...",
            "will Reconnect at 123", "reconnecting in 1 s", "End of file", "EOF reached", "tls: EOF",
            "Could not open/initialize audio device", "[ao/wasapi] init failed", "WASAPI exclusive", "OpenSLES error",
            "AAudio stream", "AudioTrack failed", "Interrupted system call", "Audio focus lost",
            "Resource temporarily unavailable"};
        for (const char* t : benign)
            QTest::newRow(t) << QString::fromUtf8(t) << true;
        // From here on come lines that must get through: to take one of them for noise would hide
        // a real failure from the listener.
        QTest::newRow("404") << "Failed to open http://127.0.0.1/404." << false;
        QTest::newRow("format") << "Failed to recognize file format." << false;
        QTest::newRow("tcp refused") << "tcp: Connection to tcp://127.0.0.1:1 failed: Connection refused" << false;
        QTest::newRow("empty") << "" << false;
        // A near miss. "AudioTrack failed" is noise and this is not, so the word "audio" together
        // with a failure is not enough.
        QTest::newRow("audio without device") << "Audio output failed" << false;
    }
    void isBenignMpvNoise()
    {
        QFETCH(QString, text);
        QFETCH(bool, benign);
        QCOMPARE(StationPlayer::isBenignMpvNoise(text), benign);
    }

    void cleanMediaTitle_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QVariant>("stationName");
        QTest::addColumn<QVariant>("title");
        // An invalid QVariant stands for "no value", both for a missing station name and for a
        // title that is dropped.
        const QVariant none;
        const QVariant radioUno(QStringLiteral("Radio Uno"));
        QTest::newRow("trimmed, case kept") << "  Artist - Song  " << radioUno << QVariant("Artist - Song");
        QTest::newRow("empty") << "" << radioUno << none;
        QTest::newRow("blank") << "   " << radioUno << none;
        // The application's own name is dropped in whatever case it is written, even when no
        // station name is given to compare with.
        QTest::newRow("vellora") << "VeLLoRa" << none << none;
        QTest::newRow("vellora with spaces") << " vellora " << radioUno << none;
        QTest::newRow("station name in another case") << "RADIO UNO" << radioUno << none;
        // The same text that is dropped for its own station is kept here, because without a
        // station there is nothing it could repeat.
        QTest::newRow("station name without station") << "Radio Uno" << none << QVariant("Radio Uno");
        // Only a title equal to the station name is dropped; one that merely contains it still
        // says something.
        QTest::newRow("contains the name") << "Radio Uno - News" << radioUno << QVariant("Radio Uno - News");
    }
    void cleanMediaTitle()
    {
        QFETCH(QString, raw);
        QFETCH(QVariant, stationName);
        QFETCH(QVariant, title);
        std::optional<QString> name;
        if (stationName.isValid())
            name = stationName.toString();
        const std::optional<QString> cleaned = StationPlayer::cleanMediaTitle(raw, name);
        // Compares presence before content. QCOMPARE leaves the function on a mismatch, so the
        // text is compared only where both sides have one.
        QCOMPARE(cleaned.has_value(), title.isValid());
        if (cleaned)
            QCOMPARE(*cleaned, title.toString());
    }

    void isAddressStandIn_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("standIn");
        // The title "4" equals what follows the last slash of the address, so it tells the
        // listener nothing about the programme.
        QTest::newRow("last part") << "4"
                                   << "http://127.0.0.1:8000/s/4" << true;
        QTest::newRow("file name") << "live.mp3"
                                   << "https://radio.example/live.mp3" << true;
        // The query belongs to the last part, so a title that repeats it is recognised too.
        QTest::newRow("with its query") << "stream?type=.mp3"
                                        << "https://radio.example/stream?type=.mp3" << true;
        // The title holds a space where the address has %20, so the comparison must also be made
        // with the escapes decoded.
        QTest::newRow("escapes undone") << "Radio Uno.mp3"
                                        << "https://radio.example/Radio%20Uno.mp3" << true;
        // Nothing follows the last slash here, so the title can match only the address as a whole.
        QTest::newRow("whole address") << "https://radio.example/"
                                       << "https://radio.example/" << true;
        QTest::newRow("a real title") << "Artist - Song"
                                      << "https://radio.example/live.mp3" << false;
        // "live" is just the beginning of "live.mp3". The last part has to match in full, or short
        // real titles would be lost.
        QTest::newRow("part of the end") << "live"
                                         << "https://radio.example/live.mp3" << false;
        QTest::newRow("another part") << "radio.example"
                                      << "https://radio.example/live.mp3" << false;
    }
    void isAddressStandIn()
    {
        QFETCH(QString, title);
        QFETCH(QString, address);
        QFETCH(bool, standIn);
        QCOMPARE(StationPlayer::isAddressStandIn(title, address), standIn);
    }

    void resolveStreamUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QString>("resolved");
        const QString replacement = QStringLiteral("https://alt.example/live/master.m3u8");
        // The only row in which the address changes: it has both the marker and the playlist name.
        // The next two rows lack one of them each and must come back untouched.
        QTest::newRow("marker and playlist") << "https://cdn.example/radiox/hls/master_ma.m3u8"
                                             << "radiox" << replacement;
        QTest::newRow("marker only") << "https://cdn.example/radiox/live.mp3"
                                     << "radiox"
                                     << "https://cdn.example/radiox/live.mp3";
        QTest::newRow("playlist only") << "https://cdn.example/other/master_ma.m3u8"
                                       << "radiox"
                                       << "https://cdn.example/other/master_ma.m3u8";
        // Every text contains the empty string, so without a special case an empty marker would
        // send each address with this playlist name to the replacement.
        QTest::newRow("empty marker is off") << "https://cdn.example/master_ma.m3u8"
                                             << ""
                                             << "https://cdn.example/master_ma.m3u8";
    }
    void resolveStreamUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, marker);
        QFETCH(QString, resolved);
        QCOMPARE(StationPlayer::resolveStreamUrl(url, marker, QStringLiteral("https://alt.example/live/master.m3u8")),
            resolved);
    }

    void buildSettingDrivesTheOverride()
    {
        const QString marker = QString::fromUtf8(BuildConfig::streamOverrideMarker);
        if (marker.isEmpty())
            QSKIP("this build has no stream override");
        // Built around the marker of this build, so the address meets both conditions whatever
        // that marker is.
        const QString url = QStringLiteral("https://cdn.example/") + marker + QStringLiteral("/master_ma.m3u8");
        // Called with the address alone, so the marker and the replacement come from the build
        // settings and not from the test.
        QCOMPARE(StationPlayer::resolveStreamUrl(url), QString::fromUtf8(BuildConfig::streamOverrideUrl));
        QCOMPARE(StationPlayer::resolveStreamUrl(QStringLiteral("https://cdn.example/x.mp3")),
            QStringLiteral("https://cdn.example/x.mp3"));
    }

    void requestHeaders()
    {
        // The order of the list counts as well as its entries. The extra parentheses keep the
        // macro from splitting the braces at their commas.
        QCOMPARE(StationPlayer::requestHeaders(),
            (QStringList{QStringLiteral("User-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 "
                                        "(KHTML, like Gecko) Chrome/124.0.0.0 Safari/537.36"),
                QStringLiteral("Accept: */*"), QStringLiteral("Connection: keep-alive")}));
    }

    void protocolWhitelist()
    {
        // The square brackets quote the value, as libmpv would otherwise split the option list at
        // the commas inside it. The file protocol is absent, so FFmpeg refuses a file: address
        // named inside a stream.
        QCOMPARE(MpvPlayer::demuxerLavfOptions(),
            QStringLiteral("protocol_whitelist=[http,https,tcp,tls,crypto,data,httpproxy]"));
    }
};

QTEST_GUILESS_MAIN(TestPlayerRules)
#include "tst_player_rules.moc"
