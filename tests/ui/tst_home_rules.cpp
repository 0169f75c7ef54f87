/*
 * Checks the text and layout rules of the home screen and the now-playing views with Qt Test
 * tables. A _data function declares typed columns and fills the rows; the test function of the
 * same name then runs once per row, fetches the columns by name and compares the rule's result
 * with the expected one. The link between the two is made by name at run time, so a column renamed
 * or retyped in one has to change in the other. Rows share no state. Expected texts are Italian,
 * so the rules that translate get an L10n built for "it".
 */
#include "screens/home/home_rules.h"
#include "screens/station_sheet/now_playing_rules.h"

#include <QtTest>

#include <optional>

using Opt = std::optional<QString>;
// Test tables store their cells through Qt's meta-type system, so these types have to be declared
// before addColumn and QFETCH can use them.
Q_DECLARE_METATYPE(Opt)
Q_DECLARE_METATYPE(UpdatePhase)

namespace {

// Returns the empty value already typed as Opt: a bare std::nullopt streamed into a row would not
// have the column's type.
Opt none()
{
    return std::nullopt;
}

// Decodes as UTF-8 because rows hold characters such as the middle dot. An empty literal gives a
// present but empty string, which is a different case from none().
Opt text(const char* value)
{
    return QString::fromUtf8(value);
}

} // namespace

class TestHomeRules : public QObject {
    Q_OBJECT
private slots:
    void popularLayout_data();
    void popularLayout();
    void stationOfTheDayLine_data();
    void stationOfTheDayLine();
    void updateBanner_data();
    void updateBanner();
    void onAirLine_data();
    void onAirLine();
    void secondLine_data();
    void secondLine();
    void barDetailLine_data();
    void barDetailLine();
    void listenerCountFrom11();
    void scheduleLine_data();
    void scheduleLine();
};

// The widths sit on both sides of each change: 899 gives one column and 900 two, 1199 gives two
// and 1200 four. Compact does not follow the window width in one direction: 1200 / 4 = 300 a
// column turns it on again, and 1520 / 4 = 380 turns it off.
void TestHomeRules::popularLayout_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("compact");
    QTest::newRow("phone") << 640.0 << 1 << 6 << true;
    QTest::newRow("899") << 899.0 << 1 << 6 << true;
    QTest::newRow("900: 450 a column") << 900.0 << 2 << 6 << false;
    QTest::newRow("1199: 599.5 a column") << 1199.0 << 2 << 6 << false;
    QTest::newRow("1200: 300 a column") << 1200.0 << 4 << 8 << true;
    QTest::newRow("1520: 380 a column") << 1520.0 << 4 << 8 << false;
}

void TestHomeRules::popularLayout()
{
    QFETCH(double, width);
    QFETCH(int, columns);
    QFETCH(int, shown);
    QFETCH(bool, compact);
    // Three separate rules get the same width and have to agree. The limits fill whole rows: 6
    // cards over one or two columns, 8 over four.
    QCOMPARE(HomeRules::popularColumns(width), columns);
    QCOMPARE(HomeRules::popularLimit(width), shown);
    QCOMPARE(HomeRules::compactCards(width), compact);
}

void TestHomeRules::stationOfTheDayLine_data()
{
    QTest::addColumn<Opt>("genre");
    QTest::addColumn<Opt>("country");
    QTest::addColumn<QString>("line");
    // Each part is trimmed before the two are joined, so the stray spaces do not end up around the
    // separator.
    QTest::newRow("both, genre first") << text(" Jazz ") << text("Italia ") << "Jazz · Italia";
    QTest::newRow("genre only") << text("Jazz") << none() << "Jazz";
    // A genre of spaces counts as absent once trimmed, so the line does not begin with a
    // separator.
    QTest::newRow("blank genre") << text("  ") << text("Italia") << "Italia";
    QTest::newRow("neither") << none() << none() << "";
}

void TestHomeRules::stationOfTheDayLine()
{
    QFETCH(Opt, genre);
    QFETCH(Opt, country);
    QFETCH(QString, line);
    Station::Fields f;
    f.id = 1;
    f.name = QStringLiteral("Radio");
    f.genre = genre;
    f.country = country;
    QCOMPARE(HomeRules::stationOfTheDayLine(Station(f)), line);
}

void TestHomeRules::updateBanner_data()
{
    QTest::addColumn<bool>("packaged");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<UpdatePhase>("phase");
    QTest::addColumn<double>("progress");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<Opt>("message");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("action");

    // Actions travel as int, so the enum needs no meta-type declaration. The local none hides the
    // helper none() in this function, which is why the rows write Opt() for an absent message.
    const int none = int(HomeRules::UpdateBanner::Action::None);
    const int relaunch = int(HomeRules::UpdateBanner::Action::Relaunch);
    const int apply = int(HomeRules::UpdateBanner::Action::Apply);
    const QString offered = QStringLiteral("Nuova versione disponibile: 1.4.0+40");
    // The text is compared for hidden banners too, so this row pins the wording used when no fact
    // is set.
    QTest::newRow("nothing known") << false << false << UpdatePhase::Idle << 0.0 << false << Opt() << false
                                   << "Nuova versione disponibile" << none;
    // Every competing fact is set here: a running download, a pending update and a message. The
    // ready update still decides both text and action.
    QTest::newRow("ready wins") << false << true << UpdatePhase::Downloading << 0.5 << true << text("x") << true
                                << "Aggiornamento pronto: riavvia Vellora" << relaunch;
    QTest::newRow("applying") << false << false << UpdatePhase::Applying << 1.0 << true << Opt() << true
                              << "Applico l’aggiornamento…" << none;
    // 0.456 is 45.6 percent and is rounded to 46, not cut to 45.
    QTest::newRow("download at 0.456") << false << false << UpdatePhase::Downloading << 0.456 << true << Opt() << true
                                       << "Download aggiornamento… 46%" << none;
    // 0.005 is 0.5 percent; the half goes up, so the banner shows 1% and not 0%.
    QTest::newRow("download at 0.005 rounds up") << false << false << UpdatePhase::Downloading << 0.005 << true << Opt()
                                                 << true << "Download aggiornamento… 1%" << none;
    // A pending update outranks a leftover message, and it is the case that offers Apply.
    QTest::newRow("version over an older status") << false << false << UpdatePhase::Available << 0.0 << true
                                                  << text("Controllo non riuscito") << true << offered << apply;
    // With no pending update the message itself becomes the text, with nothing to press.
    QTest::newRow("status alone") << false << false << UpdatePhase::Error << 0.0 << false
                                  << text("Controllo non riuscito") << true << "Controllo non riuscito" << none;
    // A packaged install changes visibility alone: text and action are the same as for a ready
    // update elsewhere.
    QTest::newRow("store installs never show it") << true << true << UpdatePhase::Idle << 0.0 << true << Opt() << false
                                                  << "Aggiornamento pronto: riavvia Vellora" << relaunch;
}

void TestHomeRules::updateBanner()
{
    QFETCH(bool, packaged);
    QFETCH(bool, ready);
    QFETCH(UpdatePhase, phase);
    QFETCH(double, progress);
    QFETCH(bool, pending);
    QFETCH(Opt, message);
    QFETCH(bool, visible);
    QFETCH(QString, text);
    QFETCH(int, action);
    HomeRules::UpdateFacts facts;
    facts.packagedInstall = packaged;
    facts.updateReady = ready;
    facts.phase = phase;
    facts.progress = progress;
    // Without this the facts keep their default, which stands for no known update. Version and
    // build come out joined as 1.4.0+40.
    if (pending)
        facts.pendingUpdate = UpdateInfo({.version = QStringLiteral("1.4.0"), .build = 40});
    facts.updateMessage = message;
    const HomeRules::UpdateBanner banner = HomeRules::updateBanner(facts, L10n(QStringLiteral("it")));
    QCOMPARE(banner.visible, visible);
    QCOMPARE(banner.text, text);
    QCOMPARE(int(banner.action), action);
}

void TestHomeRules::onAirLine_data()
{
    QTest::addColumn<Opt>("programLine");
    QTest::addColumn<Opt>("title");
    QTest::addColumn<Opt>("host");
    QTest::addColumn<QString>("genre");
    QTest::addColumn<QString>("line");
    // A ready-made programme line is taken as it is, ahead of title and host.
    QTest::newRow("programme line") << text("Jazz Club · Ada") << text("Jazz Club") << text("Ada") << "Jazz"
                                    << "Jazz Club · Ada";
    QTest::newRow("title and host") << none() << text("Jazz Club") << text("Ada") << "Jazz"
                                    << "Jazz Club · Ada";
    QTest::newRow("title") << none() << text("Jazz Club") << none() << "Jazz"
                           << "Jazz Club";
    QTest::newRow("host") << none() << none() << text("Ada") << "Jazz"
                          << "Ada";
    // The genre is a fallback for when programme line, title and host are all absent; the rows
    // above pass "Jazz" too and do not show it as genre.
    QTest::newRow("genre, trimmed") << none() << none() << none() << " Jazz "
                                    << "Jazz";
    // A genre of spaces is no genre, so the live text handed in by the caller is the last resort.
    QTest::newRow("nothing known") << none() << none() << none() << "  "
                                   << "In diretta";
}

void TestHomeRules::onAirLine()
{
    QFETCH(Opt, programLine);
    QFETCH(Opt, title);
    QFETCH(Opt, host);
    QFETCH(QString, genre);
    QFETCH(QString, line);
    QCOMPARE(NowPlayingRules::onAirLine(programLine, title, host, genre, QStringLiteral("In diretta")), line);
}

// The second line must not repeat what the on-air line already says. Rows differ in letter case on
// purpose, as the comparison ignores it.
void TestHomeRules::secondLine_data()
{
    QTest::addColumn<Opt>("track");
    QTest::addColumn<QString>("onAir");
    QTest::addColumn<Opt>("title");
    QTest::addColumn<Opt>("host");
    QTest::addColumn<QString>("line");
    QTest::newRow("a track") << text("Miles Davis · So What") << "Jazz Club" << text("Jazz Club") << text("Ada")
                             << "Miles Davis · So What";
    // The on-air line is "Jazz Club · Ada", so the track matches the title and not the whole line.
    // The host then fills the second line, after the word passed in for "with".
    QTest::newRow("track is the title, with a host")
        << text("JAZZ CLUB") << "Jazz Club · Ada" << text("Jazz Club") << text("Ada") << "con Ada";
    QTest::newRow("track is the title, no host")
        << text("jazz club") << "Jazz Club" << text("Jazz Club") << none() << "In diretta";
    // With no title to compare, the track is checked against the on-air line itself.
    QTest::newRow("track is the on-air line")
        << text("ROCK NATION") << "Rock Nation" << none() << none() << "In diretta";
    // A known host is not enough to show "con Ada"; without a track the live text is used.
    QTest::newRow("no track") << none() << "Jazz Club" << text("Jazz Club") << text("Ada") << "In diretta";
}

void TestHomeRules::secondLine()
{
    QFETCH(Opt, track);
    QFETCH(QString, onAir);
    QFETCH(Opt, title);
    QFETCH(Opt, host);
    QFETCH(QString, line);
    QCOMPARE(
        NowPlayingRules::secondLine(track, onAir, title, host, QStringLiteral("con"), QStringLiteral("In diretta")),
        line);
}

void TestHomeRules::barDetailLine_data()
{
    QTest::addColumn<Opt>("programLine");
    QTest::addColumn<Opt>("track");
    QTest::addColumn<QString>("line");
    QTest::newRow("programme over track") << text("Jazz Club") << text("So What") << "Jazz Club";
    QTest::newRow("track") << none() << text("So What") << "So What";
    // The test passes "Radio Jazz Roma" as the station name, so a track equal to it would say the
    // name twice and gives an empty line instead.
    QTest::newRow("track is the station's name") << none() << text("Radio Jazz Roma") << "";
    QTest::newRow("nothing") << none() << none() << "";
}

void TestHomeRules::barDetailLine()
{
    QFETCH(Opt, programLine);
    QFETCH(Opt, track);
    QFETCH(QString, line);
    QCOMPARE(NowPlayingRules::barDetailLine(QStringLiteral("Radio Jazz Roma"), programLine, track), line);
}

void TestHomeRules::listenerCountFrom11()
{
    // The boundary is checked from both sides: ten listeners stay hidden, eleven are shown.
    QVERIFY(!NowPlayingRules::showsListenerCount(10));
    QVERIFY(NowPlayingRules::showsListenerCount(11));
}

void TestHomeRules::scheduleLine_data()
{
    QTest::addColumn<Opt>("host");
    QTest::addColumn<qint64>("weekday");
    QTest::addColumn<QString>("line");
    QTest::newRow("with a host") << text("Ada") << qint64(1) << "Lun 07:00 — Jazz Club · Ada";
    // A present but empty host is treated like an absent one, so no separator is left at the end.
    QTest::newRow("empty host") << text("") << qint64(1) << "Lun 07:00 — Jazz Club";
    QTest::newRow("no host") << none() << qint64(6) << "Sab 07:00 — Jazz Club";
}

void TestHomeRules::scheduleLine()
{
    QFETCH(Opt, host);
    QFETCH(qint64, weekday);
    QFETCH(QString, line);
    const StationProgram program(
        {.title = QStringLiteral("Jazz Club"), .host = host, .weekday = weekday, .startTime = QStringLiteral("07:00")});
    // The rule receives the day's short name ready-made, so the label has to be built from the
    // same weekday as the programme: 1 gives "Lun", 6 gives "Sab".
    QCOMPARE(NowPlayingRules::scheduleLine(program, L10n(QStringLiteral("it")).weekdayShort(int(weekday))), line);
}

// The class with Q_OBJECT lives in a .cpp file, so its generated meta-object code has to be
// included below for the program to link.
QTEST_MAIN(TestHomeRules)
#include "tst_home_rules.moc"
