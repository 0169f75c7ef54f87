/*
 * Checks which command a link turns into, and which command-line argument is taken as the link.
 * Both tests are driven by tables: a _data method fills rows of input and expected result, and the
 * method of the same name runs once per row. An empty std::optional as the expected value means
 * that nothing usable was found, so a refused link goes through the same comparison as an accepted
 * one.
 */
#include "services/links/deep_links.h"

#include <QtTest>

using Command = std::optional<DeepLinkCommand>;
// Qt Test finds a column's type through the meta-type system. The macro specialises a Qt template,
// so it has to stand at global scope, before the anonymous namespace.
Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(std::optional<QUrl>)

namespace {

Command play(qint64 id)
{
    return DeepLinkCommand{DeepLinkKind::playStation, id};
}

Command only(DeepLinkKind kind)
{
    return DeepLinkCommand{kind, std::nullopt};
}

// Builds the text of a failure message: the kind's name, then a space and the station id if there
// is one, or "none" for an empty command.
QString describe(const Command& command)
{
    if (!command)
        return QStringLiteral("none");
    QString text = DeepLinks::kindName(command->kind);
    if (command->stationId)
        text += QLatin1Char(' ') + QString::number(*command->stationId);
    return text;
}

} // namespace

// Qt Test pairs the slots by name. Renaming one without its _data partner leaves QFETCH without
// its columns.
class TestDeepLinks : public QObject {
    Q_OBJECT
private slots:
    void parseCommand_data();
    void parseCommand();
    void firstLink_data();
    void firstLink();
};

void TestDeepLinks::parseCommand_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<Command>("command");

    QTest::newRow("host play and one segment") << "vellora://play/123" << play(123);
    QTest::newRow("host play without an id toggles") << "vellora://play" << only(DeepLinkKind::toggle);
    // Three slashes leave the host empty, so 42 arrives as a path segment and has to be found
    // there.
    QTest::newRow("only segment, empty host") << "vellora:///42" << play(42);
    QTest::newRow("empty host, segments play and id") << "vellora:///play/8" << play(8);
    QTest::newRow("empty host, action in the first segment") << "vellora:///stop" << only(DeepLinkKind::stop);
    QTest::newRow("preferita") << "vellora://preferita" << only(DeepLinkKind::playFavorite);
    QTest::newRow("favorite") << "vellora://favorite" << only(DeepLinkKind::playFavorite);
    QTest::newRow("play-favorite") << "vellora://play-favorite" << only(DeepLinkKind::playFavorite);
    QTest::newRow("toggle") << "vellora://toggle" << only(DeepLinkKind::toggle);
    QTest::newRow("playpause") << "vellora://playpause" << only(DeepLinkKind::toggle);
    QTest::newRow("play-pause") << "vellora://play-pause" << only(DeepLinkKind::toggle);
    QTest::newRow("next") << "vellora://next" << only(DeepLinkKind::nextFavorite);
    QTest::newRow("next-favorite") << "vellora://next-favorite" << only(DeepLinkKind::nextFavorite);
    QTest::newRow("STOP in capitals") << "vellora://STOP" << only(DeepLinkKind::stop);
    QTest::newRow("scheme in capitals") << "VELLORA://Toggle" << only(DeepLinkKind::toggle);
    // Segment and query disagree here: 5 in the path, 6 in the query, and 6 must come out.
    QTest::newRow("host play, id in the query wins") << "vellora://play/5?play=6" << play(6);
    QTest::newRow("host play, segment not a number") << "vellora://play/abc" << only(DeepLinkKind::toggle);
    QTest::newRow("host play, segments play and id") << "vellora://play/play/5" << play(5);
    QTest::newRow("host play, first segment wins") << "vellora://play/7/8" << play(7);
    QTest::newRow("host play, segments play and no id") << "vellora://play/play/x" << only(DeepLinkKind::toggle);
    QTest::newRow("unknown host with id 9") << "vellora://whatever?id=9" << play(9);
    QTest::newRow("unknown host, nothing else") << "vellora://whatever" << Command();
    QTest::newRow("unknown host, one numeric segment") << "vellora://open/31" << play(31);
    // Unlike open/31 above, a number behind another segment is not taken when the host is unknown.
    QTest::newRow("unknown host, two segments") << "vellora://open/a/31" << Command();
    QTest::newRow("web radio/77") << "https://vellora.app/radio/77" << play(77);
    QTest::newRow("web q/77") << "https://vellora.app/q/77" << play(77);
    QTest::newRow("web RADIO/77 in capitals") << "http://vellora.app/RADIO/77" << play(77);
    QTest::newRow("web play=st-77") << "https://vellora.app/?play=st-77" << play(77);
    // In a query value the digits are gathered and the rest is dropped, so st-7x7 gives 77. A path
    // segment is read strictly: radio/77x below gives nothing.
    QTest::newRow("web id=st-7x7") << "https://vellora.app/station?id=st-7x7" << play(77);
    QTest::newRow("web play before id") << "https://vellora.app/?id=3&play=4" << play(4);
    // A play value without digits does not end the search; the id parameter is tried next.
    QTest::newRow("web play without digits, id") << "https://vellora.app/?play=none&id=3" << play(3);
    QTest::newRow("web play=0") << "https://vellora.app/?play=0" << Command();
    QTest::newRow("web radio/77x is no id") << "https://vellora.app/radio/77x" << Command();
    QTest::newRow("web radio/-77 is no id") << "https://vellora.app/radio/-77" << Command();
    QTest::newRow("web radio/0") << "https://vellora.app/radio/0" << Command();
    QTest::newRow("web radio without id") << "https://vellora.app/radio" << Command();
    QTest::newRow("web address without id") << "https://vellora.app/emittenti" << Command();
    QTest::newRow("web single numeric segment") << "https://vellora.app/77" << Command();
    // Empty segments do not count, so //radio//12 reads like /radio/12.
    QTest::newRow("web segment after an empty one") << "https://vellora.app//radio//12" << play(12);
    QTest::newRow("web encoded segment") << "https://vellora.app/radio/%37%37" << play(77);
    // Twenty digits exceed the largest qint64, 9223372036854775807. The result must be no command,
    // not a wrapped number.
    QTest::newRow("web id beyond 64 bits") << "https://vellora.app/radio/99999999999999999999" << Command();
    QTest::newRow("web action word is not an action") << "https://vellora.app/stop" << Command();
    QTest::newRow("other scheme with id") << "ftp://host/radio/5" << play(5);
}

void TestDeepLinks::parseCommand()
{
    QFETCH(QString, link);
    QFETCH(Command, command);
    const Command parsed = DeepLinks::parseCommand(QUrl(link));
    // QVERIFY2 with describe() shows both commands by name and id when a row fails.
    QVERIFY2(parsed == command, qPrintable(describe(parsed) + QStringLiteral(" instead of ") + describe(command)));
    // A station id comes with exactly the commands that play a station.
    const std::optional<qint64> id = DeepLinks::parseStationId(QUrl(link));
    // The id comes from a second entry point, parseStationId, which must agree with the command:
    // for radio/77 both have to say 77.
    if (command && command->kind == DeepLinkKind::playStation)
        QCOMPARE(id, command->stationId);
}

void TestDeepLinks::firstLink_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<std::optional<QUrl>>("link");

    QTest::newRow("none") << QStringList() << std::optional<QUrl>();
    QTest::newRow("options only") << QStringList{"--verbose", "-x"} << std::optional<QUrl>();
    QTest::newRow("first of two links") << QStringList{"vellora://play/1", "vellora://play/2"}
                                        << std::optional<QUrl>(QUrl("vellora://play/1"));
    QTest::newRow("other schemes skipped") << QStringList{"file:///tmp/a", "mailto:a@b.c", "https://vellora.app/q/3"}
                                           << std::optional<QUrl>(QUrl("https://vellora.app/q/3"));
    QTest::newRow("trimmed") << QStringList{"  vellora://stop \n"} << std::optional<QUrl>(QUrl("vellora://stop"));
    // The bracket opens an IPv6 host that is never closed, so the URL is invalid. The search must
    // go on to the next argument instead of giving up.
    QTest::newRow("not a URI skipped") << QStringList{"http://[bad", "http://vellora.app/radio/4"}
                                       << std::optional<QUrl>(QUrl("http://vellora.app/radio/4"));
    // QUrl lowercases the scheme while parsing, on both sides of the comparison.
    QTest::newRow("scheme in capitals") << QStringList{"HTTP://vellora.app/radio/4"}
                                        << std::optional<QUrl>(QUrl("HTTP://vellora.app/radio/4"));
}

void TestDeepLinks::firstLink()
{
    QFETCH(QStringList, args);
    QFETCH(std::optional<QUrl>, link);
    QCOMPARE(DeepLinks::firstLink(args), link);
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestDeepLinks)
#include "tst_deep_links.moc"
