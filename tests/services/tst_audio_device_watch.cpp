#include "services/sound/audio_device_watch.h"
#include "support/private_home.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSignalSpy>
#include <QtTest>

namespace {

QString homeFile(const QString& name)
{
    return QDir::home().filePath(name);
}

QByteArray sink(const QString& name, const QString& description)
{
    return QStringLiteral("pcm.%1 {\n type file\n slave.pcm \"null\"\n file \"%2\"\n format \"raw\"\n"
                          " hint { show on description \"%3\" }\n}\n")
        .arg(name, homeFile(name + QStringLiteral(".raw")), description)
        .toUtf8();
}

// A new file in the old one's place, as editors save.
bool writeConfig(const QByteArray& text)
{
    QSaveFile file(homeFile(QStringLiteral(".asoundrc")));
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

QStringList described(const QList<AudioDevice>& devices)
{
    QStringList list;
    for (const AudioDevice& d : devices)
        list.append(d.name + QLatin1Char('=') + d.description);
    return list;
}

} // namespace

// The ALSA outputs as alsa-lib lists them (from an ~/.asoundrc in a home of the test's own), followed as
// they change.
class TestAudioDeviceWatch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_home.ok()); }
    void cleanup() { QFile::remove(homeFile(QStringLiteral(".asoundrc"))); }

    // Named as libmpv names them, described as the system describes them.
    void listsTheOutputs_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QString>("expected");
        QTest::newRow("described") << sink(QStringLiteral("desk"), QStringLiteral("Desk speakers"))
                                   << QStringLiteral("alsa/desk=Desk speakers");
        QTest::newRow("no description") << QStringLiteral("pcm.bare {\n type null\n hint { show on }\n}\n").toUtf8()
                                        << QStringLiteral("alsa/bare=bare");
        QTest::newRow("outside text kept as it is") << sink(QStringLiteral("odd"), QStringLiteral("<b>Çafé</b> & co"))
                                                    << QStringLiteral("alsa/odd=<b>Çafé</b> & co");
    }

    void listsTheOutputs()
    {
        QFETCH(QByteArray, config);
        QFETCH(QString, expected);
        QVERIFY(writeConfig(config));
        const QStringList listed = described(AudioDeviceWatch::readAlsa());
        QVERIFY2(listed.contains(expected), qPrintable(listed.join(u',')));
        AudioDeviceWatch watch;
        QCOMPARE(described(watch.devices()), listed);
    }

    // A device that goes from the configuration leaves the list and comes back with it, whether
    // the file is replaced by a new one or made where there was none. (alsa-lib reads a file again
    // when it is another file or its time in whole seconds changed: two writes in place within a
    // second are one to it.)
    void followsTheConfiguration_data()
    {
        QTest::addColumn<bool>("existsAtStart");
        QTest::newRow("replaced") << true;
        QTest::newRow("made later") << false;
    }

    void followsTheConfiguration()
    {
        QFETCH(bool, existsAtStart);
        const QByteArray desk = sink(QStringLiteral("desk"), QStringLiteral("Desk speakers"));
        const QByteArray usb = sink(QStringLiteral("usb"), QStringLiteral("USB headset"));
        if (existsAtStart)
            QVERIFY(writeConfig(desk));
        AudioDeviceWatch watch;
        QCOMPARE(described(watch.devices()).contains(QStringLiteral("alsa/usb=USB headset")), false);
        QSignalSpy changed(&watch, &AudioDeviceWatch::devicesChanged);

        QVERIFY(writeConfig(desk + usb));
        QVERIFY(changed.wait(5000));
        QVERIFY2(described(watch.devices()).contains(QStringLiteral("alsa/usb=USB headset")),
            qPrintable(described(watch.devices()).join(u',')));
        QCOMPARE(described(watch.devices()), described(AudioDeviceWatch::readAlsa()));

        // Still followed after the change (a replaced file leaves the watch).
        QVERIFY(writeConfig(desk));
        QVERIFY(changed.wait(5000));
        QVERIFY(!described(watch.devices()).contains(QStringLiteral("alsa/usb=USB headset")));
        QVERIFY(described(watch.devices()).contains(QStringLiteral("alsa/desk=Desk speakers")));
    }

private:
    PrivateHome m_home;
};

QTEST_GUILESS_MAIN(TestAudioDeviceWatch)
#include "tst_audio_device_watch.moc"
