/*
 * Feeds encoded audio files to AudioFrameClock and checks the bytes it hands back and the playing
 * time it reports. The main test cuts each file into random pieces, some after noise, saves the
 * output and has a probe count its frames as an independent measure. The other test feeds a format
 * the clock must not lock on to.
 */
#include "services/stream_copy/audio_frame_clock.h"
#include "support/media_probe.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray readMedia(const QString& name)
{
    QFile file(QStringLiteral(VELLORA_TEST_MEDIA_DIR "/") + name);
    // An unreadable file gives an empty array, which the size checks in the tests turn into a
    // failure.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The record-only engine's clock over real encoder output: whole frames out, their sound counted,
// whatever the cuts between reads and the noise before the first frame.
class TestAudioFrameClock : public QObject {
    Q_OBJECT
private slots:
    void countsTheSoundOfWholeFrames_data();
    void countsTheSoundOfWholeFrames();
    void findsNoFramesInOtherFormats();
};

void TestAudioFrameClock::countsTheSoundOfWholeFrames_data()
{
    QTest::addColumn<QString>("file");
    // Serves both as the extension of the saved copy and as the codec name the probe must report.
    QTest::addColumn<QString>("codec");
    QTest::addColumn<int>("samplesPerFrame");
    QTest::addColumn<int>("sampleRate");
    // Bytes fed ahead of the file: none, or 10 + 16 + 4 + 300 = 330 of noise. The explicit lengths
    // below keep the zero bytes inside the literals.
    QTest::addColumn<QByteArray>("before");
    // A tag, the tail of a frame cut by a connection, and noise that holds a frame sync.
    const QByteArray noise = QByteArray("ID3\x03\x00\x00\x00\x00\x00\x10", 10) + QByteArray(16, 'x')
        + QByteArray("\xFF\xFB\x90\x00", 4) + QByteArray(300, '\x55');
    QTest::newRow("mp3 192 kbit/s") << "tone.mp3"
                                    << "mp3" << 1152 << 44100 << QByteArray();
    QTest::newRow("mp3 after noise") << "tone.mp3"
                                     << "mp3" << 1152 << 44100 << noise;
    QTest::newRow("mp3 24 kbit/s, MPEG-2") << "tone-24k.mp3"
                                           << "mp3" << 576 << 22050 << noise;
    QTest::newRow("aac in ADTS") << "tone.aac"
                                 << "aac" << 1024 << 44100 << QByteArray();
    QTest::newRow("aac after noise") << "tone.aac"
                                     << "aac" << 1024 << 44100 << noise;
}

void TestAudioFrameClock::countsTheSoundOfWholeFrames()
{
    QFETCH(QString, file);
    QFETCH(QString, codec);
    QFETCH(int, samplesPerFrame);
    QFETCH(int, sampleRate);
    QFETCH(QByteArray, before);
    const QByteArray media = readMedia(file);
    QVERIFY(media.size() > 10000);
    const QByteArray stream = before + media;

    AudioFrameClock clock;
    QByteArray out;
    // The fixed seed makes the same cuts on every run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (qsizetype at = 0; at < stream.size();) {
        // Pieces are 1 to 3000 bytes, so the loop always advances and frames get split across
        // calls.
        const qsizetype n = std::min<qsizetype>(stream.size() - at, 1 + random.bounded(3000));
        out += clock.feed(stream.mid(at, n));
        at += n;
    }
    QVERIFY(clock.locked());
    // A lower bound, which leaves room for dropped bytes of the file itself.
    QVERIFY(clock.droppedBytes() >= before.size());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("copy.") + codec);
    QFile copy(path);
    QVERIFY(copy.open(QIODevice::WriteOnly));
    copy.write(out);
    // Closing flushes the copy to disk before the probe opens it.
    copy.close();
    const std::optional<ProbedAudio> probed = ProbedAudio::of(path);
    QVERIFY(probed);
    QCOMPARE(probed->codec, codec);
    // What the clock counts is what a decoder reads, to the frame; the last frame waits for one after it.
    const double decoded = double(probed->frames) * samplesPerFrame / sampleRate;
    // One frame lasts 1152 / 44100 = 26.1 ms (the same for 576 / 22050) or 1024 / 44100 = 23.2 ms,
    // so 0.03 s allows a difference of one frame but not two.
    QVERIFY2(std::abs(decoded - clock.heard().count() / 1000.0) < 0.03,
        qPrintable(QStringLiteral("%1 s decoded, %2 ms counted").arg(decoded).arg(clock.heard().count())));
    // The comparison above would also hold if clock and output had lost the same part, so the
    // length is checked on its own.
    QVERIFY2(decoded > 29.8 && decoded <= 30.1, qPrintable(QString::number(decoded)));
}

void TestAudioFrameClock::findsNoFramesInOtherFormats()
{
    const QByteArray media = readMedia(QStringLiteral("tone.opus"));
    QVERIFY(media.size() > 10000);
    AudioFrameClock clock;
    const QByteArray out = clock.feed(media);
    QVERIFY(!clock.locked());
    QCOMPARE(clock.heard().count(), 0);
    // Some bytes may come out, but far fewer than the more than 10000 fed in.
    QVERIFY(out.size() < 4096);
}

QTEST_GUILESS_MAIN(TestAudioFrameClock)
#include "tst_audio_frame_clock.moc"
