/*
 * Checks where recordings are stored, how their files are named and how sizes and durations are
 * written for display. A file name is built from a time stamp, a cleaned station name or title,
 * and an extension taken from the stream address; these parts are tested alone first and then
 * together. Times are passed in as fixed values, so expected names do not depend on the clock.
 * Tests that touch the disk work in a temporary folder that is deleted afterwards. The folder test
 * changes environment variables, which the whole process shares, so a guard puts them back.
 */
#include "services/player/recording_paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Sets or unsets environment variables for one test and puts the old values back.
class EnvGuard {
public:
    void set(const char* name, const QByteArray& value)
    {
        // The old value must be saved before the write, or the guard would later restore the
        // test's own value.
        remember(name);
        qputenv(name, value);
    }
    void unset(const char* name)
    {
        remember(name);
        qunsetenv(name);
    }
    ~EnvGuard()
    {
        // A variable that was not set before is removed, not set to empty: the folder rule treats
        // the two differently, as the row with an empty USERPROFILE shows.
        for (const auto& [name, value] : m_saved) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

private:
    void remember(const char* name)
    {
        for (const auto& entry : m_saved) {
            if (entry.first == name)
                return;
        }
        // nullopt records "was not set"; qgetenv alone returns an empty array for that case too.
        m_saved.push_back({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
    }
    // Holds the bare name pointers, so a name must outlive the guard. String literals do.
    std::vector<std::pair<const char*, std::optional<QByteArray>>> m_saved;
};

// Expected paths are built with the platform's separator, so the same rows hold on Windows and
// elsewhere.
const QString sep = QDir::separator();

} // namespace

class TestRecordingPaths : public QObject {
    Q_OBJECT
private slots:
    void defaultFolder_data()
    {
        // An invalid QVariant means that the variable is unset, while a valid empty one means that
        // it is set to nothing.
        QTest::addColumn<QVariant>("velloraHome");
        QTest::addColumn<QVariant>("userProfile");
        QTest::addColumn<QVariant>("home");
        QTest::addColumn<QString>("expected");
        const QVariant unset;
        const auto v = [](const char* s) { return QVariant(QString::fromUtf8(s)); };
        // VELLORA_HOME is used as the base directly; the other two variables get Documents and
        // Vellora added before the recording folder.
        QTest::newRow("VELLORA_HOME wins")
            << v("/opt/vh") << v("/users/p") << v("/home/h") << "/opt/vh" + sep + "RecordingFile";
        QTest::newRow("VELLORA_HOME is trimmed")
            << v("  /opt/vh ") << unset << unset << "/opt/vh" + sep + "RecordingFile";
        QTest::newRow("blank VELLORA_HOME is ignored")
            << v("   ") << v("/users/p") << unset
            << "/users/p" + sep + "Documents" + sep + "Vellora" + sep + "RecordingFile";
        QTest::newRow("USERPROFILE before HOME")
            << unset << v("/users/p") << v("/home/h")
            << "/users/p" + sep + "Documents" + sep + "Vellora" + sep + "RecordingFile";
        QTest::newRow("HOME when USERPROFILE is unset")
            << unset << unset << v("/home/h")
            << "/home/h" + sep + "Documents" + sep + "Vellora" + sep + "RecordingFile";
        // HOME steps in only when USERPROFILE is unset. An empty USERPROFILE still counts as the
        // choice but gives no base, so the bare relative folder name is left.
        QTest::newRow("an empty USERPROFILE is not replaced by HOME")
            << unset << v("") << v("/home/h") << "RecordingFile";
        QTest::newRow("neither") << unset << unset << unset << "RecordingFile";
    }
    void defaultFolder()
    {
        QFETCH(QVariant, velloraHome);
        QFETCH(QVariant, userProfile);
        QFETCH(QVariant, home);
        QFETCH(QString, expected);
        // A local object, so the old values return even when QCOMPARE leaves the function early on
        // a failure.
        EnvGuard env;
        const auto apply = [&env](const char* name, const QVariant& value) {
            if (value.isValid())
                env.set(name, value.toString().toUtf8());
            else
                env.unset(name);
        };
        // All three are set or unset for every row, so values from the machine running the test
        // cannot leak in.
        apply("VELLORA_HOME", velloraHome);
        apply("USERPROFILE", userProfile);
        apply("HOME", home);
        QCOMPARE(RecordingPaths::defaultFolder(), expected);
    }

    void extensionForStreamUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("extension");
        QTest::newRow("mp3") << "http://a/live.mp3"
                             << "mp3";
        QTest::newRow("upper-case AAC") << "http://a/STREAM.AAC"
                                        << "aac";
        // The query after the extension does not matter, because the extension is searched for
        // within the address and need not end it.
        QTest::newRow("ogg") << "http://a/x.ogg?x=1"
                             << "ogg";
        QTest::newRow("opus") << "http://a/x.opus"
                              << "opus";
        QTest::newRow("flac") << "http://a/x.flac"
                              << "flac";
        QTest::newRow("wav") << "http://a/x.wav"
                             << "wav";
        // The playlist itself is not what gets recorded, so an HLS address gives the extension of
        // a transport stream.
        QTest::newRow("hls gives ts") << "https://a/hls/master.m3u8"
                                      << "ts";
        QTest::newRow("unknown gives mp3") << "https://a/s/42"
                                           << "mp3";
        // The order of the extension table decides, not the position in the address: .aac comes
        // first here, yet mp3 is tried earlier.
        QTest::newRow("first in table order wins") << "http://a/x.aac/y.mp3"
                                                   << "mp3";
        // The search covers the query as well, so .ogg found there beats the .m3u8 of the path.
        QTest::newRow("ogg before m3u8") << "http://a/x.m3u8?f=.ogg"
                                         << "ogg";
        QTest::newRow("empty") << ""
                               << "mp3";
    }
    void extensionForStreamUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, extension);
        QCOMPARE(RecordingPaths::extensionForStreamUrl(url), extension);
    }

    void slug_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("slug");
        // The accented letters become plain ones, each space becomes an underscore, and the one
        // left by "!" is trimmed from the end.
        QTest::newRow("accents and symbols") << QStringLiteral("Radio Città Più!") << "Radio_Citta_Piu";
        QTest::newRow("only symbols") << "!!! ??? ***"
                                      << "";
        QTest::newRow("blank") << "   "
                               << "";
        QTest::newRow("empty") << ""
                               << "";
        // Accented capitals come out as small letters: À gives a, not A. Plain capitals keep their
        // case, as the other rows show.
        QTest::newRow("upper-case accents") << QStringLiteral("ÀÉÌÒÙ ÇÑ àáèéìíòóùúçñ") << "aeiou_cn_aaeeiioouucn";
        // Underscores and replaced characters form one run, so "__" and " _ " each shrink to a
        // single underscore.
        QTest::newRow("underscores collapse") << "a__b _ c"
                                              << "a_b_c";
        QTest::newRow("one underscore trimmed each end") << "_Radio_"
                                                         << "Radio";
        // Ö is not among the letters that have a plain form. The space and Ö collapse into one
        // underscore, and the one from the final ö is trimmed.
        QTest::newRow("other letters are replaced") << QStringLiteral("Radio Ökö") << "Radio_k";
        QTest::newRow("digits stay") << "Radio 105 FM"
                                     << "Radio_105_FM";
        QTest::newRow("50 characters cut to 40") << "ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJ"
                                                 << "ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJ";
        // The cut comes after the trimming: 39 letters and the underscore made from the space fill
        // the 40 places, and that underscore stays at the end.
        QTest::newRow("cut may leave an underscore") << "ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHI JKL"
                                                     << "ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHI_";
        QTest::newRow("surrounding white space") << "  Radio Uno  "
                                                 << "Radio_Uno";
    }
    void slug()
    {
        QFETCH(QString, text);
        QFETCH(QString, slug);
        QCOMPARE(RecordingPaths::slug(text), slug);
    }

    void fileSafeTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("safe");
        QTest::newRow("readable title stays") << QStringLiteral("Mina - Se telefonando") << "Mina - Se telefonando";
        QTest::newRow("other scripts stay")
            << QStringLiteral("坂本九 – 上を向いて歩こう") << QStringLiteral("坂本九 – 上を向いて歩こう");
        // Each separator becomes an underscore, so the text can no longer lead into another
        // folder. The dots inside may stay, being only part of one file name.
        QTest::newRow("path separators") << "AC/DC \\ ../../etc/passwd"
                                         << "AC_DC _ .._.._etc_passwd";
        QTest::newRow("Windows reserved characters") << "a<b>c:d\"e|f?g*h"
                                                     << "a_b_c_d_e_f_g_h";
        QTest::newRow("control characters") << QStringLiteral("A\u0001B\u007FC") << "A_B_C";
        // U+202E shows the text after it from right to left, so "gpj.exe" would be displayed as
        // "exe.jpg" and hide the real ending.
        QTest::newRow("direction override") << QStringLiteral("Song\u202Egpj.exe") << "Song_gpj.exe";
        // Tabs and line breaks are control characters too, but they count as white space here:
        // each run gives one space, not underscores.
        QTest::newRow("white space runs and line breaks") << " A\t\tB\r\nC  "
                                                          << "A B C";
        // Dots and spaces are stripped in any mixture, not just one kind after the other.
        QTest::newRow("dots and spaces at the ends") << " ..hidden. . "
                                                     << "hidden";
        QTest::newRow("only dots") << ".."
                                   << "";
        QTest::newRow("blank") << "   "
                               << "";
        // Windows reserves device names such as CON in any letter case, so an underscore is added
        // to make the name usable.
        QTest::newRow("device name") << "con"
                                     << "con_";
        // The reserved name applies with an extension as well, so the underscore goes before the
        // dot.
        QTest::newRow("device name with an extension") << "NUL.txt"
                                                       << "NUL_.txt";
        QTest::newRow("numbered device name") << "Lpt9"
                                              << "Lpt9_";
        QTest::newRow("not a device name") << "COM0 CONTROL"
                                           << "COM0 CONTROL";
        // The added underscore counts towards the limit: "CON_." takes 5 characters, which leaves
        // room for 55 of the 70.
        QTest::newRow("device name with a long extension stays within 60") << QStringLiteral("CON.")
                + QString(70, QLatin1Char('x')) << QStringLiteral("CON_.") + QString(55, QLatin1Char('x'));
        QTest::newRow("70 characters cut to 60") << QString(70, QLatin1Char('x')) << QString(60, QLatin1Char('x'));
        // The cut at 60 keeps 59 letters and the space, so the end has to be trimmed again after
        // cutting.
        QTest::newRow("cut at a space is trimmed")
            << QString(59, QLatin1Char('x')) + QStringLiteral(" tail") << QString(59, QLatin1Char('x'));
        // The note takes two UTF-16 units, 61 in all. Cutting at 60 would leave half of it, so the
        // whole character goes.
        QTest::newRow("a character outside the BMP is not cut")
            << QString(59, QLatin1Char('x')) + QStringLiteral("\U0001F3B5") << QString(59, QLatin1Char('x'));
    }
    void fileSafeTitle()
    {
        QFETCH(QString, title);
        QFETCH(QString, safe);
        QCOMPARE(RecordingPaths::fileSafeTitle(title), safe);
    }

    void buildTitledFilename_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        // Unlike a slug, a title keeps its spaces; only the colon and the question mark are
        // replaced.
        QTest::newRow("title") << "http://a/x.mp3"
                               << "Mina: Se telefonando?"
                               << "05-03-2025_09-07-03_Mina_ Se telefonando_.mp3";
        // The slash becomes an underscore, which counts as a title. With the underscore that joins
        // the parts, two stand in a row.
        QTest::newRow("nothing left of the title") << "http://a/x.aac"
                                                   << "/"
                                                   << "05-03-2025_09-07-03__.aac";
        // Dots and spaces are stripped to nothing, so the joining underscore is left out along
        // with the title.
        QTest::newRow("empty title") << "http://a/x.ogg"
                                     << " . "
                                     << "05-03-2025_09-07-03.ogg";
    }
    void buildTitledFilename()
    {
        QFETCH(QString, url);
        QFETCH(QString, title);
        QFETCH(QString, name);
        const QDateTime now(QDate(2025, 3, 5), QTime(9, 7, 3));
        QCOMPARE(RecordingPaths::buildTitledFilename(url, title, now), name);
    }

    void nextFreePathKeepsDotsOfTheTitle()
    {
        QTemporaryDir dir;
        const QString name = QStringLiteral("05-03-2025_09-07-03_Mr. Brightside.mp3");
        QFile first(dir.filePath(name));
        // Opening for writing creates the file, which is what makes the name taken.
        QVERIFY(first.open(QIODevice::WriteOnly));
        const Result<QString> next = RecordingPaths::nextFreePath(dir.path(), name);
        QVERIFY2(next.ok(), qPrintable(next.error()));
        // The number goes before the last dot. Splitting at the first one would tear the title
        // apart after "Mr".
        QCOMPARE(*next, dir.path() + sep + QStringLiteral("05-03-2025_09-07-03_Mr. Brightside_1.mp3"));
    }

    void buildFilename_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("station");
        QTest::addColumn<QString>("name");
        const QDateTime morning(QDate(2025, 3, 5), QTime(9, 7, 3));
        const QDateTime evening(QDate(2024, 12, 31), QTime(23, 59, 59));
        // Day, month and time are padded to two digits, so 5 March at 9:07:03 gives
        // 05-03-2025_09-07-03.
        QTest::newRow("padded date and time") << morning << "http://a/x.mp3"
                                              << "Radio Uno"
                                              << "05-03-2025_09-07-03_Radio_Uno.mp3";
        QTest::newRow("evening, hls") << evening << "http://a/master.m3u8" << QStringLiteral("Radio Città Più!")
                                      << "31-12-2024_23-59-59_Radio_Citta_Piu.ts";
        // A station name made only of symbols has an empty slug, so its underscore is dropped too.
        QTest::newRow("empty slug drops its part") << morning << "http://a/x.ogg"
                                                   << "!!!"
                                                   << "05-03-2025_09-07-03.ogg";
    }
    void buildFilename()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, url);
        QFETCH(QString, station);
        QFETCH(QString, name);
        QCOMPARE(RecordingPaths::buildFilename(url, station, now), name);
    }

    void nextOutputFileAddsSuffixes()
    {
        QTemporaryDir dir;
        // None of these nested folders exists yet; the call has to create them along with the last
        // one.
        const QString folder = dir.filePath(QStringLiteral("a/b/RecordingFile"));
        const QDateTime now(QDate(2025, 3, 5), QTime(9, 7, 3));
        const QString url = QStringLiteral("http://a/live.mp3");
        const QString station = QStringLiteral("Radio Uno");
        // Each number is added to the name tried last, not to the first one, so the suffixes pile
        // up: _1, then _1_2, then _1_2_3.
        const QStringList expected{QStringLiteral("05-03-2025_09-07-03_Radio_Uno.mp3"),
            QStringLiteral("05-03-2025_09-07-03_Radio_Uno_1.mp3"),
            QStringLiteral("05-03-2025_09-07-03_Radio_Uno_1_2.mp3"),
            QStringLiteral("05-03-2025_09-07-03_Radio_Uno_1_2_3.mp3")};
        for (const QString& name : expected) {
            const Result<QString> next = RecordingPaths::nextOutputFile(folder, url, station, now);
            QVERIFY2(next.ok(), qPrintable(next.error()));
            QCOMPARE(*next, folder + sep + name);
            QVERIFY(QDir(folder).exists());
            // Takes the name just returned, so the next pass, with the same time and station, must
            // move on to another.
            QFile f(*next);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }

    void nextOutputFileFailsWhenTheFolderCannotBeMade()
    {
        QTemporaryDir dir;
        // A plain file stands where a parent folder is needed, so creating "file/sub" fails
        // without any need to change permissions.
        const QString blocker = dir.filePath(QStringLiteral("file"));
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const Result<QString> next = RecordingPaths::nextOutputFile(
            blocker + QStringLiteral("/sub"), QStringLiteral("http://a/x.mp3"), QStringLiteral("R"));
        QVERIFY(!next.ok());
        // The message must name the path, so that a user can see which folder was the problem.
        QVERIFY(next.error().contains(blocker));
    }

    void formatBytes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0 B";
        QTest::newRow("512") << qint64(512) << "512 B";
        QTest::newRow("1023") << qint64(1023) << "1023 B";
        QTest::newRow("1024") << qint64(1024) << "1.0 KB";
        QTest::newRow("1536") << qint64(1536) << "1.5 KB";
        // One byte below the MB step, so the unit is still KB: 1048575 / 1024 is 1023.999, which
        // rounds to 1024.0.
        QTest::newRow("1048575") << qint64(1048575) << "1024.0 KB";
        QTest::newRow("1048576") << qint64(1048576) << "1.00 MB";
        QTest::newRow("3407872") << qint64(3407872) << "3.25 MB";
        // MB is the largest unit, so bigger sizes simply grow in number: 5 x 1024 = 5120. KB shows
        // one decimal and MB two.
        QTest::newRow("5 GiB") << qint64(5) * 1024 * 1024 * 1024 << "5120.00 MB";
    }
    void formatBytes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(RecordingPaths::formatBytes(bytes), text);
    }

    void formatDuration_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00:00";
        QTest::newRow("59 s") << qint64(59000) << "00:59";
        // Part seconds are cut off, not rounded, so the display never runs ahead of the recording.
        QTest::newRow("truncated") << qint64(59999) << "00:59";
        QTest::newRow("125 s") << qint64(125000) << "02:05";
        QTest::newRow("59:59") << qint64(3599000) << "59:59";
        // The hour field appears only from 3600 seconds on; one second less still reads 59:59.
        QTest::newRow("3600 s") << qint64(3600000) << "1:00:00";
        QTest::newRow("3725 s") << qint64(3725000) << "1:02:05";
        // 36061 seconds are 10 hours, 1 minute and 1 second. Minutes and seconds are padded, hours
        // are not.
        QTest::newRow("hours unpadded") << qint64(36000000 + 61000) << "10:01:01";
        // A negative duration is shown as zero instead of with a minus sign.
        QTest::newRow("negative is zero") << qint64(-5000) << "00:00";
    }
    void formatDuration()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(RecordingPaths::formatDuration(std::chrono::milliseconds(ms)), text);
    }
};

QTEST_GUILESS_MAIN(TestRecordingPaths)
#include "tst_recording_paths.moc"
