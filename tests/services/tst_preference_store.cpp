/*
 * Checks the SQLite-backed preference store against real database files. Most tests follow one
 * path: build a store on a temporary profile's path, open it, write through it, then build a
 * second store on the same path to see what reached the disk. Writes return futures, so a test
 * either waits on one or relies on the store's destruction to let queued writes land. The
 * executable plays two parts: run plainly it is the test runner, but with an environment variable
 * set it becomes an endless writer, which the crash test starts as a child process and kills.
 */
#include "services/prefs/sqlite_preference_store.h"
#include "support/test_profile.h"

#include <QCoroTask>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <sqlite3.h>

#include <csignal>
#include <sys/stat.h>

namespace {

using Value = PreferenceStore::Value;

void openStore(SqlitePreferenceStore& store)
{
    // Blocks until the open coroutine has finished, so callers may read values from the file
    // straight afterwards.
    QCoro::waitFor(store.open());
}

// The UTF-8 bytes the store hands to a reader of the key; absent when it holds no text.
std::optional<QByteArray> utf8Of(const SqlitePreferenceStore& store, const QString& key)
{
    // The callback writes into this local by reference, so the wait below must come before the
    // return; otherwise the callback could run after the local is gone.
    std::optional<QByteArray> bytes;
    store
        .readUtf8(key,
            [&bytes](std::optional<QByteArrayView> text) {
                // The view only borrows the bytes, so they are copied to outlast the callback. No
                // text leaves the result empty, which differs from a text of zero bytes.
                if (text)
                    bytes = text->toByteArray();
            })
        .waitForFinished();
    return bytes;
}

// The permission bits of a file, or -1 when it is absent.
int modeOf(const QString& path)
{
    struct stat st { };
    // The mask keeps the set-id and sticky bits too, so a comparison with 0700 fails if one of
    // those is set.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// A value long enough that a torn write would show: the counter at both ends of a long body.
QString payload(qint64 n)
{
    // For 25 this gives "25", 4000 times x, then "25": 4004 characters. The first x ends the
    // leading number, which is how the kill test gets the counter back.
    return QString::number(n) + QString(4000, QLatin1Char('x')) + QString::number(n);
}

// Writer half of the kill test: writes a burst of values and reports each acknowledged counter.
int runWriterChild(const QString& path)
{
    SqlitePreferenceStore store(path);
    openStore(store);
    // Waited for before the burst starts, so the parent can demand this value whatever moment the
    // kill comes.
    store.setString(QStringLiteral("stable"), QStringLiteral("kept")).waitForFinished();
    // There is no way out of this loop; the process runs until its parent kills it.
    for (qint64 n = 1;; ++n) {
        store.setInt(QStringLiteral("counter"), n);
        store.setString(QStringLiteral("text"), payload(n));
        // Only the last of the three futures is kept. The parent expects the counter and text of
        // an acknowledged round as well, so the check also relies on writes landing in the order
        // they were queued.
        QFuture<void> done = store.setStringList(QStringLiteral("list"), {QString::number(n), payload(n)});
        if (n % 25 == 0) {
            done.waitForFinished();
            std::printf("acked %lld\n", static_cast<long long>(n));
            // Standard output to a pipe is buffered in blocks, so without the flush the parent
            // would not see the acknowledgement until much later.
            std::fflush(stdout);
        }
    }
}

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name ending in
// _data, running it once per row. A failed check returns from the slot at once, so cleanup that
// must happen has to come before the check or sit in a destructor.
class TestPreferenceStore : public QObject {
    Q_OBJECT
private slots:
    void typedRoundTrip_data();
    void typedRoundTrip();
    void readsOfAnotherTypeAreAbsent();
    void removeSurvivesReopen();
    void longTextsReadBackWhole();
    void keysReadWhenAskedReadBackAsStored_data();
    void keysReadWhenAskedReadBackAsStored();
    void textsAroundTheLargeBlockSizeReadBackExactly_data();
    void textsAroundTheLargeBlockSizeReadBackExactly();
    void writesBeforeOpenFinishAreKept();
    void aWriteThatCannotLandIsCancelled();
    void corruptFileIsMovedAside();
    void filesArePrivateToTheUser_data();
    void filesArePrivateToTheUser();
    void killDuringBurstLosesNothing();
};

void TestPreferenceStore::aWriteThatCannotLandIsCancelled()
{
    TestProfile profile;
    SqlitePreferenceStore store(profile.prefsPath());
    openStore(store);
    QFuture<void> first = store.setString(QStringLiteral("before"), QStringLiteral("on disk"));
    first.waitForFinished();
    QVERIFY(!first.isCanceled());

    // Another program holding the file's lock past the store's busy wait: the write cannot land.
    sqlite3* other = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(profile.prefsPath()).constData(), &other), SQLITE_OK);
    // EXCLUSIVE takes the lock at once instead of at the first write, so it is already held when
    // the store tries.
    QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    QFuture<void> blocked = store.setString(QStringLiteral("blocked"), QStringLiteral("x"));
    // Must finish before the rollback: releasing the lock earlier would let the write land within
    // the busy wait.
    blocked.waitForFinished();
    // The lock is released before the result is checked, so a failed check cannot return with the
    // other connection still open.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    QVERIFY(blocked.isCanceled());

    // One write that failed must not stop later ones from landing.
    QFuture<void> after = store.setString(QStringLiteral("after"), QStringLiteral("y"));
    after.waitForFinished();
    QVERIFY(!after.isCanceled());
}

void TestPreferenceStore::typedRoundTrip_data()
{
    QTest::addColumn<Value>("value");
    QTest::newRow("text") << Value(QStringLiteral("Rádio Ñandú — 日本語 ✓"));
    QTest::newRow("empty text") << Value(QString());
    // This is 2^53 + 1, which no double can hold; a trip through a double would come back as
    // 9007199254740992.
    QTest::newRow("int64") << Value(qint64(9'007'199'254'740'993));
    QTest::newRow("negative int") << Value(qint64(-42));
    QTest::newRow("double") << Value(0.35);
    QTest::newRow("bool false") << Value(false);
    QTest::newRow("bool true") << Value(true);
    // The quote, backslash and empty last entry would show a list format that escapes badly or
    // drops empty entries.
    QTest::newRow("list") << Value(QStringList{QStringLiteral("12"), QStringLiteral("é\"\\"), QString()});
    QTest::newRow("empty list") << Value(QStringList());
}

void TestPreferenceStore::typedRoundTrip()
{
    QFETCH(Value, value);
    TestProfile profile;
    {
        SqlitePreferenceStore store(profile.prefsPath());
        openStore(store);
        // The future is not waited for, so the reopened read also shows that a queued write lands
        // before the store is gone.
        store.set(QStringLiteral("key"), value);
        QCOMPARE(store.value(QStringLiteral("key")), value); // visible at once, before the write lands
    }
    SqlitePreferenceStore reopened(profile.prefsPath());
    openStore(reopened);
    // Variants are equal only when they hold the same type, so a bool that came back as the
    // integer 1 would fail here.
    QCOMPARE(reopened.value(QStringLiteral("key")), value);
}

void TestPreferenceStore::readsOfAnotherTypeAreAbsent()
{
    TestProfile profile;
    SqlitePreferenceStore store(profile.prefsPath());
    openStore(store);
    store.setString(QStringLiteral("volume"), QStringLiteral("0.5"));
    store.setInt(QStringLiteral("whole"), 1);
    // Text that looks like a number is not parsed on reading.
    QCOMPARE(store.getDouble(QStringLiteral("volume")), std::nullopt);
    QCOMPARE(store.getInt(QStringLiteral("volume")), std::nullopt);
    QCOMPARE(store.getString(QStringLiteral("volume")), QStringLiteral("0.5"));
    // An integer is a valid double, as synced settings may store one.
    QCOMPARE(store.getDouble(QStringLiteral("whole")), 1.0);
    QCOMPARE(store.getBool(QStringLiteral("whole")), std::nullopt);
}

void TestPreferenceStore::removeSurvivesReopen()
{
    TestProfile profile;
    {
        SqlitePreferenceStore store(profile.prefsPath());
        openStore(store);
        store.setString(QStringLiteral("gone"), QStringLiteral("x"));
        store.setString(QStringLiteral("kept"), QStringLiteral("y"));
        // Queued right behind the write of the same key, so the removal has to take effect after
        // it, both in memory and on disk.
        store.remove(QStringLiteral("gone"));
        QVERIFY(!store.contains(QStringLiteral("gone")));
    }
    SqlitePreferenceStore reopened(profile.prefsPath());
    openStore(reopened);
    QVERIFY(!reopened.contains(QStringLiteral("gone")));
    QCOMPARE(reopened.getString(QStringLiteral("kept")), QStringLiteral("y"));
}

// Long texts leave memory once on disk; each read must still give the last value written.
void TestPreferenceStore::longTextsReadBackWhole()
{
    // The number tells versions apart, and the non-ASCII ends show a cut or badly decoded text.
    // The fill changes the byte length too: é takes two bytes in UTF-8, a takes one.
    const auto longText = [](QChar fill, int n) {
        return QStringLiteral("«%1»").arg(n) + QString(SqlitePreferenceStore::longText, fill) + QStringLiteral("🎧");
    };
    const QString catalog = QStringLiteral("catalog_stations_v1");
    TestProfile profile;
    {
        SqlitePreferenceStore store(profile.prefsPath());
        openStore(store);
        store.setString(catalog, longText(u'é', 1)).waitForFinished();
        QCOMPARE(store.getString(catalog), longText(u'é', 1));
        // Read twice, since the first read must not use up or alter what the second one gets.
        QCOMPARE(store.getString(catalog), longText(u'é', 1));

        // A newer text still on its way to disk wins over the one written before.
        store.setString(catalog, longText(u'a', 2)).waitForFinished();
        QFuture<void> third = store.setString(catalog, longText(u'b', 3));
        QCOMPARE(store.getString(catalog), longText(u'b', 3));
        third.waitForFinished();
        QCOMPARE(store.getString(catalog), longText(u'b', 3));

        // A change of type must also drop the long text, or the string read below would still find
        // it.
        store.setInt(catalog, 7).waitForFinished();
        QCOMPARE(store.getInt(catalog), 7);
        QCOMPARE(store.getString(catalog), std::nullopt);
        store.setString(catalog, longText(u'c', 4));
        store.setString(QStringLiteral("other"), longText(u'd', 5));
        // Waits only for the removal, the last operation queued; the text written for the catalog
        // key is checked after reopening.
        store.remove(QStringLiteral("other")).waitForFinished();
        QVERIFY(!store.contains(QStringLiteral("other")));
    }
    SqlitePreferenceStore reopened(profile.prefsPath());
    openStore(reopened);
    QCOMPARE(reopened.getString(catalog), longText(u'c', 4));
    QVERIFY(!reopened.contains(QStringLiteral("other")));
    reopened.setString(catalog, QStringLiteral("short")).waitForFinished();
    QCOMPARE(reopened.getString(catalog), QStringLiteral("short"));
}

void TestPreferenceStore::keysReadWhenAskedReadBackAsStored_data()
{
    QTest::addColumn<Value>("stored");
    QTest::newRow("long text") << Value(QString(SqlitePreferenceStore::longText + 1, u'é'));
    QTest::newRow("short text") << Value(QStringLiteral("short"));
    QTest::newRow("empty text") << Value(QString());
    QTest::newRow("number") << Value(qint64(7));
    QTest::newRow("list") << Value(QStringList{QStringLiteral("a"), QStringLiteral("b")});
}

// A key read when asked for is left in the file at open; whatever it holds reads back the same, beside
// the keys read at open.
void TestPreferenceStore::keysReadWhenAskedReadBackAsStored()
{
    QFETCH(Value, stored);
    const QString key = QStringLiteral("catalog_stations_v1");
    TestProfile profile;
    {
        SqlitePreferenceStore store(profile.prefsPath());
        openStore(store);
        store.set(key, stored);
        store.setInt(QStringLiteral("volume"), 40).waitForFinished();
    }
    // The second argument names the keys to leave in the file at open. One of them has no entry
    // there, and being named must not make it appear to exist.
    SqlitePreferenceStore reopened(profile.prefsPath(), {key, QStringLiteral("neverWritten")});
    openStore(reopened);
    QCOMPARE(reopened.value(key), std::optional<Value>(stored));
    QCOMPARE(reopened.getInt(QStringLiteral("volume")), 40);
    QVERIFY(!reopened.contains(QStringLiteral("neverWritten")));
    // Null for the number and list rows, where no bytes are expected. The empty text row expects a
    // present value of zero bytes instead.
    const QString* text = std::get_if<QString>(&stored);
    QCOMPARE(utf8Of(reopened, key), text ? std::optional(text->toUtf8()) : std::nullopt);

    reopened.remove(key).waitForFinished();
    QVERIFY(!reopened.contains(key));
}

void TestPreferenceStore::textsAroundTheLargeBlockSizeReadBackExactly_data()
{
    // SQLite takes blocks of 1 MB and more from mappings of their own, in whole huge pages of 2 MB; a
    // text's bytes end up in a block of either kind, or move from one to the other as SQLite grows a block.
    QTest::addColumn<int>("bytes");
    constexpr int largeBlock = 1024 * 1024;
    constexpr int hugePage = 2 * largeBlock;
    // Neighbouring sizes such as 1048559 and 1048560 show a limit that is off by one. The last,
    // 6291461 bytes, is not a whole number of huge pages.
    for (const int bytes : {largeBlock - 64, largeBlock - 17, largeBlock - 16, largeBlock - 1, largeBlock,
             hugePage - 17, hugePage - 16, hugePage - 1, hugePage, hugePage + 1, 3 * hugePage + 5})
        QTest::addRow("%d", bytes) << bytes;
}

void TestPreferenceStore::textsAroundTheLargeBlockSizeReadBackExactly()
{
    QFETCH(int, bytes);
    QByteArray utf8(bytes, Qt::Uninitialized);
    // The letters repeat every 26 bytes, and the second term shifts them by one every 4093. Bytes
    // 53248 apart (13 pages of 4096) would match by the first term alone; the second differs by 13
    // or 14, so a misplaced piece shows.
    for (int i = 0; i < bytes; ++i)
        utf8[i] = char('a' + (i * 7 + i / 4093) % 26);
    // Both replacements keep the length, so the text still has exactly the size of the row. All of
    // it is ASCII, so characters and UTF-8 bytes number the same.
    utf8.replace(0, 5, "begin");
    utf8.replace(bytes - 3, 3, "end");
    const QString text = QString::fromLatin1(utf8);
    const QString key = QStringLiteral("catalog_stations_v1");
    TestProfile profile;
    {
        SqlitePreferenceStore store(profile.prefsPath());
        openStore(store);
        store.setString(key, text).waitForFinished();
    }
    SqlitePreferenceStore reopened(profile.prefsPath());
    openStore(reopened);
    const std::optional<QByteArray> read = utf8Of(reopened, key);
    QVERIFY(read);
    QCOMPARE(read->size(), utf8.size());
    QVERIFY(*read == utf8);
    QCOMPARE(reopened.getString(key), text);
}

void TestPreferenceStore::writesBeforeOpenFinishAreKept()
{
    TestProfile profile;
    {
        SqlitePreferenceStore store(profile.prefsPath());
        openStore(store);
        store.setString(QStringLiteral("a"), QStringLiteral("old"));
    }
    SqlitePreferenceStore store(profile.prefsPath());
    // Set while the file still holds the old value: loading at open must not overwrite it.
    store.setString(QStringLiteral("a"), QStringLiteral("new"));
    openStore(store);
    QCOMPARE(store.getString(QStringLiteral("a")), QStringLiteral("new"));
    // This store is still alive when the next one opens, so its destruction cannot be what gets
    // the write to disk.
    store.flush().waitForFinished();
    SqlitePreferenceStore reopened(profile.prefsPath());
    openStore(reopened);
    QCOMPARE(reopened.getString(QStringLiteral("a")), QStringLiteral("new"));
}

void TestPreferenceStore::corruptFileIsMovedAside()
{
    TestProfile profile;
    // 23 bytes repeated 400 times make 9200, enough for a full database header with the wrong
    // content. An empty file would not do, as SQLite takes that for a new database.
    const QByteArray garbage = QByteArray("this is not a database\n").repeated(400);
    {
        QFile file(profile.prefsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    // Must be set before the open that logs it; the test also fails if the warning never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not a readable database")));
    SqlitePreferenceStore store(profile.prefsPath());
    openStore(store);
    QVERIFY(!store.contains(QStringLiteral("anything")));

    QVERIFY(!store.movedAsidePath().isEmpty());
    QFile aside(store.movedAsidePath());
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QCOMPARE(aside.readAll(), garbage);

    store.setString(QStringLiteral("fresh"), QStringLiteral("start"));
    store.flush().waitForFinished();
    SqlitePreferenceStore reopened(profile.prefsPath());
    openStore(reopened);
    QCOMPARE(reopened.getString(QStringLiteral("fresh")), QStringLiteral("start"));
    // The replacement file is a proper database, so a second open has nothing to move.
    QVERIFY(reopened.movedAsidePath().isEmpty());
}

void TestPreferenceStore::filesArePrivateToTheUser_data()
{
    QTest::addColumn<int>("existingMode"); // of the folder and the files before the open; 0 when absent
    QTest::newRow("created") << 0;
    QTest::newRow("left readable by all") << 0755;
    QTest::newRow("left writable by all") << 0777;
}

void TestPreferenceStore::filesArePrivateToTheUser()
{
    QFETCH(int, existingMode);
    TestProfile profile;
    const QString folder = profile.path(QStringLiteral("data/vellora"));
    const QString path = folder + QStringLiteral("/preferences.sqlite");
    // With no umask, new files get the full mode they are created with, so private modes must come
    // from the store. The umask belongs to the whole process, hence the guard, which restores it
    // even when a check returns early.
    const mode_t umaskBefore = ::umask(0);
    const auto restoreUmask = qScopeGuard([umaskBefore] { ::umask(umaskBefore); });
    if (existingMode != 0) {
        {
            QDir().mkpath(folder);
            SqlitePreferenceStore store(path);
            openStore(store);
            store.setString(QStringLiteral("listenerEmail"), QStringLiteral("a@example.org")).waitForFinished();
        }
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), mode_t(existingMode)) == 0);
        for (const QString& file : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}) {
            QFile side(file);
            // Opening for append creates a side file that is missing after the store closed, and
            // leaves the content of an existing one alone.
            QVERIFY(side.open(QIODevice::Append));
            // Files get the row's mode without execute bits: 0755 becomes 0644 and 0777 becomes
            // 0666. The folder above keeps them, as they are needed to enter it.
            QVERIFY(::chmod(QFile::encodeName(file).constData(), mode_t(existingMode & 0666)) == 0);
        }
    }
    SqlitePreferenceStore store(path);
    openStore(store);
    store.setString(QStringLiteral("listenerName"), QStringLiteral("Ada")).waitForFinished();
    QCOMPARE(modeOf(folder), 0700);
    // The open store keeps its write-ahead log and shared index, so all three are there to check.
    for (const QString& file : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")})
        QCOMPARE(modeOf(file), 0600);
    // Tightening the modes must keep the existing data; in the row that starts without files there
    // is none to find.
    QCOMPARE(store.getString(QStringLiteral("listenerEmail")),
        existingMode != 0 ? std::optional(QStringLiteral("a@example.org")) : std::nullopt);
}

void TestPreferenceStore::killDuringBurstLosesNothing()
{
    // The kill falls at a random point, so several rounds give it a chance to hit different stages
    // of a write.
    for (int round = 0; round < 6; ++round) {
        TestProfile profile;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child is this same executable; the variable makes its main function run the writer
        // instead of the tests.
        env.insert(QStringLiteral("VELLORA_PREFS_WRITER"), profile.prefsPath());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());

        // Kill at a random moment once the child has acknowledged a few batches.
        qint64 acked = 0;
        // Gives 2 to 7 acknowledgements, so the writer has reached at least round 50 to 175.
        const int wantAcks = 2 + QRandomGenerator::global()->bounded(6);
        int acks = 0;
        QElapsedTimer clock;
        clock.start();
        // The time limit ends the wait if the child dies or stalls, and the check after the loop
        // then fails.
        while (acks < wantAcks && clock.elapsed() < 20'000) {
            child.waitForReadyRead(200);
            while (child.canReadLine()) {
                const QByteArray line = child.readLine().trimmed();
                if (line.startsWith("acked ")) {
                    acked = line.mid(6).toLongLong();
                    ++acks;
                }
            }
        }
        QVERIFY2(acks >= wantAcks, "the writer did not acknowledge its writes");
        // Up to 20 ms more lets the child move on into a later burst. Lines it prints meanwhile
        // are not read, so the number held here is a lower bound. SIGKILL cannot be caught, so the
        // child gets no chance to flush or close.
        QThread::usleep(QRandomGenerator::global()->bounded(20'000));
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        // The child must be gone before the file is opened here, or it could still hold the
        // database.
        child.waitForFinished();

        SqlitePreferenceStore store(profile.prefsPath());
        openStore(store);
        QVERIFY(store.movedAsidePath().isEmpty());
        QCOMPARE(store.getString(QStringLiteral("stable")), QStringLiteral("kept"));
        const auto counter = store.getInt(QStringLiteral("counter"));
        QVERIFY(counter.has_value());
        // Later writes may have landed without being reported, so the counter may be ahead but
        // never behind.
        QVERIFY2(*counter >= acked, "an acknowledged write was lost");
        const auto text = store.getString(QStringLiteral("text"));
        QVERIFY(text.has_value());
        // The text is compared with its own number, not the counter, since the kill can fall
        // between those two writes.
        const qint64 textN = text->left(text->indexOf(QLatin1Char('x'))).toLongLong();
        QCOMPARE(*text, payload(textN)); // whole, not torn
        QVERIFY(textN >= acked);
        const auto list = store.getStringList(QStringLiteral("list"));
        QVERIFY(list.has_value());
        QCOMPARE(list->size(), 2);
        // Both entries were written in one round, so a mix of two rounds would show as a mismatch.
        QCOMPARE(list->at(1), payload(list->at(0).toLongLong()));
    }
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Decided before any test is set up, so the child touches only the file it was given.
    const QString writerPath = qEnvironmentVariable("VELLORA_PREFS_WRITER");
    if (!writerPath.isEmpty())
        return runWriterChild(writerPath);
    TestPreferenceStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_preference_store.moc"
