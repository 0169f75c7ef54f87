/*
 * Shows the passport page of the HomeShell view over a scripted service and checks its items by
 * object name. Each test builds its own UiFixture and, unless it stays signed out, registers the
 * passport answer, signs in, waits until the state holds a passport, and only then opens the page.
 * That order matters: the sync follows the sign-in with no further call from the test, so an
 * answer registered later could be missed. The data-driven tests feed one JSON builder with
 * different stamps and sharing flags.
 */
#include "l10n/l10n.h"
#include "screens/shell/shell_view_model.h"
#include "support/qml_task_wait.h"
#include "ui_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

// The passport page over a real state on a scripted service.
class TestPassportPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Ui::prepareToolkit(); }
    void signedOutWithoutStampsThereIsNothingToShare();
    void theServicePassport_data();
    void theServicePassport();
    void stampLogosLoadOnlyWebAddresses();
    void sharingSaysWhatHappened_data();
    void sharingSaysWhatHappened();
};

namespace {

const QByteArray account = "{\"token\":\"t-1\",\"user\":{\"id\":5,\"email\":\"ada@example.org\",\"name\":\"Ada\"},"
                           "\"favoriteIds\":[]}";
// Both sent in the scripted JSON and expected back as the text of passportLink, so the two cannot
// drift apart.
const QString publicLink = QStringLiteral("https://vellora.example/passaporto/abc123");

QJsonObject highlight(const QString& key, const QString& label, double value)
{
    return {{QStringLiteral("key"), key}, {QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

// Builds the body for the sync and for a successful share. A positive count gives two recent
// stamps whatever its size, and zero gives none. Both highlights are always sent, so the page has
// one to leave out.
QByteArray servicePassport(qint64 stamps, bool isPublic)
{
    QJsonArray recent;
    if (stamps > 0) {
        recent.append(QJsonObject{{QStringLiteral("stationId"), 3}, {QStringLiteral("name"), QStringLiteral("Jazz FM")},
            {QStringLiteral("country"), QStringLiteral("Italy")}});
        // The service may not know a station's name any more.
        recent.append(QJsonObject{{QStringLiteral("stationId"), 77}});
    }
    QJsonObject passport{{QStringLiteral("displayName"), QStringLiteral("Ada")},
        {QStringLiteral("rankTitle"), QStringLiteral("Ascoltatore curioso")}, {QStringLiteral("stamps"), stamps},
        {QStringLiteral("countries"), 1}, {QStringLiteral("genres"), 0},
        {QStringLiteral("highlights"),
            QJsonArray{highlight(QStringLiteral("stamps"), QStringLiteral("Francobolli"), double(stamps)),
                highlight(QStringLiteral("streak"), QStringLiteral("Serie"), 4)}},
        {QStringLiteral("recentStamps"), recent}, {QStringLiteral("shareEnabled"), isPublic},
        {QStringLiteral("shareText"), QStringLiteral("Ada · Ascoltatore curioso")}};
    // A private passport has no shareUrl key at all, rather than an empty one.
    if (isPublic)
        passport.insert(QStringLiteral("shareUrl"), publicLink);
    return QJsonDocument(passport).toJson(QJsonDocument::Compact);
}

// Returns null when the page could not be pushed, so callers verify the view before they look
// anything up in it. The fixture must outlive the view, which is why tests declare it first.
std::unique_ptr<QQuickView> showPassport(UiFixture& f)
{
    auto view = f.show(QStringLiteral("HomeShell"));
    return Ui::pushPage(*view, QStringLiteral("passport"), QStringLiteral("passportPage")) ? std::move(view) : nullptr;
}

void signIn(UiFixture& f)
{
    // The login answer is set here, but the sync answer is the caller's to set beforehand. The
    // sign-in's outcome is not checked; a failed one shows up as a passport that never arrives.
    f.answer(QStringLiteral("/api/listener/login"), account);
    waitForQml(f.state().session()->signInListener(QStringLiteral("ada@example.org"), QStringLiteral("secret")));
}

// Gives an empty string while the status item does not exist, so a retrying comparison can poll it
// instead of dereferencing null.
QString statusText(QQuickView& view)
{
    QQuickItem* status = Ui::find(view, QStringLiteral("passportStatus"));
    return status ? status->property("text").toString() : QString();
}

QStringList texts(const QList<QQuickItem*>& items)
{
    QStringList out;
    for (QQuickItem* item : items)
        out.append(item->property("text").toString());
    return out;
}

} // namespace

void TestPassportPage::signedOutWithoutStampsThereIsNothingToShare()
{
    UiFixture f;
    auto view = showPassport(f);
    QVERIFY(view);
    QVERIFY(Ui::find(*view, QStringLiteral("passportEmpty")));
    QVERIFY(Ui::find(*view, QStringLiteral("passportSyncHint")));
    QVERIFY(!Ui::find(*view, QStringLiteral("passportCard")));
    // The share button is dereferenced without a check, because it is expected to exist here and
    // merely be disabled; the other items are expected to be absent.
    QVERIFY(!Ui::find(*view, QStringLiteral("passportShare"))->isEnabled());
    QVERIFY(!Ui::find(*view, QStringLiteral("passportMakePublic")));
}

void TestPassportPage::theServicePassport_data()
{
    QTest::addColumn<qint64>("stamps");
    QTest::addColumn<bool>("isPublic");
    QTest::newRow("stamped, private") << qint64(2) << false;
    // Nothing stamped yet, but a public page that can be passed on.
    QTest::newRow("empty, public") << qint64(0) << true;
}

void TestPassportPage::theServicePassport()
{
    QFETCH(qint64, stamps);
    QFETCH(bool, isPublic);
    UiFixture f;
    f.answer(QStringLiteral("/api/listener/passport/sync"), servicePassport(stamps, isPublic));
    signIn(f);
    // Waiting here means the page opens on a passport already received, so the checks below can be
    // made once, without retrying.
    QTRY_VERIFY(f.state().passport()->passport().has_value());
    auto view = showPassport(f);
    QVERIFY(view);

    QVERIFY(!Ui::find(*view, QStringLiteral("passportSyncHint")));
    // Enabled in both rows: stamps are enough without a public page, and a public page is enough
    // without stamps.
    QVERIFY(Ui::find(*view, QStringLiteral("passportShare"))->isEnabled());
    // Comparing presence with the flag covers both directions: with isPublic false the link must
    // be missing, not just go unchecked.
    QCOMPARE(Ui::find(*view, QStringLiteral("passportLink")) != nullptr, isPublic);
    QCOMPARE(Ui::find(*view, QStringLiteral("passportMakePrivate")) != nullptr, isPublic);
    QCOMPARE(Ui::find(*view, QStringLiteral("passportMakePublic")) != nullptr, !isPublic);
    if (isPublic)
        QCOMPARE(Ui::find(*view, QStringLiteral("passportLink"))->property("text").toString(), publicLink);
    // With no stamps there is no card, and the remaining checks all concern the card's contents,
    // so that row ends here.
    QCOMPARE(Ui::find(*view, QStringLiteral("passportCard")) != nullptr, stamps > 0);
    if (stamps == 0)
        return;

    QVERIFY(!Ui::find(*view, QStringLiteral("passportEmpty")));
    // The service sent "Ascoltatore curioso". The text property itself must be in capitals, so
    // capitals applied only through the font would not pass.
    QCOMPARE(Ui::find(*view, QStringLiteral("passportRank"))->property("text").toString(),
        QStringLiteral("ASCOLTATORE CURIOSO"));
    // Only the figures the program knows how to show.
    QVERIFY(Ui::find(*view, QStringLiteral("highlight_stamps")));
    // The service did send this one, with the value 4, so its absence is the page's own choice.
    QVERIFY(!Ui::find(*view, QStringLiteral("highlight_streak")));
    QQuickItem* card = Ui::find(*view, QStringLiteral("passportCard"));
    // The second stamp came with only the id 77, so its title is made from the id, and its letter
    // below is the R of that made-up title.
    QCOMPARE(texts(Ui::findAll(card, QStringLiteral("stampTitle"))),
        (QStringList{QStringLiteral("Jazz FM"), QStringLiteral("Radio #77")}));
    QCOMPARE(texts(Ui::findAll(card, QStringLiteral("stampLetter"))),
        (QStringList{QStringLiteral("J"), QStringLiteral("R")}));
}

// The service's stamps name their logos; only a web address is loaded, as for station logos.
void TestPassportPage::stampLogosLoadOnlyWebAddresses()
{
    // The two middle addresses, a local file and a built-in resource, must come out blank. The
    // last one is a web address with a space at each end, which must be trimmed rather than
    // refused.
    const QStringList logos{QStringLiteral("http://127.0.0.1:9/logos/1.png"), QStringLiteral("file:///etc/hosts"),
        QStringLiteral("qrc:/Vellora/assets/brand/mark.png"), QStringLiteral(" https://cdn.example/2.png ")};
    QJsonArray recent;
    for (int i = 0; i < logos.size(); ++i)
        recent.append(QJsonObject{{QStringLiteral("stationId"), i + 1},
            {QStringLiteral("name"), QStringLiteral("Radio %1").arg(i + 1)}, {QStringLiteral("logoUrl"), logos.at(i)}});
    const QJsonObject passport{{QStringLiteral("displayName"), QStringLiteral("Ada")},
        {QStringLiteral("rankTitle"), QStringLiteral("Ascoltatore curioso")}, {QStringLiteral("stamps"), 4},
        {QStringLiteral("recentStamps"), recent}};
    UiFixture f;
    f.answer(QStringLiteral("/api/listener/passport/sync"), QJsonDocument(passport).toJson(QJsonDocument::Compact));
    signIn(f);
    QTRY_VERIFY(f.state().passport()->passport().has_value());
    auto view = showPassport(f);
    QVERIFY(view);
    QQuickItem* card = Ui::find(*view, QStringLiteral("passportCard"));
    QVERIFY(card);
    // A logo is hidden until its picture has loaded: each stamp's row holds its own.
    QStringList sources;
    for (QQuickItem* row : Ui::findAll(card, QStringLiteral("recentStamp"))) {
        const auto found = row->findChildren<QQuickItem*>(QStringLiteral("stampLogo"));
        // Guards the call to first() below, and ensures that each row adds exactly one entry,
        // blank or not, so the list lines up with logos.
        QCOMPARE(found.size(), 1);
        sources.append(found.first()->property("source").toUrl().toString());
    }
    QCOMPARE(sources,
        (QStringList{QStringLiteral("http://127.0.0.1:9/logos/1.png"), QString(), QString(),
            QStringLiteral("https://cdn.example/2.png")}));
}

void TestPassportPage::sharingSaysWhatHappened_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    // The expected messages come from L10n instead of being written out, so rewording them does
    // not break the test.
    QTest::newRow("made public") << 200 << L10n().passportShareOn();
    QTest::newRow("refused") << 500 << L10n().passportShareError();
}

void TestPassportPage::sharingSaysWhatHappened()
{
    QFETCH(int, status);
    QFETCH(QString, message);
    UiFixture f;
    // Starts private, since passportMakePublic is only there to click while the passport is not
    // public.
    f.answer(QStringLiteral("/api/listener/passport/sync"), servicePassport(2, false));
    // Success answers with the whole passport, now public and carrying its link; the refusal
    // carries only an error body and status 500.
    f.answer(QStringLiteral("/api/listener/passport/share"),
        status == 200 ? servicePassport(2, true) : QByteArray("{\"error\":\"no\"}"), status);
    signIn(f);
    QTRY_VERIFY(f.state().passport()->passport().has_value());
    auto view = showPassport(f);
    QVERIFY(view);

    Ui::click(Ui::find(*view, QStringLiteral("passportMakePublic")));
    // The answer arrives after the click returns, hence the retry. Once the message is there the
    // outcome is settled, and the link can be checked once.
    QTRY_COMPARE(statusText(*view), message);
    QCOMPARE(Ui::find(*view, QStringLiteral("passportLink")) != nullptr, status == 200);

    // The desktop has no share sheet: the text goes to the clipboard.
    Ui::click(Ui::find(*view, QStringLiteral("passportShare")));
    // Runs after the refusal as well: a failed attempt to go public must not stop the text from
    // being copied, and the new message replaces the old one.
    QTRY_COMPARE(
        Ui::find(*view, QStringLiteral("passportStatus"))->property("text").toString(), L10n().passportCopied());
    // Only the start is compared, which leaves open what may follow the service's own share text.
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("Ada · Ascoltatore curioso")));
}

QTEST_MAIN(TestPassportPage)
#include "tst_passport_page.moc"
