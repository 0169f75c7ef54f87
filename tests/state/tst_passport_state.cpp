/*
 * Checks the listening passport: stamps made by playing stations, how they are stored, and how
 * they join the service's passport once a listener signs in. The tests play catalog stations
 * through a StateFixture against one development service shared by the whole run. The passport
 * shown comes from the local stamps while signed out and from the service while signed in, so the
 * tests compare both the service's passport() and the displayed one. Signing out goes back to the
 * local stamps.
 */
#include "state/app_state.h"
#include "state/session/pref_keys.h"
#include "state_fixture.h"
#include "support/dev_service_process.h"
#include "support/listener_accounts.h"
#include "support/qml_task_wait.h"

#include <QtTest>

namespace {

// Returns -1 for a station without a stamp, which differs from 0, a stamp with no listening time
// counted yet.
qint64 secondsOf(const PassportState& passport, qint64 stationId)
{
    for (const PassportStamp& stamp : passport.passportStamps())
        if (stamp.stationId() == stationId)
            return stamp.seconds();
    return -1;
}

} // namespace

class TestPassportState : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_service.reset(); }

    void playsAndListeningMinutesStampTheLocalPassport();
    void unreadableStoredStampsAreKeptAside();
    void signedInTheServicePassportIsShownSharedAndDropped();

private:
    std::unique_ptr<DevServiceProcess> m_service;
    QString m_origin;
};

void TestPassportState::initTestCase()
{
    m_service = std::make_unique<DevServiceProcess>();
    QVERIFY(m_service->waitForPort());
    m_origin = m_service->origin();
    qputenv("VELLORA_SERVICE_ORIGIN", m_origin.toUtf8());
}

void TestPassportState::playsAndListeningMinutesStampTheLocalPassport()
{
    AppState::PlaybackTiming timing;
    // Counts a listening minute after one second of playing, so the test does not wait for a real
    // one.
    timing.listenMs = 1000;
    StateFixture f(m_origin, timing);
    PassportState& passport = *f.state.passport();
    QCOMPARE(passport.stampCount(), 0);

    f.play(2);
    QCOMPARE(passport.stampCount(), 1);
    QCOMPARE(secondsOf(passport, 2), 0);
    // The stamp starts at 0 and gains 60 with the first shortened minute. The check polls often
    // enough to see 60 before a further tick raises it.
    QTRY_COMPARE_WITH_TIMEOUT(secondsOf(passport, 2), 60, 10000);
    QCoro::waitFor(f.player.stop());
    // Taken after the stop, so that the later comparison starts from a settled figure.
    const qint64 listened = secondsOf(passport, 2);

    // A second station adds a stamp; playing the first again adds none.
    f.play(3);
    f.play(2);
    QCOMPARE(passport.stampCount(), 2);
    QCOMPARE(passport.passportStamps().first().stationId(), 2);
    QVERIFY(secondsOf(passport, 2) >= listened);

    // Signed out, the page shows the passport made here, named for nobody, and asks the service nothing.
    waitForQml(passport.refreshPassport());
    // passport() is the service's and is empty here; the displayed one is built from the two local
    // stamps.
    QVERIFY(!passport.passport());
    QCOMPARE(passport.displayPassport().displayName(), QStringLiteral("Il tuo passaporto"));
    QCOMPARE(passport.displayPassport().stamps(), 2);
    // Sharing needs a passport on the service, so the change is refused while signed out.
    QVERIFY(!QCoro::waitFor(passport.changeShare(true)));

    // What was stamped is what the next start reads.
    const QString stored = f.prefs.getString(PrefKeys::passportStamps).value_or(QString());
    // Reads the saved text with the parser for stamps, so a format that cannot be read back fails
    // here.
    const Result<QList<PassportStamp>> read = PassportStamp::listFromJsonText(stored);
    QVERIFY(read);
    QCOMPARE(read.value().size(), 2);
}

void TestPassportState::unreadableStoredStampsAreKeptAside()
{
    // JSON cut off inside a string, as a broken write could leave it.
    const QString damaged = QStringLiteral(R"([{"stationId":4,"stationName":"Radio)");
    StateFixture f(m_origin, {}, {{PrefKeys::passportStamps, damaged}});
    PassportState& passport = *f.state.passport();
    QCOMPARE(passport.stampCount(), 0);

    // Playing makes a new stamp, which is saved under the usual key. The damaged text must by then
    // be under its own key or it would be overwritten.
    f.play(2);
    QCOMPARE(passport.stampCount(), 1);
    QCOMPARE(f.prefs.getString(PrefKeys::unreadablePassportStamps), std::optional<QString>(damaged));
}

void TestPassportState::signedInTheServicePassportIsShownSharedAndDropped()
{
    StateFixture f(m_origin);
    PassportState& passport = *f.state.passport();
    // Played before signing in, so there is a local stamp to upload.
    f.play(5);
    QCoro::waitFor(f.player.stop());

    const QString email = QStringLiteral("passaporto@example.org");
    QVERIFY(!ListenerAccounts::signedInToken(m_origin, email).isEmpty());
    waitForQml(f.state.session()->signInListener(email, QLatin1String(ListenerAccounts::password)));
    QVERIFY(f.state.session()->isSignedIn());

    // Signing in uploads the stamps made before; the service's summary counts them.
    QTRY_VERIFY_WITH_TIMEOUT(passport.passport().has_value(), 10000);
    QCOMPARE(passport.displayPassport().stamps(), 1);
    QCOMPARE(passport.displayPassport().displayName(), QStringLiteral("Test"));
    QVERIFY(!passport.displayPassport().shareEnabled());

    f.play(6);
    QCoro::waitFor(passport.syncPassport(false));
    // The stamps are those of stations 5 and 6, one made before signing in and one after.
    QCOMPARE(passport.displayPassport().stamps(), 2);

    // Public: a page anyone can open; private again: the page is gone.
    QVERIFY(QCoro::waitFor(passport.changeShare(true)));
    // Kept in a variable because shareUrl() is empty once sharing is off, while the old link still
    // has to be followed.
    const QString link = passport.displayPassport().shareUrl().value_or(QString());
    QVERIFY(link.startsWith(m_origin + QStringLiteral("/passaporto/")));
    QVERIFY(passport.displayPassport().shareText().endsWith(link));
    QCOMPARE(ListenerAccounts::follow(link), 200);
    QVERIFY(QCoro::waitFor(passport.changeShare(false)));
    QVERIFY(passport.displayPassport().shareUrl().value_or(QString()).isEmpty());
    QCOMPARE(ListenerAccounts::follow(link), 404);

    // Signed out, only the stamps made here remain.
    waitForQml(f.state.session()->signOutListener(true));
    QVERIFY(!passport.passport());
    // Both stations were played here, one of them while signed in, so both stamps outlast the
    // service's copy.
    QCOMPARE(passport.displayPassport().stamps(), 2);
    QVERIFY(!QCoro::waitFor(passport.changeShare(true)));
}

QTEST_GUILESS_MAIN(TestPassportState)
#include "tst_passport_state.moc"
