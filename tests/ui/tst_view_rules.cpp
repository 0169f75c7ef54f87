/*
 * Checks the rules that decide what the views show (texts, icons, addresses, column counts, key
 * actions) by calling them with plain values, so no view or application state is built. Nearly all
 * checks are tables: a data method declares typed columns and named rows, and its partner fetches
 * one row by column name, calls the rule and compares the result. Stations come from two small
 * builders that keep a missing text apart from an empty one, a difference several rules depend on.
 * The exception is the icon check, which loads the bundled font and shapes each icon name with it.
 * The tests share no fields, so their order does not matter.
 */
#include "screens/catalog/catalog_page_rules.h"
#include "screens/passport/passport_view_rules.h"
#include "screens/shell/shell_rules.h"
#include "screens/video_pane/video_pane_rules.h"
#include "theme/layout_rules.h"
#include "widgets/station/genre_icon_rules.h"
#include "widgets/station/station_view_rules.h"
#include "widgets/station/volume_rules.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QTextLayout>
#include <QtTest>

#include <optional>

using Opt = std::optional<QString>;
// QTest::addColumn and QFETCH carry values through Qt's metatype system, so these column types are
// declared here, at global scope and ahead of their first use in a table.
Q_DECLARE_METATYPE(Opt)
Q_DECLARE_METATYPE(GenreIconKind::Kind)
Q_DECLARE_METATYPE(VideoPaneRules::Navigation)

namespace {

// Builds a station from the texts a row cares about. Whatever is left out stays nullopt, which
// means missing and not empty. Genre comes before country in the arguments, and both have the same
// type, so the compiler will not notice a swap.
Station station(const QString& name, Opt shortName = {}, Opt genre = {}, Opt country = {}, Opt logo = {})
{
    Station::Fields f;
    f.id = 1;
    f.name = name;
    f.shortName = std::move(shortName);
    f.genre = std::move(genre);
    f.country = std::move(country);
    f.logoUrl = std::move(logo);
    return Station(std::move(f));
}

// Builds a station that always has video, so that rows differ just in the kind, the id and the
// address. The id and name are fixed because the video tests never compare them.
Station videoStation(Opt kind, Opt youtubeId, Opt videoPlayUrl)
{
    Station::Fields f;
    f.id = 21;
    f.name = QStringLiteral("Tele Test");
    f.hasVideo = true;
    f.videoKind = std::move(kind);
    f.youtubeId = std::move(youtubeId);
    f.videoPlayUrl = std::move(videoPlayUrl);
    return Station(std::move(f));
}

// Gives a missing text the type Opt. Qt Test checks the type of each streamed value against its
// column, and a bare std::nullopt has a type of its own that would not match.
Opt none()
{
    return std::nullopt;
}

// Always gives a present text, even for "", so text("") and none() are different inputs. Decoding
// as UTF-8 keeps letters such as the ñ of "ñandú fm" whole.
Opt text(const char* value)
{
    return QString::fromUtf8(value);
}

} // namespace

// Qt Test finds the private slots by name: before it runs a slot it looks for one with the same
// name plus _data, and then runs the test once per row. Renaming one of a pair without the other
// leaves the test without its table, and QFETCH then fails.
class TestViewRules : public QObject {
    Q_OBJECT
private slots:
    void avatarInitials_data();
    void avatarInitials();
    void wideFrom720_data();
    void wideFrom720();
    void brandLogo_data();
    void brandLogo();
    void updateDot_data();
    void updateDot();
    void logoInitials_data();
    void logoInitials();
    void countryGenreLine_data();
    void countryGenreLine();
    void logoUrl_data();
    void logoUrl();
    void stampLogoUrl_data();
    void stampLogoUrl();
    void iconFor_data();
    void iconFor();
    void iconsExistInTheBundledFont();
    void videoKeys_data();
    void videoKeys();
    void youtubeEmbedUrl_data();
    void youtubeEmbedUrl();
    void paneNavigation_data();
    void paneNavigation();
    void paneNewWindow_data();
    void paneNewWindow();
    void videoPaneContent_data();
    void videoPaneContent();
    void facetColumns_data();
    void facetColumns();
    void resultsHeader_data();
    void resultsHeader();
    void chipRows_data();
    void chipRows();
    void chipTap_data();
    void chipTap();
    void volumeControl_data();
    void volumeControl();
};

// With several words the first letters of the first and the last word count, so "  anna  maria
// bianchi " gives A and B, and neither the middle name nor the doubled space adds anything. A
// single word gives up to two letters, "maria" becoming "MA" and "x" just "X". A name without any
// letters to take, empty or blank, falls back to "VL".
void TestViewRules::avatarInitials_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initials");
    QTest::newRow("first and last word") << "Maria Rossi"
                                         << "MR";
    QTest::newRow("one word") << "maria"
                              << "MA";
    QTest::newRow("one letter") << "x"
                                << "X";
    QTest::newRow("no name") << ""
                             << "VL";
    QTest::newRow("blank name") << "   "
                                << "VL";
    QTest::newRow("middle name and spaces") << "  anna  maria bianchi "
                                            << "AB";
    QTest::newRow("accented") << "élodie"
                              << "ÉL";
}

void TestViewRules::avatarInitials()
{
    QFETCH(QString, name);
    QFETCH(QString, initials);
    QCOMPARE(ShellRules::initials(name), initials);
}

// The limit belongs to the wide side. The 719.5 row catches a rule that rounds or compares whole
// pixels after rounding, since that would turn 719.5 into 720 and report wide too early.
void TestViewRules::wideFrom720_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("wide");
    QTest::newRow("719") << 719.0 << false;
    QTest::newRow("719.5") << 719.5 << false;
    QTest::newRow("720") << 720.0 << true;
    QTest::newRow("1920") << 1920.0 << true;
}

void TestViewRules::wideFrom720()
{
    QFETCH(double, width);
    QFETCH(bool, wide);
    QCOMPARE(LayoutRules::isWide(width), wide);
}

// Width is decided before theme: below 140 the mark is used on dark and light alike, and from 140
// on the theme picks between the two horizontal files. A width of 0 gives an empty name, so
// nothing is chosen before there is room, while 0.5 already gives the mark: the border is zero
// itself and not the first whole pixel.
void TestViewRules::brandLogo_data()
{
    QTest::addColumn<double>("maxWidth");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("asset");
    QTest::newRow("narrow") << 139.9 << true << "assets/brand/mark.png";
    QTest::newRow("just wide enough") << 140.0 << true << "assets/brand/horizontal-dark.png";
    QTest::newRow("light theme") << 320.0 << false << "assets/brand/horizontal-light.png";
    QTest::newRow("mark on light") << 40.0 << false << "assets/brand/mark.png";
    QTest::newRow("no room yet") << 0.0 << true << "";
    QTest::newRow("least room") << 0.5 << true << "assets/brand/mark.png";
}

void TestViewRules::brandLogo()
{
    QFETCH(double, maxWidth);
    QFETCH(bool, dark);
    QFETCH(QString, asset);
    QCOMPARE(ShellRules::brandLogoAsset(maxWidth, dark), asset);
}

// The full truth table of the two flags. The dot needs a known update and an installation that is
// not packaged; a packaged one shows no dot even when an update is known.
void TestViewRules::updateDot_data()
{
    QTest::addColumn<bool>("updateKnown");
    QTest::addColumn<bool>("packaged");
    QTest::addColumn<bool>("dot");
    QTest::newRow("update, own installation") << true << false << true;
    QTest::newRow("update, store package") << true << true << false;
    QTest::newRow("no update") << false << false << false;
    QTest::newRow("no update, store package") << false << true << false;
}

void TestViewRules::updateDot()
{
    QFETCH(bool, updateKnown);
    QFETCH(bool, packaged);
    QFETCH(bool, dot);
    QCOMPARE(ShellRules::showsUpdateDot(updateKnown, packaged), dot);
}

// The short name is preferred and cut to its first three characters in upper case, so "Alpha
// Network" gives "ALP". A shorter one is neither padded nor completed from the name: "k2" stays
// "K2". A missing and an empty short name both fall back to the name, here "Coastline" to "COA".
void TestViewRules::logoInitials_data()
{
    QTest::addColumn<Station>("station");
    QTest::addColumn<QString>("initials");
    QTest::newRow("long short name") << station("Alpha", text("Alpha Network")) << "ALP";
    QTest::newRow("three letters") << station("Radio", text("xfm")) << "XFM";
    QTest::newRow("two letters") << station("Radio", text("k2")) << "K2";
    QTest::newRow("no short name") << station("Coastline") << "COA";
    QTest::newRow("empty short name") << station("Coastline", text("")) << "COA";
    QTest::newRow("accents") << station("ñandú fm") << "ÑAN";
}

void TestViewRules::logoInitials()
{
    QFETCH(Station, station);
    QFETCH(QString, initials);
    QCOMPARE(StationViewRules::logoInitials(station), initials);
}

// One table serves two rules, because both must treat an empty text like a missing one. The
// separator appears just when both parts are there, so a lone country or genre has no dangling
// dot. The caption is the short name, or the full name when there is none.
void TestViewRules::countryGenreLine_data()
{
    QTest::addColumn<Station>("station");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("caption");
    // The line puts the country first although the builder takes the genre first: text("Jazz"),
    // text("Italia") must come out as "Italia · Jazz".
    QTest::newRow("both") << station("Radio One", text("R1"), text("Jazz"), text("Italia")) << "Italia · Jazz"
                          << "R1";
    QTest::newRow("country only") << station("Radio One", none(), none(), text("Italia")) << "Italia"
                                  << "Radio One";
    QTest::newRow("genre only") << station("Radio One", none(), text("Jazz")) << "Jazz"
                                << "Radio One";
    QTest::newRow("neither") << station("Radio One") << ""
                             << "Radio One";
    QTest::newRow("empty texts") << station("Radio One", text(""), text(""), text("")) << ""
                                 << "Radio One";
}

void TestViewRules::countryGenreLine()
{
    QFETCH(Station, station);
    QFETCH(QString, line);
    QFETCH(QString, caption);
    QCOMPARE(StationViewRules::countryGenreLine(station), line);
    QCOMPARE(StationViewRules::caption(station), caption);
}

// Two rules meet here. The override, when given, takes the place of the logo completely, and
// whichever address is left must be a web address or the result is empty. A null override means
// none was given.
void TestViewRules::logoUrl_data()
{
    QTest::addColumn<Opt>("logo");
    QTest::addColumn<QString>("overrideUrl");
    QTest::addColumn<QString>("url");
    QTest::newRow("own logo, trimmed") << text("  http://a/l.png ") << QString() << "http://a/l.png";
    QTest::newRow("spaces only") << text("   ") << QString() << "";
    QTest::newRow("no logo") << none() << QString() << "";
    QTest::newRow("artwork in its place")
        << text("http://a/l.png") << QStringLiteral(" http://a/art.jpg") << "http://a/art.jpg";
    // A blank override is still an override: it is trimmed to nothing, and the result is empty
    // instead of falling back to the station's own logo.
    QTest::newRow("blank artwork hides the logo") << text("http://a/l.png") << QStringLiteral("  ") << "";
    // The scheme is compared without regard to case, but the address is returned as it was
    // written, with its capitals.
    QTest::newRow("secure, any case") << text("HTTPS://a/l.webp") << QString() << "HTTPS://a/l.webp";
    QTest::newRow("local file") << text("file:///etc/hosts") << QString() << "";
    QTest::newRow("resource") << text("qrc:/Vellora/assets/brand/mark.png") << QString() << "";
    QTest::newRow("path without origin") << text("/logos/1.svg") << QString() << "";
    // The refused override does not bring the station's logo back either, though that logo would
    // pass by itself.
    QTest::newRow("local artwork") << text("http://a/l.png") << QStringLiteral("file:///tmp/a.png") << "";
}

void TestViewRules::logoUrl()
{
    QFETCH(Opt, logo);
    QFETCH(QString, overrideUrl);
    QFETCH(QString, url);
    QCOMPARE(StationViewRules::logoUrl(station("Radio", none(), none(), none(), logo), overrideUrl), url);
}

// The first column holds a raw JSON token, quotes included, because it is pasted into a JSON text.
// That is what lets the last row pass a real null and not the word "null" in quotes.
void TestViewRules::stampLogoUrl_data()
{
    QTest::addColumn<QString>("logoJson"); // the stamp's logoUrl as the passport's JSON holds it
    QTest::addColumn<QString>("url");
    QTest::newRow("web, trimmed") << R"(" https://a/l.png ")"
                                  << "https://a/l.png";
    QTest::newRow("plain web") << R"("http://a/l.png")"
                               << "http://a/l.png";
    QTest::newRow("local file") << R"("file:///etc/passwd")"
                                << "";
    QTest::newRow("local file, upper case") << R"("FILE:///home/ada/.ssh/id_ed25519")"
                                            << "";
    QTest::newRow("resource") << R"("qrc:/Vellora/assets/brand/mark.png")"
                              << "";
    QTest::newRow("resource, short form") << R"(":/Vellora/assets/brand/mark.png")"
                                          << "";
    QTest::newRow("path without origin") << R"("/etc/hosts")"
                                         << "";
    // An ordinary literal with escaped quotes, because the closing parenthesis and quote right
    // after alert(1 would end a raw string too early.
    QTest::newRow("another program's scheme") << "\"javascript:alert(1)\""
                                              << "";
    // The scheme alone is not enough: three slashes leave the host empty, and the address is
    // refused though it begins with http.
    QTest::newRow("web without host") << R"("http:///l.png")"
                                      << "";
    QTest::newRow("none") << "null"
                          << "";
}

// The stamps come from the service and from the stored passport; either way their logos pass the rule
// of station logos.
void TestViewRules::stampLogoUrl()
{
    QFETCH(QString, logoJson);
    QFETCH(QString, url);
    // The stamp goes through the real JSON parser instead of being built by hand, so the test also
    // covers how a null or padded logoUrl arrives at the rule.
    const auto stamps = PassportStamp::listFromJsonText(
        QStringLiteral(R"([{"stationId":4,"name":"Radio","logoUrl":%1,"seconds":60}])").arg(logoJson));
    // The order of these checks matters: value() is read after the parse is known to have worked,
    // and constFirst() needs a list that is not empty. A failed parse shows the parser's own
    // message.
    QVERIFY2(stamps.ok(), qPrintable(stamps.error()));
    QCOMPARE(stamps.value().size(), 1);
    QCOMPARE(PassportViewRules::stampLogoUrl(stamps.value().constFirst()), url);
}

// The label is matched by keywords, and many labels contain more than one, so these rows mostly
// fix which keyword wins. Changing the order of the keywords in the rule can change an icon
// without any other sign. A label that matches nothing, like an empty one, gives "music_note".
void TestViewRules::iconFor_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<GenreIconKind::Kind>("kind");
    QTest::addColumn<QString>("icon");
    const auto genre = GenreIconKind::Genre;
    // The kind is looked at before the label: "Rock" as a genre would give "electric_bolt", but as
    // a country it gives "public".
    QTest::newRow("country is always the globe") << "Rock" << GenreIconKind::Country << "public";
    QTest::newRow("spaces around") << "  Jazz  " << genre << "nightlife";
    QTest::newRow("empty") << "" << genre << "music_note";
    QTest::newRow("no keyword") << "ambient" << genre << "music_note";
    // The word needs a neighbouring space to count. In "italian rap" and "rap italiano" it has one
    // and gives "headphones"; alone it has none and gets the default icon.
    QTest::newRow("rap alone") << "rap" << genre << "music_note";
    QTest::newRow("rap after a word") << "italian rap" << genre << "headphones";
    QTest::newRow("rap before a word") << "rap italiano" << genre << "headphones";
    QTest::newRow("classic before rock") << "classic rock" << genre << "piano";
    QTest::newRow("dance before pop") << "dance pop" << genre << "auto_awesome";
    // Here "pop" stands first in the label, yet "rock" wins. Precedence therefore comes from the
    // rule's own order and not from the position in the text.
    QTest::newRow("rock before pop") << "pop rock" << genre << "electric_bolt";
    QTest::newRow("k-pop") << "k-pop" << genre << "mic";
    // Keywords match inside longer words, so "rocksteady" counts as rock.
    QTest::newRow("substring") << "rocksteady" << genre << "electric_bolt";
    QTest::newRow("news") << "Notizie" << genre << "newspaper";
    QTest::newRow("r&b") << "R&B" << genre << "headphones";
    QTest::newRow("folk") << "Americana" << genre << "landscape";
    QTest::newRow("latin") << "Reggaeton" << genre << "local_fire_department";
    // The row is named after the style, but the expected icon is the one that "dance pop" gets:
    // the "dance" inside "Dancehall" wins.
    QTest::newRow("reggae") << "Dancehall" << genre << "auto_awesome";
    QTest::newRow("ska") << "Ska" << genre << "wb_sunny";
    // "Sports talk" contains the sport word and still gets the news icon, while plain "Sport"
    // below gets the football. The news group is thus tried first.
    QTest::newRow("sport") << "Sports talk" << genre << "newspaper";
    QTest::newRow("football") << "Sport" << genre << "sports_soccer";
    QTest::newRow("gospel") << "Gospel" << genre << "church";
    QTest::newRow("kids") << "Bambini" << genre << "child_care";
    QTest::newRow("decade") << "80s" << genre << "album";
    QTest::newRow("top 40") << "Top 40" << genre << "star";
}

void TestViewRules::iconFor()
{
    QFETCH(QString, label);
    QFETCH(GenreIconKind::Kind, kind);
    QFETCH(QString, icon);
    QCOMPARE(GenreIconRules::iconFor(label, kind), icon);
}

// A ligature that the font does not know is drawn letter by letter: every icon a view names must
// shape to exactly one glyph of the bundled font.
void TestViewRules::iconsExistInTheBundledFont()
{
    // Loads the font from the program's resources, so the result does not depend on fonts
    // installed on the machine. A failed load returns -1, and the check that follows stops the
    // test before the id is used.
    const int id
        = QFontDatabase::addApplicationFont(QStringLiteral(":/Vellora/assets/fonts/MaterialIcons-Regular.ttf"));
    QVERIFY(id >= 0);
    // value(0) gives an empty string when there is no family, where indexing an empty list would
    // be invalid.
    QFont font(QFontDatabase::applicationFontFamilies(id).value(0));
    font.setPixelSize(24);
    // The list is kept by hand. An icon name newly used by a view, or newly returned by iconFor,
    // has to be added here too, or this test does not cover it.
    const QStringList icons{// iconFor
        "newspaper", "piano", "auto_awesome", "electric_bolt", "headphones", "nightlife", "landscape",
        "local_fire_department", "wb_sunny", "sports_soccer", "church", "child_care", "album", "star", "mic",
        "music_note", "public",
        // shell, pages and widgets
        "home", "explore", "favorite", "favorite_border", "show_chart", "settings", "search", "tune", "sort", "close",
        "arrow_back", "check", "cloud_off", "info_outline", "play_arrow", "play_circle_filled", "pause_circle_filled",
        "playlist_play", "trending_up", "leaderboard", "person", "login", "volume_up", "volume_down", "volume_off",
        "radio", "tv", "message", "stop_circle", "fiber_manual_record", "chat_bubble_outline", "speaker_notes_off",
        "pause", "system_update", "restart_alt", "bedtime", "fullscreen", "fullscreen_exit"};
    for (const QString& icon : icons) {
        // A layout has glyph runs only after a line has been created between beginLayout and
        // endLayout, so these calls must stay in this order before the glyphs are counted.
        QTextLayout layout(icon, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        // Glyphs are summed over the runs because a text may be split into several. A known
        // ligature such as "home" gives 1 in total; drawn letter by letter it would give 4.
        qsizetype glyphs = 0;
        for (const QGlyphRun& run : layout.glyphRuns())
            glyphs += run.glyphIndexes().size();
        // There are no rows to name the failing case, so the icon's name is the failure message.
        // The test stops at the first icon that does not shape to one glyph.
        QVERIFY2(glyphs == 1, qPrintable(icon));
    }
}

// Space and F do the same in both modes, so each is listed twice; Escape is the key whose meaning
// depends on full screen. The key column is an int, which is why the Qt::Key values are cast.
void TestViewRules::videoKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<VideoPaneRules::KeyAction>("action");
    QTest::newRow("space") << int(Qt::Key_Space) << false << VideoPaneRules::TogglePlay;
    QTest::newRow("space in full screen") << int(Qt::Key_Space) << true << VideoPaneRules::TogglePlay;
    QTest::newRow("f") << int(Qt::Key_F) << false << VideoPaneRules::ToggleFullScreen;
    QTest::newRow("f in full screen") << int(Qt::Key_F) << true << VideoPaneRules::ToggleFullScreen;
    QTest::newRow("escape in full screen") << int(Qt::Key_Escape) << true << VideoPaneRules::LeaveFullScreen;
    // Outside full screen Escape is left to the pages, which close sheets and dialogs with it.
    QTest::newRow("escape in the layout") << int(Qt::Key_Escape) << false << VideoPaneRules::NoAction;
    QTest::newRow("tab moves the focus on") << int(Qt::Key_Tab) << false << VideoPaneRules::NoAction;
    QTest::newRow("another letter") << int(Qt::Key_G) << true << VideoPaneRules::NoAction;
}

void TestViewRules::videoKeys()
{
    QFETCH(int, key);
    QFETCH(bool, fullScreen);
    QFETCH(VideoPaneRules::KeyAction, action);
    QCOMPARE(VideoPaneRules::keyAction(key, fullScreen), action);
}

// The rows follow an order of preference: an id that is not blank, together with a usable embed
// origin, gives the embed address; otherwise a web video address is used, trimmed; otherwise the
// main origin. A blank text counts as missing at each step.
void TestViewRules::youtubeEmbedUrl_data()
{
    QTest::addColumn<Opt>("youtubeId");
    QTest::addColumn<Opt>("videoPlayUrl");
    QTest::addColumn<QString>("embedOrigin");
    QTest::addColumn<QString>("expected");
    const QString nocookie = QStringLiteral("https://www.youtube-nocookie.com");
    QTest::newRow("id: privacy-enhanced embed with autoplay")
        << text("jfKfPfyJRdk") << none() << nocookie << "https://www.youtube-nocookie.com/embed/jfKfPfyJRdk?autoplay=1";
    QTest::newRow("the id wins over a video address")
        << text("abc_-1") << text("https://video.example/live.m3u8") << nocookie
        << "https://www.youtube-nocookie.com/embed/abc_-1?autoplay=1";
    // The trailing slash of the origin is dropped before the path is joined, so the result does
    // not contain a double slash before "embed".
    QTest::newRow("origin with a trailing slash") << text("abc") << none() << "http://127.0.0.1:8080/"
                                                  << "http://127.0.0.1:8080/embed/abc?autoplay=1";
    // The id is percent-encoded as one path segment: "/" becomes %2F, "?" becomes %3F and "#"
    // becomes %23. Left as they are, they would change the path or start a query or fragment, and
    // the autoplay setting would end up in the wrong part.
    QTest::newRow("an id cannot leave its path segment") << text(
        "a/../b?x#y") << none() << nocookie << "https://www.youtube-nocookie.com/embed/a%2F..%2Fb%3Fx%23y?autoplay=1";
    QTest::newRow("no id: the video address")
        << none() << text(" https://video.example/watch?v=1 ") << nocookie << "https://video.example/watch?v=1";
    QTest::newRow("blank id: the video address")
        << text("  ") << text("https://video.example/live") << nocookie << "https://video.example/live";
    QTest::newRow("empty id and nothing else: main origin")
        << text("") << none() << nocookie << "https://www.youtube.com";
    QTest::newRow("neither: main origin") << none() << none() << nocookie << "https://www.youtube.com";
    // With an empty embed origin there is nothing to build on, so even a good id is passed over in
    // favour of the video address.
    QTest::newRow("embed origin refused: the video address") << text("abc") << text("https://video.example/live") << ""
                                                             << "https://video.example/live";
    QTest::newRow("blank video address: main origin") << none() << text("   ") << nocookie << "https://www.youtube.com";
    QTest::newRow("not a web address: main origin")
        << none() << text("file:///etc/passwd") << nocookie << "https://www.youtube.com";
}

void TestViewRules::youtubeEmbedUrl()
{
    QFETCH(Opt, youtubeId);
    QFETCH(Opt, videoPlayUrl);
    QFETCH(QString, embedOrigin);
    QFETCH(QString, expected);
    // The kind is the same for each row, so just the id, the address and the embed origin decide.
    // The third argument below is the main origin, the last resort in the table.
    const Station s = videoStation(text("youtube"), youtubeId, videoPlayUrl);
    QCOMPARE(VideoPaneRules::youtubeEmbedUrl(s, embedOrigin, QStringLiteral("https://www.youtube.com")), expected);
}

// There are three outcomes. Follow stays in the pane and is given to the embed origin and to the
// pane's own address, OpenInBrowser is for other web addresses, and Drop is for what is not a web
// address with a host. The pane's own address and the embed origin are fixed in paneNavigation, so
// the rows only make sense together with those two values.
void TestViewRules::paneNavigation_data()
{
    using enum VideoPaneRules::Navigation;
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("mainFrame");
    QTest::addColumn<VideoPaneRules::Navigation>("expected");
    QTest::newRow("another video of the embed player")
        << "https://www.youtube-nocookie.com/embed/x1?autoplay=1" << true << Follow;
    QTest::newRow("embed origin, any case") << "HTTPS://WWW.YouTube-NoCookie.com/embed/x1" << true << Follow;
    // An origin is scheme, host and port, with the default filled in: port 443 on https equals no
    // port at all, while 8443 further down is another origin.
    QTest::newRow("embed origin, its default port")
        << "https://www.youtube-nocookie.com:443/embed/x1" << true << Follow;
    QTest::newRow("the pane's own address") << "https://video.example/live?v=1" << true << Follow;
    // The pane's own address is compared as a whole, query included, so v=2 in place of v=1
    // already makes it another page.
    QTest::newRow("the pane's own address, other query") << "https://video.example/live?v=2" << true << OpenInBrowser;
    QTest::newRow("main site") << "https://www.youtube.com/watch?v=x1" << true << OpenInBrowser;
    QTest::newRow("another site") << "https://evil.example/" << true << OpenInBrowser;
    QTest::newRow("plain http of the embed host")
        << "http://www.youtube-nocookie.com/embed/x1" << true << OpenInBrowser;
    QTest::newRow("another port") << "https://www.youtube-nocookie.com:8443/embed/x1" << true << OpenInBrowser;
    QTest::newRow("embed host as a prefix")
        << "https://www.youtube-nocookie.com.evil.example/" << true << OpenInBrowser;
    // What stands before the @ is user info, so the host of this address is evil.example, although
    // the text begins like the embed origin.
    QTest::newRow("embed host as user info")
        << "https://www.youtube-nocookie.com@evil.example/" << true << OpenInBrowser;
    // Here the host is the right one, yet an address that carries user info is not followed in the
    // pane.
    QTest::newRow("user info before the embed host")
        << "https://ada:pw@www.youtube-nocookie.com/embed/x1" << true << OpenInBrowser;
    QTest::newRow("embed host in the path")
        << "https://evil.example/www.youtube-nocookie.com/embed/x1" << true << OpenInBrowser;
    QTest::newRow("script") << "javascript:alert(document.cookie)" << true << Drop;
    QTest::newRow("data page") << "data:text/html,<h1>hi</h1>" << true << Drop;
    QTest::newRow("local file") << "file:///etc/passwd" << true << Drop;
    QTest::newRow("resource of the program") << "qrc:/Vellora/screens/video_pane/YoutubeWebView.qml" << true << Drop;
    // A blob address names the embed origin inside it, but its own scheme is blob, and that
    // decides.
    QTest::newRow("blob of the embed origin") << "blob:https://www.youtube-nocookie.com/1234" << true << Drop;
    QTest::newRow("another program's scheme") << "vellora://play/1" << true << Drop;
    QTest::newRow("web without host") << "https:///embed/x1" << true << Drop;
    QTest::newRow("blank page") << "about:blank" << true << Drop;
    // The address would open in the browser if it were the main frame's. For a frame inside the
    // page it is followed, since embedded pages load frames of other sites.
    QTest::newRow("a frame inside the page") << "https://evil.example/frame" << false << Follow;
}

void TestViewRules::paneNavigation()
{
    QFETCH(QString, target);
    QFETCH(bool, mainFrame);
    QFETCH(VideoPaneRules::Navigation, expected);
    // The embed origin is given with spaces around it and a trailing slash on purpose: it must be
    // cleaned up before comparing, or the Follow rows for the embed player would fail.
    QCOMPARE(
        VideoPaneRules::navigationFor(QUrl(target), mainFrame, QUrl(QStringLiteral("https://video.example/live?v=1")),
            QStringLiteral(" https://www.youtube-nocookie.com/ ")),
        expected);
}

// A request for a new window does not stay in the pane. Even the embed origin, which navigationFor
// would follow, goes to the browser here; addresses that are not web addresses are dropped as
// before.
void TestViewRules::paneNewWindow_data()
{
    using enum VideoPaneRules::Navigation;
    QTest::addColumn<QString>("target");
    QTest::addColumn<VideoPaneRules::Navigation>("expected");
    QTest::newRow("embed origin") << "https://www.youtube-nocookie.com/embed/x1" << OpenInBrowser;
    QTest::newRow("main site") << "https://www.youtube.com/watch?v=x1" << OpenInBrowser;
    QTest::newRow("plain http") << "http://example.org/" << OpenInBrowser;
    QTest::newRow("local file") << "file:///etc/passwd" << Drop;
    QTest::newRow("script") << "javascript:void(0)" << Drop;
    QTest::newRow("blank page") << "about:blank" << Drop;
}

void TestViewRules::paneNewWindow()
{
    QFETCH(QString, target);
    QFETCH(VideoPaneRules::Navigation, expected);
    QCOMPARE(VideoPaneRules::newWindowFor(QUrl(target)), expected);
}

// YouTube is decided first, by kind or by id, and wins even when video output is available. Only
// then does the output choose between the surface and nothing. The expected value is kept as an
// int, so Content needs no metatype for its column.
void TestViewRules::videoPaneContent_data()
{
    QTest::addColumn<Opt>("kind");
    QTest::addColumn<Opt>("youtubeId");
    QTest::addColumn<bool>("videoOutput");
    QTest::addColumn<int>("expected");
    using C = VideoPaneRules::Content;
    QTest::newRow("YouTube by kind, any case") << text("YouTube") << none() << false << int(C::YouTube);
    QTest::newRow("YouTube by id, even with video output") << text("stream") << text("x") << true << int(C::YouTube);
    // An id of one space marks the station as YouTube, while the empty id two rows below does not.
    // youtubeEmbedUrl is stricter: it passes over a blank id and uses the video address.
    QTest::newRow("blank id still marks YouTube") << none() << text(" ") << false << int(C::YouTube);
    QTest::newRow("stream with video output") << text("stream") << none() << true << int(C::Surface);
    QTest::newRow("empty id is no YouTube") << none() << text("") << true << int(C::Surface);
    QTest::newRow("stream without video output: the pill alone")
        << text("stream") << none() << false << int(C::Nothing);
}

void TestViewRules::videoPaneContent()
{
    QFETCH(Opt, kind);
    QFETCH(Opt, youtubeId);
    QFETCH(bool, videoOutput);
    QFETCH(int, expected);
    // Each row has the same stream address, which shows that having an address is not what brings
    // up the surface.
    const Station s = videoStation(kind, youtubeId, text("https://video.example/live.ts"));
    QCOMPARE(int(VideoPaneRules::contentFor(s, videoOutput)), expected);
}

// The steps are at 640, 900 and 1200, each belonging to the wider side, and each is tested on both
// sides: 899 gives 3 columns and 900 gives 4. Below 640 there are still 2, and beyond 1200 the
// number stays at 5 however wide the page gets.
void TestViewRules::facetColumns_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("columns");
    QTest::newRow("small") << 400.0 << 2;
    QTest::newRow("639") << 639.0 << 2;
    QTest::newRow("640") << 640.0 << 3;
    QTest::newRow("899") << 899.0 << 3;
    QTest::newRow("900") << 900.0 << 4;
    QTest::newRow("1199") << 1199.0 << 4;
    QTest::newRow("1200") << 1200.0 << 5;
    QTest::newRow("2560") << 2560.0 << 5;
}

void TestViewRules::facetColumns()
{
    QFETCH(double, width);
    QFETCH(int, columns);
    QCOMPARE(CatalogPageRules::facetColumns(width), columns);
}

// When both filters are set the genre leads: it comes first in the title and decides the badge's
// kind and label. This is the reverse of countryGenreLine, which writes the country first.
void TestViewRules::resultsHeader_data()
{
    QTest::addColumn<Opt>("genre");
    QTest::addColumn<Opt>("country");
    QTest::addColumn<QString>("title");
    QTest::addColumn<GenreIconKind::Kind>("kind");
    QTest::addColumn<QString>("badge");
    QTest::newRow("genre and country") << text("Jazz") << text("Italia") << "Jazz · Italia" << GenreIconKind::Genre
                                       << "Jazz";
    QTest::newRow("country") << none() << text("Italia") << "Italia" << GenreIconKind::Country << "Italia";
    QTest::newRow("genre") << text("Rock") << none() << "Rock" << GenreIconKind::Genre << "Rock";
    // Without a filter the title is the fallback text that the test passes in, and the badge label
    // is empty while the kind still has a value, Genre.
    QTest::newRow("text query only") << none() << none() << "Esplora" << GenreIconKind::Genre << "";
}

void TestViewRules::resultsHeader()
{
    QFETCH(Opt, genre);
    QFETCH(Opt, country);
    QFETCH(QString, title);
    QFETCH(GenreIconKind::Kind, kind);
    QFETCH(QString, badge);
    QCOMPARE(CatalogPageRules::resultsTitle(genre, country, QStringLiteral("Esplora")), title);
    QCOMPARE(CatalogPageRules::badgeKind(genre, country), kind);
    QCOMPARE(CatalogPageRules::badgeLabel(genre, country), badge);
}

// The rows of chips work crosswise: a genre filter brings up the countries to narrow it by, and a
// country filter brings up the genres. A query with text in it hides both, a blank one counts as
// no query, and with 0 facets there is nothing to show.
void TestViewRules::chipRows_data()
{
    QTest::addColumn<Opt>("genre");
    QTest::addColumn<Opt>("country");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("facets");
    QTest::addColumn<bool>("countryRow");
    QTest::addColumn<bool>("genreRow");
    QTest::newRow("genre") << text("Jazz") << none() << "" << 3 << true << false;
    QTest::newRow("country") << none() << text("Italia") << "" << 3 << false << true;
    QTest::newRow("both") << text("Jazz") << text("Italia") << "" << 3 << true << true;
    QTest::newRow("blank query") << text("Jazz") << text("Italia") << "   " << 3 << true << true;
    QTest::newRow("a query hides both") << text("Jazz") << text("Italia") << "roma" << 3 << false << false;
    QTest::newRow("no facets") << text("Jazz") << text("Italia") << "" << 0 << false << false;
    QTest::newRow("only a query") << none() << none() << "roma" << 3 << false << false;
}

void TestViewRules::chipRows()
{
    QFETCH(Opt, genre);
    QFETCH(Opt, country);
    QFETCH(QString, query);
    QFETCH(int, facets);
    QFETCH(bool, countryRow);
    QFETCH(bool, genreRow);
    // The genre goes to the country rule and the country to the genre rule. This is intended, as
    // each row depends on the other filter; both calls get the same number of facets.
    QCOMPARE(CatalogPageRules::showsCountryChips(genre, query, facets), countryRow);
    QCOMPARE(CatalogPageRules::showsGenreChips(country, query, facets), genreRow);
}

// A tap works as a switch: the chip that equals the current filter clears it to nullopt, and a
// different chip replaces the filter at once, without a cleared state in between.
void TestViewRules::chipTap_data()
{
    QTest::addColumn<QString>("chip");
    QTest::addColumn<Opt>("current");
    QTest::addColumn<Opt>("after");
    QTest::newRow("the selected chip clears") << "Italia" << text("Italia") << none();
    QTest::newRow("another chip sets") << "France" << text("Italia") << text("France");
    QTest::newRow("a chip without a filter sets") << "France" << none() << text("France");
}

void TestViewRules::chipTap()
{
    QFETCH(QString, chip);
    QFETCH(Opt, current);
    QFETCH(Opt, after);
    QCOMPARE(CatalogPageRules::filterAfterChipTap(chip, current), after);
}

// The volume runs from 0 to 1 and is held to that range, so -1 acts like 0 and 2 like 1. Label,
// icon and tooltip come from three separate rules that must agree on where muted ends, hence the
// rows close to 0.001.
void TestViewRules::volumeControl_data()
{
    QTest::addColumn<double>("volume");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("tooltip");
    // These are named after the present state and hold the text for the opposite action: when the
    // sound is off the tooltip offers to turn it back on.
    const QString off = QStringLiteral("Riattiva audio");
    const QString on = QStringLiteral("Disattiva audio");
    QTest::newRow("nearly silent is muted") << 0.0004 << "Mute"
                                            << "volume_off" << off;
    QTest::newRow("the mute limit itself") << 0.001 << "Mute"
                                           << "volume_off" << off;
    // The limit itself is muted, and 0.0011 is not. It is 0.11 of a hundred and is shown as "0",
    // so a label of "0" differs from "Mute", and the icon follows the volume, not the rounded
    // label.
    QTest::newRow("just above the limit") << 0.0011 << "0"
                                          << "volume_down" << on;
    QTest::newRow("half a hundredth rounds up") << 0.005 << "1"
                                                << "volume_down" << on;
    // 0.125 is exactly 12.5 hundredths and can be stored without error, so the row really tests a
    // half: away from zero gives 13, where rounding to the even neighbour would give 12.
    QTest::newRow("halves go away from zero") << 0.125 << "13"
                                              << "volume_down" << on;
    QTest::newRow("below the loud icon") << 0.39 << "39"
                                         << "volume_down" << on;
    QTest::newRow("loud from 0.4") << 0.4 << "40"
                                   << "volume_up" << on;
    QTest::newRow("below zero is silence") << -1.0 << "Mute"
                                           << "volume_off" << off;
    QTest::newRow("above one is full") << 2.0 << "100"
                                       << "volume_up" << on;
}

void TestViewRules::volumeControl()
{
    QFETCH(double, volume);
    QFETCH(QString, label);
    QFETCH(QString, icon);
    QFETCH(QString, tooltip);
    QCOMPARE(VolumeRules::label(volume), label);
    QCOMPARE(VolumeRules::icon(volume), icon);
    QCOMPARE(VolumeRules::muteTooltip(volume), tooltip);
}

// QTEST_MAIN creates the application object before the slots run, which the font database and the
// text layout need. The include below it must come after the class, because the generated code for
// a Q_OBJECT class defined in a .cpp needs the full definition.
QTEST_MAIN(TestViewRules)
#include "tst_view_rules.moc"
