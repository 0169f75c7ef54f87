/*
 * Feeds marked-up strings into one long-lived program state, then opens a screen per data row and
 * inspects the text items in its scene. The string for a kind is built by the same function when
 * it is sent and when it is looked for, so the two match exactly. The fixture is filled once and
 * shared by all rows, so what one row changes stays changed for the next. A row first waits for
 * its texts to appear, then checks their format and width, and lastly that the loopback server has
 * recorded no request.
 */
#include "build_config.h"
#include "screens/shell/shell_view_model.h"
#include "state/chat_state.h"
#include "state/playlists_state.h"
#include "state/schedule/schedule_state.h"
#include "state/session/listener_session.h"
#include "state/updates_state.h"
#include "support/qml_task_wait.h"
#include "support/update_signing.h"
#include "ui_fixture.h"

#include <QDir>
#include <QFontMetricsF>
#include <QJsonDocument>
#include <QTemporaryFile>
#include <QtTest>

// Every kind of text that stations, the service and other listeners send, written as markup that
// would fetch a picture from a loopback server, turn bold and make a link, shown by the real views
// over a real state: each must show exactly as written, plainly, and nothing may reach that server.
class TestPlainText : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the rows, and runs none of them if a check in here fails.
    void initTestCase();
    void cleanupTestCase();
    void outsideTextIsShownAsWritten_data();
    void outsideTextIsShownAsWritten();

private:
    QString hostile(const QString& kind) const;
    QByteArray json(const QJsonObject& object) const { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

    // Where pictures and links of the markup point; nothing may ever ask it for anything.
    TestHttpServer m_trap;
    // Declared after m_trap, so it is destroyed first even if cleanupTestCase did not run.
    std::unique_ptr<UiFixture> m_fixture;
};

namespace {

// Asks by class name because these Qt Quick classes have no public headers. Types derived from
// them count too, such as a text field built on a text input.
bool showsText(QQuickItem* item)
{
    return item->inherits("QQuickText") || item->inherits("QQuickTextEdit") || item->inherits("QQuickTextInput");
}

void collectTexts(QQuickItem* item, QList<QQuickItem*>& found)
{
    // An item's visibility includes that of its parents, so a hidden item ends its whole branch.
    // Items that are merely transparent or scrolled out of sight are still collected.
    if (!item->isVisible())
        return;
    // The walk goes on below a text item, as it may have children with text of their own.
    if (showsText(item))
        found.append(item);
    for (QQuickItem* child : item->childItems())
        collectTexts(child, found);
}

QList<QQuickItem*> texts(QQuickWindow& window)
{
    QList<QQuickItem*> found;
    collectTexts(window.contentItem(), found);
    return found;
}

// Looks for the string anywhere in the text, since a view may put words around it: the update's
// version reads "99.0 " before the markup.
QList<QQuickItem*> textsShowing(QQuickWindow& window, const QString& written)
{
    QList<QQuickItem*> found;
    for (QQuickItem* item : texts(window)) {
        if (item->property("text").toString().contains(written))
            found.append(item);
    }
    return found;
}

// A text input has no format: it never reads markup.
bool plain(QQuickItem* item)
{
    // A missing property gives an invalid variant. Where there is a format it must be PlainText
    // outright; automatic detection fails even if it happened to show the text unchanged.
    const QVariant format = item->property("textFormat");
    return !format.isValid() || format.toInt() == Qt::PlainText;
}

} // namespace

QString TestPlainText::hostile(const QString& kind) const
{
    const QString trap = m_trap.origin();
    // For the kind "name" the picture is asked for at /name.png and the link leads to /name, so a
    // recorded request tells which text was read as markup. Both arguments are filled in by one
    // call, so a percent sign in one is not taken for a placeholder.
    return QStringLiteral("<b>%1</b> <img src=\"%2/%1.png\"> <a href=\"%2/%1\">link</a>").arg(kind, trap);
}

void TestPlainText::initTestCase()
{
    Ui::prepareToolkit();
    m_trap.setHandler([](const RecordedRequest&) { return ScriptedResponse::text(404, {}); });
    // Started before the first call to hostile(), which puts the server's address into every
    // string.
    m_trap.start();

    QJsonObject first = UiFixture::stationJson(
        1, hostile(QStringLiteral("name")), hostile(QStringLiteral("genre")), hostile(QStringLiteral("country")));
    first.insert(QStringLiteral("shortName"), hostile(QStringLiteral("short")));
    QJsonArray catalog = UiFixture::defaultCatalog();
    // Only the first station is replaced; the rest of the catalogue keeps its ordinary names.
    catalog.replace(0, first);
    m_fixture = std::make_unique<UiFixture>(catalog, UiFixture::Playback::Real);
    UiFixture& f = *m_fixture;
    // The stream's title comes through playback, not the service, so it is set before play(1)
    // below.
    f.streams().titles = {hostile(QStringLiteral("stream"))};
    f.answer(QStringLiteral("/api/stations/1/now-playing"),
        json({{QStringLiteral("program"), hostile(QStringLiteral("programme"))},
            {QStringLiteral("host"), hostile(QStringLiteral("host"))},
            {QStringLiteral("track"), hostile(QStringLiteral("track"))}}));
    f.answer(QStringLiteral("/api/chat/1"),
        json({{QStringLiteral("latestId"), 1},
            {QStringLiteral("messages"),
                QJsonArray{
                    QJsonObject{{QStringLiteral("id"), 1}, {QStringLiteral("name"), hostile(QStringLiteral("author"))},
                        {QStringLiteral("text"), hostile(QStringLiteral("message"))}}}}}));
    // Station 1 is among the favourites, so that the favourites row has a tile with its name,
    // genre and country.
    f.answer(QStringLiteral("/api/listener/login"),
        json({{QStringLiteral("token"), QStringLiteral("t-1")},
            {QStringLiteral("user"),
                QJsonObject{{QStringLiteral("id"), 5}, {QStringLiteral("email"), hostile(QStringLiteral("email"))},
                    {QStringLiteral("name"), hostile(QStringLiteral("account"))}}},
            {QStringLiteral("favoriteIds"), QJsonArray{1}}}));
    f.answer(QStringLiteral("/api/listener/passport/sync"),
        json({{QStringLiteral("displayName"), hostile(QStringLiteral("passport"))},
            {QStringLiteral("rankTitle"), hostile(QStringLiteral("rank"))}, {QStringLiteral("stamps"), 1},
            {QStringLiteral("countries"), 1}, {QStringLiteral("genres"), 1},
            {QStringLiteral("recentStamps"),
                QJsonArray{QJsonObject{{QStringLiteral("stationId"), 1},
                    {QStringLiteral("name"), hostile(QStringLiteral("stamp"))},
                    {QStringLiteral("country"), hostile(QStringLiteral("stampCountry"))}}}},
            {QStringLiteral("shareEnabled"), false}}));
    // The service's update manifest names a release whose version goes on with markup.
    const QByteArray manifest
        = json({{QStringLiteral("version"), QStringLiteral("99.0 ") + hostile(QStringLiteral("version"))},
            {QStringLiteral("build"), 40}, {QStringLiteral("items"), QJsonArray()}});
    f.answer(QString::fromLatin1(BuildConfig::updatePath) + QStringLiteral("/latest.json"), manifest);
    // The signature covers the manifest's exact bytes, so the same array is served and signed;
    // building the JSON twice would risk a difference.
    f.answer(QString::fromLatin1(BuildConfig::updatePath) + QStringLiteral("/latest.json.sig"),
        UpdateSigning::byThisBuildsKey(manifest));
    f.sync();
    f.state().updates()->load();
    waitForQml(f.state().updates()->checkForUpdates());
    // Without a pending update there is no banner, and the home row would wait in vain for the
    // version. Failing here points to the cause.
    QVERIFY(f.state().updates()->pendingUpdate());

    f.play(1);
    waitForQml(f.state().session()->signInListener(QStringLiteral("ada@example.org"), QStringLiteral("secret")));
    QVERIFY(f.state().session()->isSignedIn());
    // Gives an optional, checked before it is dereferenced for the schedule. The timers row relies
    // on this entry to show the station's name.
    const std::optional<Station> station = f.state().catalog()->findStation(1);
    QVERIFY(station);
    waitForQml(f.state().schedule()->addSchedule(*station, QStringLiteral("07:30")));

    // Qt replaces the X's with unique characters and keeps the ending. The file is deleted when
    // this object goes out of scope, so the import is awaited before the function ends.
    QTemporaryFile playlist(QDir::tempPath() + QStringLiteral("/XXXXXX.m3u"));
    QVERIFY(playlist.open());
    // The entry has an ftp address, which the import is expected to skip. Its markup has no line
    // break, so it remains a single entry, and the skipped text can be found whole.
    playlist.write(("#EXTM3U\nftp://radio.example/" + hostile(QStringLiteral("skipped")) + "\n").toUtf8());
    // Closing flushes the written bytes, so the import, which opens the file by name, finds them;
    // the file itself stays.
    playlist.close();
    waitForQml(f.state().playlists()->importPlaylist(playlist.fileName()));
    QVERIFY(!f.state().playlists()->skipped().isEmpty());
}

void TestPlainText::cleanupTestCase()
{
    // Ends the program state while the trap server still stands. Harmless if the setup stopped
    // before creating the fixture.
    m_fixture.reset();
}

void TestPlainText::outsideTextIsShownAsWritten_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("kinds");
    // A button whose tooltip shows the first kind, pointed at once the texts are there.
    QTest::addColumn<QString>("hover");
    // As a page it means staying on the tab itself, and as a hover target it means no tooltip
    // step.
    const QString none;
    QTest::newRow("home, the bar and the update banner")
        << 0 << none << QStringList{"name", "short", "programme", "host", "stream", "author", "message", "version"}
        << none;
    QTest::newRow("favourites, a tile's tooltip and the playlist import")
        << 2 << none << QStringList{"name", "genre", "country", "skipped"} << "tilePlay";
    QTest::newRow("account") << 0 << "account" << QStringList{"account", "email"} << none;
    QTest::newRow("timers") << 0 << "timers" << QStringList{"name"} << none;
    QTest::newRow("passport") << 0 << "passport" << QStringList{"passport", "stamp"} << none;
    // Last: it signs the listener out to be refused at the next sign-in.
    QTest::newRow("the service's refusal") << 0 << "account" << QStringList{"error"} << none;
}

void TestPlainText::outsideTextIsShownAsWritten()
{
    QFETCH(int, tab);
    QFETCH(QString, page);
    QFETCH(QStringList, kinds);
    QFETCH(QString, hover);
    UiFixture& f = *m_fixture;
    // Done before the view is shown, so the account page opens on a session already refused. The
    // sign-out comes first, as the setup left the listener signed in, and the 401 answer must be
    // in place before the second attempt.
    if (kinds.contains(QLatin1String("error"))) {
        waitForQml(f.state().session()->signOutListener(false));
        f.answer(QStringLiteral("/api/listener/login"),
            json({{QStringLiteral("error"), hostile(QStringLiteral("error"))}}), 401);
        waitForQml(f.state().session()->signInListener(QStringLiteral("ada@example.org"), QStringLiteral("wrong")));
    }
    auto view = f.show(QStringLiteral("HomeShell"), {1280, 900});
    ShellViewModel* shell = Ui::shell(*view);
    QVERIFY(shell);
    QVERIFY(shell->selectTab(tab));
    // Page objects are named after the page, as in "accountPage"; only "timers" drops its last
    // letter, giving "timerPage".
    if (!page.isEmpty())
        QVERIFY(Ui::pushPage(*view, page,
            page == QLatin1String("timers") ? QStringLiteral("timerPage") : page + QStringLiteral("Page")));

    // All kinds are awaited before any is checked, because chat, stream titles and service answers
    // arrive in their own time. A timeout reports the kind that is missing.
    for (const QString& kind : kinds) {
        const QString written = hostile(kind);
        QTRY_VERIFY2_WITH_TIMEOUT(!textsShowing(*view, written).isEmpty(), qPrintable(kind), 10000);
    }
    Ui::settle(*view);
    if (!hover.isEmpty()) {
        QQuickItem* button = Ui::find(*view, hover);
        QVERIFY(button);
        const QString written = hostile(kinds.first());
        // The name is already on the tile, so finding it proves nothing about the tooltip. The
        // count has to grow, from 1 to 2 for instance.
        const qsizetype before = textsShowing(*view, written).size();
        // The pointer goes to the button's centre, converted from the button's own coordinates to
        // the window's.
        QTest::mouseMove(view.get(), button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        QTRY_VERIFY(textsShowing(*view, written).size() > before);
    }
    for (const QString& kind : kinds) {
        // The tooltip, if still open, is among these items, so its format is checked along with
        // the rest.
        for (QQuickItem* item : textsShowing(*view, hostile(kind))) {
            const QString text = item->property("text").toString();
            QVERIFY2(plain(item), qPrintable(text));
            // Laid out as the characters written: the tags take their room on the line.
            if (item->inherits("QQuickText") && item->property("wrapMode").toInt() == 0 && !text.contains(u'\n')) {
                // Read as markup, the kind "name" would leave little more than the words "name"
                // and "link" on the line, far narrower than the full string. Only unwrapped single
                // lines are measured, since wrapping or a line break would make the implicit width
                // differ from the plain advance. Two pixels allow for rounding.
                const qreal advance = QFontMetricsF(item->property("font").value<QFont>()).horizontalAdvance(text);
                QVERIFY2(qAbs(item->implicitWidth() - advance) < 2, qPrintable(text));
            }
        }
    }
    // Whatever else the screen shows with a tag in it is plain too.
    for (QQuickItem* item : texts(*view)) {
        // Catches texts the row does not list, such as a station's name in the bar below another
        // page.
        if (item->property("text").toString().contains(QLatin1String("<b>")))
            QVERIFY2(plain(item), qPrintable(item->property("text").toString()));
    }
    // The record is never cleared between rows, so a request made during the setup or by an
    // earlier row fails this check too.
    QCOMPARE(m_trap.requests().size(), 0);
}

QTEST_MAIN(TestPlainText)
#include "tst_plain_text.moc"
