/*
 * Starts the real program seven times on one profile and ends the first six runs with SIGKILL
 * while two connections keep it writing. The test's own connection changes volume, language,
 * favourites and timers in turn, and SyncLoop forces catalog syncs on another until Killer
 * strikes. After each kill the SQLite file is read directly, and the next start must show values
 * that Expected allows. Expected is the state carried between rounds: a change is noted as pending
 * before it is sent, becomes confirmed on an ok answer, and stays pending if the answer never
 * comes. The seventh start runs without the service and is not killed.
 */
#include "support/automation_client.h"
#include "support/dev_service_process.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QRandomGenerator>
#include <QtTest>

#include <sqlite3.h>

#include <atomic>
#include <csignal>
#include <thread>

namespace {

// The same number is expected back from the stored catalog and from the offline start, so a
// shortened list shows up as a wrong count.
constexpr int catalogSize = 20000;
const QStringList locales{QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("es"), QStringLiteral("it")};

// Large enough that saving it takes a while, so that kills land inside saves as well as between them.
QJsonObject bigCatalog()
{
    static const char* const genres[] = {"Jazz", "Rock", "Pop", "News", "Classica", "Talk", "Dance", "Folk"};
    static const char* const countries[] = {"Italia", "France", "España", "Deutschland", "Portugal"};
    QJsonArray stations;
    for (int i = 1; i <= catalogSize; ++i) {
        // The name is built from the id, so a stored row can be checked on its own without keeping
        // this list. Its `è` takes two bytes in UTF-8, so the check also covers text that is not
        // plain ASCII. The play count just spreads the values: id 1 gives 7919 % 5000 = 2919 and
        // id 2 gives 15838 % 5000 = 838.
        stations.append(QJsonObject{
            {QStringLiteral("id"), i},
            {QStringLiteral("name"), QStringLiteral("Stazione %1 è in onda").arg(i)},
            {QStringLiteral("playUrl"), QStringLiteral("/s/%1").arg(i)},
            {QStringLiteral("genre"), QLatin1String(genres[i % 8])},
            {QStringLiteral("country"), QString::fromUtf8(countries[i % 5])},
            {QStringLiteral("playCount"), (i * 7919) % 5000},
            {QStringLiteral("devStream"), QStringLiteral("audio")},
        });
    }
    return {{QStringLiteral("stations"), stations}};
}

// What the listener has changed, as the program last confirmed it, and the one change that was sent
// when the program died (its answer never came): after the crash each key holds one or the other.
struct Expected {
    double volume = 0;
    QString locale;
    QList<qint64> favorites;
    QStringList timers;

    // An empty optional means that no change of this kind is on its way. It compares unequal to
    // every plain value, so the checks after a restart then accept the confirmed value alone.
    std::optional<double> pendingVolume;
    std::optional<QString> pendingLocale;
    std::optional<QList<qint64>> pendingFavorites;
    std::optional<QStringList> pendingTimers;

    // Call this only after the confirmed fields have taken over whatever is to be kept, because
    // the pending values are lost here.
    void settle()
    {
        pendingVolume.reset();
        pendingLocale.reset();
        pendingFavorites.reset();
        pendingTimers.reset();
    }
};

// Sorted, so that two lists with the same ids are equal whatever order the program reports them
// in. The pending list is kept sorted for the same reason.
QList<qint64> favoriteIds(const QJsonObject& state)
{
    QList<qint64> ids;
    for (const QJsonValue& v : state.value(QStringLiteral("favoriteIds")).toArray())
        ids.append(v.toInteger());
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Keeps the program's own order, unlike favoriteIds: timers are removed by their index, so the
// order is part of what is checked.
QStringList timerTimes(const QJsonObject& state)
{
    QStringList times;
    for (const QJsonValue& v : state.value(QStringLiteral("schedule")).toArray())
        times.append(v.toObject().value(QStringLiteral("time")).toString());
    return times;
}

// Forced catalog syncs, one after the other, on a connection of their own until the program is gone.
class SyncLoop {
public:
    // The thread starts inside this initializer and uses the counter at once, which is why
    // m_thread is declared after m_completed: members are initialized in the order of declaration.
    explicit SyncLoop(QString socketPath)
        : m_thread([this, path = std::move(socketPath)] { run(path); })
    {
    }
    // Blocks until run() returns, which happens when the connection drops or an answer fails to
    // come. While the program lives and answers, this would not return, so the kill has to come
    // first.
    ~SyncLoop() { m_thread.join(); }
    int completed() const { return m_completed; }

private:
    void run(const QString& path)
    {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (!socket.waitForConnected(5000))
            return;
        // Commands and answers are single lines, and the newline after the raw string ends this
        // one.
        const QByteArray command = R"({"cmd":"call","op":"refresh","args":[true]})"
                                   "\n";
        while (socket.state() == QLocalSocket::ConnectedState) {
            socket.write(command);
            socket.flush();
            // Data may arrive in pieces, so this goes on waiting until a whole line is there. The
            // wait fails when the program dies or stays silent for 60 s.
            while (!socket.canReadLine() && socket.waitForReadyRead(60000)) { }
            // No whole line means that the sync was cut off, and it is not counted.
            if (!socket.canReadLine())
                return;
            // Takes the answer out of the buffer. Left there, it would pass for the answer to the
            // next command.
            socket.readLine();
            ++m_completed;
        }
    }

    std::atomic<int> m_completed = 0;
    std::thread m_thread;
};

// Kills the program without warning after `delayMs`.
class Killer {
public:
    // The countdown begins with construction. The delay passes on a thread of its own because the
    // test's thread is blocked in calls to the program for much of that time.
    Killer(qint64 pid, int delayMs)
        : m_thread([this, pid, delayMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            ::kill(pid_t(pid), SIGKILL);
            // Set after the signal is sent, so whoever reads true knows that the kill has already
            // been issued.
            m_fired = true;
        })
    {
    }
    // Waits out the rest of the delay, so leaving the scope early still ends with the kill issued.
    ~Killer() { m_thread.join(); }
    bool fired() const { return m_fired; }

private:
    std::atomic<bool> m_fired = false;
    std::thread m_thread;
};

// Returns the first match anywhere below `root`, or an empty string when there is none.
QString findFile(const QString& root, const QString& name)
{
    QDirIterator it(root, {name}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

QStringList setAsideFiles(const QString& root)
{
    QStringList found;
    QDirIterator it(root, {QStringLiteral("*.corrupt-*")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next());
    return found;
}

class Database {
public:
    explicit Database(const QString& path)
    {
        // Without SQLITE_OPEN_CREATE a missing file is not created, so the test cannot end up
        // examining an empty database of its own making. Write access lets SQLite complete the
        // recovery of a journal that a killed writer may have left.
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~Database() { sqlite3_close(m_db); }

    // Gives the first column of the first row as text. The result is also empty when the statement
    // cannot be prepared or finds no row.
    QString text(const char* sql, const QString& key = {}) const
    {
        sqlite3_stmt* stmt = nullptr;
        QString out;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
            const QByteArray utf8 = key.toUtf8();
            // Statements without a parameter, such as the integrity check, come with no key and
            // skip the binding.
            if (!key.isEmpty())
                sqlite3_bind_text(stmt, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(stmt) == SQLITE_ROW)
                out = QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), sqlite3_column_bytes(stmt, 0));
        }
        // Also reached when preparing failed; finalizing a null statement does nothing.
        sqlite3_finalize(stmt);
        return out;
    }
    QString value(const QString& key) const { return text("SELECT value FROM kv WHERE key = ?1", key); }
    // Selects the key rather than the value, so that a row with an empty value still counts as
    // present.
    bool has(const QString& key) const { return !text("SELECT key FROM kv WHERE key = ?1", key).isEmpty(); }

private:
    sqlite3* m_db = nullptr;
};

} // namespace

// The program killed at random moments while it writes preferences and saves a large catalog: on the
// next start every setting is the one confirmed last or the one on its way, and the cached catalog is
// whole or absent, never torn.
class TestCrashSafety : public QObject {
    Q_OBJECT
private slots:
    void killedDuringWritesLosesNothing();
};

void TestCrashSafety::killedDuringWritesLosesNothing()
{
    const std::unique_ptr<DevServiceProcess> service = DevServiceProcess::withCatalog(bigCatalog());
    QVERIFY(service->waitForPort());
    // Outside the loop, because each start has to find what the killed run before it left on disk.
    QTemporaryDir profile;
    const QProcessEnvironment env = AutomationClient::profileEnvironment(profile, service->origin());
    // The kill delays are all drawn from this seed, so the logged number is enough to produce the
    // same delays again.
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("kill moments from seed %u", seed);
    QRandomGenerator random(seed);

    Expected expected;
    // Not reset between rounds: a new round goes on with the kind of change that follows the last
    // one tried.
    int step = 0;
    // Timers are listed by time. A fast machine adds more than a day's minutes, so the times wrap
    // past midnight and a new timer may come first.
    int timersAdded = 0;
    int roundsWithSaves = 0;
    // Outlives the round because the last start compares what it shows with what the final kill
    // left in the file.
    bool catalogStored = false;
    constexpr int rounds = 6;
    for (int round = 0; round <= rounds; ++round) {
        // The last start has no service: what it shows comes from the profile alone.
        if (round == rounds)
            service->stop();
        AutomationClient app(env);
        QVERIFY(app.start());
        QVERIFY(
            app.waitForState([](const QJsonObject& s) { return s.value(QStringLiteral("ready")).toBool(); }, 60000));

        // Every key is the value confirmed last or the one that was on its way.
        const QJsonObject restarted = app.state();
        // A fresh profile shows the program's own defaults for these two, so they are taken as the
        // starting point. Favourites and timers have to start empty, as Expected does.
        if (round == 0) {
            expected.volume = restarted.value(QStringLiteral("volume")).toDouble();
            expected.locale = restarted.value(QStringLiteral("locale")).toString();
        }
        const double volume = restarted.value(QStringLiteral("volume")).toDouble();
        // The volume travels as a JSON number, so it is compared with a tolerance. That tolerance
        // is relative and of little use near zero, but the volumes sent run from 0.1 to 0.99.
        QVERIFY2(qFuzzyCompare(volume, expected.volume)
                || (expected.pendingVolume && qFuzzyCompare(volume, *expected.pendingVolume)),
            qPrintable(QStringLiteral("round %1: volume %2").arg(round).arg(volume)));
        const QString locale = restarted.value(QStringLiteral("locale")).toString();
        QVERIFY2(locale == expected.locale || locale == expected.pendingLocale, qPrintable(locale));
        const QList<qint64> favorites = favoriteIds(restarted);
        QVERIFY(favorites == expected.favorites || favorites == expected.pendingFavorites);
        const QStringList timers = timerTimes(restarted);
        QVERIFY2(timers == expected.timers || timers == expected.pendingTimers, qPrintable(timers.join(u',')));
        // Whichever of the two values survived is now the confirmed one, and the next round builds
        // on it.
        expected.volume = volume;
        expected.locale = locale;
        expected.favorites = favorites;
        expected.timers = timers;
        expected.settle();
        if (round == rounds) {
            QVERIFY(app.waitForState(
                [](const QJsonObject& s) {
                    return !s.value(QStringLiteral("loading")).toBool()
                        && s.value(QStringLiteral("stations")).toInt() > 0;
                },
                60000));
            const QJsonObject offline = app.state();
            // With no service to ask, the seed may show only if the last kill left no catalog in
            // the file.
            QCOMPARE(offline.value(QStringLiteral("usingSeedCatalog")).toBool(), !catalogStored);
            if (catalogStored)
                QCOMPARE(offline.value(QStringLiteral("stations")).toInt(), catalogSize);
            QCOMPARE(app.quit(), 0);
            break;
        }

        const int firstStep = step;
        // Keep this before the killer. Locals are destroyed in reverse order, so the killer is
        // joined first and the program is dead by the time the sync loop is joined, also when a
        // failed check returns early.
        const SyncLoop syncs(app.tempPath(QStringLiteral("automation.sock")));
        // The upper bound is exclusive: the kill comes 400 to 3999 ms from here.
        const Killer killer(app.process().processId(), int(random.bounded(400, 4000)));
        while (!killer.fired()) {
            QJsonObject answer;
            // The switch uses the old value while the cases see the raised one. Step 0 therefore
            // enters case 0 with `step` at 1 and sets the volume to 0.11.
            switch (step++ % 4) {
            case 0: {
                const double next = 0.1 + double(step % 90) / 100.0;
                // Noted before the call, as in the other cases: if the program dies during the
                // call, the next start may show either value.
                expected.pendingVolume = next;
                answer = app.call(QStringLiteral("setVolume"), {next});
                break;
            }
            case 1: {
                const QString next = locales.at(step % locales.size());
                expected.pendingLocale = next;
                answer = app.call(QStringLiteral("setLocale"), {next});
                break;
            }
            case 2: {
                // Step 2 enters here with `step` at 3 and gives id 4. The ids stay within 1 to 7
                // and come round again after 28 steps, so the toggles remove favourites as well as
                // add them.
                const qint64 id = 1 + step % 7;
                QList<qint64> next = expected.favorites;
                if (!next.removeOne(id)) {
                    next.append(id);
                    std::sort(next.begin(), next.end());
                }
                expected.pendingFavorites = next;
                answer = app.call(QStringLiteral("toggleFavorite"), {id});
                break;
            }
            case 3: {
                QStringList next = expected.timers;
                // Four timers is the ceiling. After that the first one goes, which is index 0 for
                // the program and the front of this list, as both are in order of time.
                if (next.size() >= 4) {
                    next.removeFirst();
                    expected.pendingTimers = next;
                    answer = app.call(QStringLiteral("removeSchedule"), {0});
                } else {
                    // Each new timer is one minute later than the last: the first is 00:01, the
                    // 1440th is 00:00 again.
                    const QString time = QTime(0, 0).addSecs(60 * ++timersAdded).toString(QStringLiteral("HH:mm"));
                    next.append(time);
                    // Text in the form HH:mm sorts in order of time, which gives the order the
                    // program lists them in.
                    std::sort(next.begin(), next.end());
                    expected.pendingTimers = next;
                    answer = app.call(QStringLiteral("addSchedule"), {1 + step % 20, time});
                }
                break;
            }
            }
            // Leaves the while loop, not the switch, with the pending value still set. That is how
            // a change cut off by the kill reaches the checks of the next round.
            if (!answer.value(QStringLiteral("ok")).toBool())
                break;
            if (expected.pendingVolume)
                expected.volume = *expected.pendingVolume;
            if (expected.pendingLocale)
                expected.locale = *expected.pendingLocale;
            if (expected.pendingFavorites)
                expected.favorites = *expected.pendingFavorites;
            if (expected.pendingTimers)
                expected.timers = *expected.pendingTimers;
            expected.settle();
        }
        // The loop may have ended before the kill was due, but the longest delay is under 4 s,
        // well within this wait.
        QVERIFY(app.process().waitForFinished(10000));
        // Death by a signal is reported as a crash. A normal exit here would mean that the program
        // ended before it was killed.
        QCOMPARE(app.process().exitStatus(), QProcess::CrashExit);
        qInfo("round %d: %d changes, %d catalog syncs before the kill", round, step - firstStep, syncs.completed());
        if (syncs.completed() > 0)
            ++roundsWithSaves;

        // The file as the killed program left it: a sound database, the catalog whole or absent.
        const QString path = findFile(profile.path(), QStringLiteral("preferences.sqlite"));
        QVERIFY(!path.isEmpty());
        // Closed at the end of the round, before the next start opens the same file.
        const Database db(path);
        QCOMPARE(db.text("PRAGMA integrity_check"), QStringLiteral("ok"));
        catalogStored = db.has(QStringLiteral("catalog_stations_v1"));
        if (catalogStored) {
            const QJsonDocument stored
                = QJsonDocument::fromJson(db.value(QStringLiteral("catalog_stations_v1")).toUtf8());
            QVERIFY(stored.isArray());
            QCOMPARE(stored.array().size(), catalogSize);
            QSet<qint64> ids;
            for (const QJsonValue& station : stored.array()) {
                const qint64 id = station.toObject().value(QStringLiteral("id")).toInteger();
                QCOMPARE(station.toObject().value(QStringLiteral("name")).toString(),
                    QStringLiteral("Stazione %1 è in onda").arg(id));
                // Matching names show that no row is mixed up, and the set shows that no id occurs
                // twice, which the array's length alone would not reveal.
                ids.insert(id);
            }
            QCOMPARE(ids.size(), catalogSize);
        } else {
            // A revision without its catalog would mean that only half of the pair had been
            // written.
            QVERIFY(!db.has(QStringLiteral("catalog_revision_v1")));
        }
        QVERIFY2(setAsideFiles(profile.path()).isEmpty(), qPrintable(setAsideFiles(profile.path()).join(u' ')));
    }
    // Without this the test could pass with every kill landing before the first finished sync.
    QVERIFY2(roundsWithSaves > 0, "no catalog was saved before a kill");
}

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "tst_crash_safety.moc"
