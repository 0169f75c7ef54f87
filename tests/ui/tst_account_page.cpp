/*
 * Drives the account and favourites pages as a listener would, with typed text and clicks, against
 * a scripted test server. Each test builds its own UiFixture, scripts the answers it needs, shows
 * the shell and looks items up by name, reading a null result as "not shown". What the program
 * sent is then read back from the server's recorded requests. The QTRY checks wait where a reply
 * or a page change has to arrive first.
 */
#include "l10n/l10n.h"
#include "screens/shell/shell_view_model.h"
#include "support/qml_task_wait.h"
#include "ui_fixture.h"

#include <QJsonDocument>
#include <QQmlProperty>
#include <QtTest>

// The account page and the favourites page over a real listener session on a scripted service.
class TestAccountPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Ui::prepareToolkit(); }
    void signInShowsTheAccountAndItsHistory();
    void aRefusalShowsUnderTheFormUntilTheFormSwitches();
    void recoveryAsksOnlyWithAnAddress();
    void favoritesInviteToSignInAndEmptyWhenTheLastGoes();
    void passportRowFollowsTheSyncHint();

private:
    // The recorded requests for one path, in order of arrival. The list is a copy, so it does not
    // grow when later requests come; polling has to call this again.
    static QList<RecordedRequest> requestsTo(UiFixture& f, const QString& path);
};

namespace {

// A successful login: a token, the user whose name the page shows, and no favourites.
const QByteArray account = "{\"token\":\"t-1\",\"user\":{\"id\":5,\"email\":\"ada@example.org\",\"name\":\"Ada\"},"
                           "\"favoriteIds\":[]}";

// The shell with the account page pushed over it; null when the page did not come.
std::unique_ptr<QQuickView> showAccount(UiFixture& f)
{
    auto view = f.show(QStringLiteral("HomeShell"));
    // A failed push destroys the view and returns null, so callers check the pointer before they
    // use it.
    return Ui::pushPage(*view, QStringLiteral("account"), QStringLiteral("accountPage")) ? std::move(view) : nullptr;
}

QQuickItem* field(QQuickView& view, const QString& name)
{
    return Ui::find(view, name);
}

QString text(QQuickItem* item)
{
    // A missing item reads as an empty text, so a comparison with a real text fails instead of
    // crashing.
    return item ? item->property("text").toString() : QString();
}

double top(QQuickItem* item)
{
    // Scene coordinates let items with different parents be compared. The item must not be null;
    // stacked checks that before it calls this.
    return item->mapToScene(QPointF(0, 0)).y();
}

double bottom(QQuickItem* item)
{
    return top(item) + item->height();
}

// Each item sits wholly below the one before it.
bool stacked(const QList<QQuickItem*>& items)
{
    for (qsizetype i = 1; i < items.size(); ++i) {
        // Touching edges pass: an item that ends at 30 may be followed by one that starts at 30. A
        // null item in a list of two or more fails the check, so it also proves that the items are
        // there.
        if (!items.at(i - 1) || !items.at(i) || bottom(items.at(i - 1)) > top(items.at(i)))
            return false;
    }
    return true;
}

} // namespace

QList<RecordedRequest> TestAccountPage::requestsTo(UiFixture& f, const QString& path)
{
    QList<RecordedRequest> found;
    for (const RecordedRequest& request : f.server().requests()) {
        if (request.path() == path)
            found.append(request);
    }
    return found;
}

void TestAccountPage::signInShowsTheAccountAndItsHistory()
{
    UiFixture f;
    f.sync();
    f.answer(QStringLiteral("/api/listener/login"), account);
    f.answer(QStringLiteral("/api/listener/history"),
        QJsonDocument(QJsonObject{{QStringLiteral("items"),
                          QJsonArray{UiFixture::stationJson(3, QStringLiteral("Rock Nation"), QStringLiteral("Rock"),
                              QStringLiteral("United States"))}}})
            .toJson(QJsonDocument::Compact));
    f.answer(QStringLiteral("/api/listener/logout"), "{}");
    auto view = showAccount(f);
    QVERIFY(view);
    // Nothing has been typed yet, so the form cannot be sent.
    QVERIFY(!Ui::find(*view, QStringLiteral("accountSubmit"))->isEnabled());

    // The blanks are typed on purpose: the request checked below must carry the address without
    // them.
    Ui::type(*view, field(*view, QStringLiteral("accountEmail")), QStringLiteral("  ada@example.org "));
    Ui::type(*view, field(*view, QStringLiteral("accountPassword")), QStringLiteral("secret"));
    QQuickItem* submit = Ui::find(*view, QStringLiteral("accountSubmit"));
    QTRY_VERIFY(submit->isEnabled());
    Ui::click(submit);

    QTRY_VERIFY(Ui::find(*view, QStringLiteral("accountSignedIn")));
    QVERIFY(!Ui::find(*view, QStringLiteral("accountForm")));
    QCOMPARE(text(Ui::find(*view, QStringLiteral("accountWho"))), L10n().accountSignedInAs() + QStringLiteral(" Ada"));
    const QList<RecordedRequest> logins = requestsTo(f, QStringLiteral("/api/listener/login"));
    // One click makes exactly one login request.
    QCOMPARE(logins.size(), 1);
    const QJsonObject sent = QJsonDocument::fromJson(logins.first().body).object();
    QCOMPARE(sent.value(QStringLiteral("email")).toString(), QStringLiteral("ada@example.org"));
    QCOMPARE(sent.value(QStringLiteral("password")).toString(), QStringLiteral("secret"));
    // The history comes in a request of its own after the login, so its single tile is waited for.
    // The empty-history notice must then be absent.
    QTRY_COMPARE(Ui::findAll(Ui::find(*view, QStringLiteral("historyList")), QStringLiteral("tilePlay")).size(), 1);
    QVERIFY(!Ui::find(*view, QStringLiteral("emptyHistory")));

    Ui::click(Ui::find(*view, QStringLiteral("signOut")));
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("accountForm")));
    // Checked without waiting: by the time the form is back, the logout request must already have
    // reached the server.
    QCOMPARE(requestsTo(f, QStringLiteral("/api/listener/logout")).size(), 1);
    QVERIFY(!f.state().session()->isSignedIn());
}

void TestAccountPage::aRefusalShowsUnderTheFormUntilTheFormSwitches()
{
    UiFixture f;
    f.answer(QStringLiteral("/api/listener/login"), "{\"error\":\"Credenziali non valide.\"}", 401);
    auto view = showAccount(f);
    QVERIFY(view);
    Ui::type(*view, field(*view, QStringLiteral("accountEmail")), QStringLiteral("ada@example.org"));
    Ui::type(*view, field(*view, QStringLiteral("accountPassword")), QStringLiteral("wrong"));
    Ui::click(Ui::find(*view, QStringLiteral("accountSubmit")));
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("accountError")));
    // The page leads with its own message code rather than with the text the server sent.
    QVERIFY(text(Ui::find(*view, QStringLiteral("accountError"))).startsWith(QStringLiteral("[VL-A13]")));
    // The listener can try again at once, without editing the fields.
    QVERIFY(Ui::find(*view, QStringLiteral("accountSubmit"))->isEnabled());

    // Switching to registration removes the error, shows the password rules and keeps both typed
    // values.
    Ui::click(Ui::find(*view, QStringLiteral("accountSwitchForm")));
    QTRY_VERIFY(!Ui::find(*view, QStringLiteral("accountError")));
    QVERIFY(Ui::find(*view, QStringLiteral("passwordRules")));
    QCOMPARE(text(field(*view, QStringLiteral("accountEmail"))), QStringLiteral("ada@example.org"));
    QCOMPARE(text(field(*view, QStringLiteral("accountPassword"))), QStringLiteral("wrong"));
    // "wrong" holds only the lower-case rule, so registration cannot be sent.
    QVERIFY(!Ui::find(*view, QStringLiteral("accountSubmit"))->isEnabled());
}

void TestAccountPage::recoveryAsksOnlyWithAnAddress()
{
    UiFixture f;
    f.answer(QStringLiteral("/api/listener/forgot-password"), "{\"ok\":true}");
    auto view = showAccount(f);
    QVERIFY(view);
    Ui::type(*view, field(*view, QStringLiteral("accountEmail")), QStringLiteral(" bob@example.org  "));
    QQuickItem* content = view->contentItem();
    // Opens the dialog and waits until it can be used. QTRY_VERIFY returns without a value on
    // failure, so this lambda has to return void.
    const auto openRecovery = [&] {
        Ui::click(Ui::find(*view, QStringLiteral("accountRecover")));
        QTRY_VERIFY(Ui::find(content, QStringLiteral("recoverySend")));
        Ui::settle(*view);
    };
    // Waits for the dialog's send button to go and reports the result as a bool, so that QVERIFY
    // in the test body can end the test itself.
    const auto dialogClosed
        = [&] { return QTest::qWaitFor([&] { return !Ui::find(content, QStringLiteral("recoverySend")); }); };

    openRecovery();
    // The dialog starts with the address from the form, already trimmed.
    QCOMPARE(text(Ui::find(content, QStringLiteral("recoveryEmail"))), QStringLiteral("bob@example.org"));
    Ui::click(Ui::find(content, QStringLiteral("recoveryCancel")));
    QVERIFY(dialogClosed());

    openRecovery();
    // Replaces the offered address with blanks. Sending then closes the dialog but must ask the
    // server for nothing.
    QQmlProperty::write(
        Ui::find(content, QStringLiteral("recoveryEmail")), QStringLiteral("text"), QStringLiteral("  "));
    Ui::click(Ui::find(content, QStringLiteral("recoverySend")));
    QVERIFY(dialogClosed());
    // Time enough for a request to reach the server: none may come.
    QTest::qWait(200);
    // The list covers the whole test so far, so this proves that cancelling sent nothing either.
    QVERIFY(requestsTo(f, QStringLiteral("/api/listener/forgot-password")).isEmpty());

    openRecovery();
    Ui::click(Ui::find(content, QStringLiteral("recoverySend")));
    QVERIFY(dialogClosed());
    QTRY_COMPARE(requestsTo(f, QStringLiteral("/api/listener/forgot-password")).size(), 1);
    const QJsonObject sent
        = QJsonDocument::fromJson(requestsTo(f, QStringLiteral("/api/listener/forgot-password")).first().body).object();
    QCOMPARE(sent.value(QStringLiteral("email")).toString(), QStringLiteral("bob@example.org"));
    // Success appears as a passing message, not in the form's error line.
    QTRY_COMPARE(
        text(Ui::find(*view, QStringLiteral("transientMessageText"))), L10n().listenerMsg(QStringLiteral("VL-A26")));
    QVERIFY(!Ui::find(*view, QStringLiteral("accountError")));
}

void TestAccountPage::favoritesInviteToSignInAndEmptyWhenTheLastGoes()
{
    UiFixture f;
    f.sync();
    const std::optional<Station> station = f.state().catalog()->findStation(4);
    QVERIFY(station);
    // The favourite is made without signing in, so the page has both a station to list and a
    // reason to invite the listener to sign in.
    waitForQml(f.state().session()->toggleFavorite(*station));
    auto view = f.show(QStringLiteral("HomeShell"));
    Ui::shell(*view)->selectTab(ShellViewModel::Favorites);
    Ui::settle(*view);

    QVERIFY(Ui::find(*view, QStringLiteral("favoritesSignIn")));
    QVERIFY(!Ui::find(*view, QStringLiteral("favoritesEmpty")));
    QQuickItem* list = Ui::find(*view, QStringLiteral("favoritesList"));
    QVERIFY(list);
    QList<QQuickItem*> hearts = Ui::findAll(list, QStringLiteral("tileFavorite"));
    QCOMPARE(hearts.size(), 1);
    // This was the only favourite: removing it takes the whole list away, brings the empty notice
    // and clears the session's ids. The invitation stays, and the last click follows it.
    Ui::click(hearts.first());
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("favoritesEmpty")));
    QVERIFY(!Ui::find(*view, QStringLiteral("favoritesList")));
    QVERIFY(f.state().session()->favoriteIds().isEmpty());

    Ui::click(Ui::find(*view, QStringLiteral("favoritesSignIn")));
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("accountPage")));
}

void TestAccountPage::passportRowFollowsTheSyncHint()
{
    UiFixture f;
    f.answer(QStringLiteral("/api/listener/login"), account);
    f.answer(QStringLiteral("/api/listener/history"), "{\"items\":[]}");
    auto view = showAccount(f);
    QVERIFY(view);
    // Looks each item up afresh, since the page shows different ones before and after the login.
    const auto find = [&view](const char* name) { return Ui::find(*view, QLatin1String(name)); };
    Ui::settle(*view);
    // For a guest the passport row sits between the sync hint and the form. After the login the
    // hint and the row keep that order, below the name and above the history.
    QVERIFY(stacked({find("accountSyncHint"), find("passportRow"), find("accountEmail")}));
    QCOMPARE(find("passportRow")->property("subtitle").toString(), L10n().passportHintGuest());

    Ui::type(*view, find("accountEmail"), QStringLiteral("ada@example.org"));
    Ui::type(*view, find("accountPassword"), QStringLiteral("secret"));
    QTRY_VERIFY(find("accountSubmit")->isEnabled());
    Ui::click(find("accountSubmit"));
    QTRY_VERIFY(find("accountSignedIn"));
    Ui::settle(*view);
    // The scripted history has no items, yet historyList must exist, because stacked fails on a
    // null item.
    QVERIFY(stacked({find("accountWho"), find("accountSyncHint"), find("passportRow"), find("historyList")}));
    // The row's subtitle changes with the login, from the guest's hint to the text for an empty
    // passport.
    QCOMPARE(find("passportRow")->property("subtitle").toString(), L10n().passportEmpty());
}

QTEST_MAIN(TestAccountPage)
#include "tst_account_page.moc"
