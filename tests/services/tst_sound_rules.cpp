/*
 * Checks the sound code that turns plain values into other plain values, so no player or audio
 * device is needed. A function ending in _data fills the rows that the test of the same name
 * fetches. The parts meet in the meter: the filter chain ends with an astats filter, and the
 * output level is read from JSON carrying figures under that filter's names. Device lists are
 * checked as JSON parsed, then merged with fresh ALSA names, then searched for the device to play
 * on.
 */
#include "screens/sound/sound_rules.h"
#include "services/sound/audio_device_list.h"
#include "services/sound/audio_filter_chain.h"
#include "services/sound/equalizer_presets.h"
#include "services/sound/output_level.h"

#include <QtTest>

// The sound's fixed rules: the filter chain's text, the device list libmpv reports, the stored curve.
class TestSoundRules : public QObject {
    Q_OBJECT
private slots:
    void filterChain_data()
    {
        QTest::addColumn<bool>("leveling");
        QTest::addColumn<QVariantList>("gains");
        QTest::addColumn<int>("bands");
        QTest::addColumn<bool>("leveller");
        // Parentheses matter: this is ten zeros, while braces would make a list of the two values
        // 10 and 0.0.
        const QVariantList flat(10, 0.0);
        QTest::newRow("nothing to do") << false << flat << 0 << false;
        QTest::newRow("leveller alone") << true << flat << 0 << true;
        // A single gain off zero, even in the last place, brings in the filters of all ten bands,
        // the nine at zero included.
        QTest::newRow("one band moved: all ten") << false << QVariantList{0, 0, 0, 0, 0, 0, 0, 0, 0, -3} << 10 << false;
        QTest::newRow("both") << true << QVariantList{1, 0, 0, 0, 0, 0, 0, 0, 0, 0} << 10 << true;
    }

    void filterChain()
    {
        QFETCH(bool, leveling);
        QFETCH(QVariantList, gains);
        QFETCH(int, bands);
        QFETCH(bool, leveller);
        // The result of fromList is dereferenced unchecked, so a new row must hold a list of gains
        // that it accepts.
        const QString chain = AudioFilterChain::filters({leveling, *EqualizerCurve::fromList(gains)});
        // Splitting an empty string gives one empty item, which would count as a filter; hence the
        // separate case. The count also relies on no filter having a comma among its own options.
        const QStringList filters = chain.isEmpty() ? QStringList() : chain.split(u',');
        QCOMPARE(filters.size(), bands + (leveller ? 1 : 0));
        // The leading colon ties the match to the end of a label such as @vellora-eq31, so the
        // text inside the labels is not counted.
        QCOMPARE(chain.count(QStringLiteral(":equalizer=")), bands);
        // The leveller comes last, so that it also holds a boosted band under its peak.
        if (leveller)
            QVERIFY(filters.last().startsWith(QStringLiteral("@vellora-level:dynaudnorm=")));
        // The bands start from the lowest, 31 Hz, and stand ahead of the leveller.
        if (bands)
            QVERIFY(filters.first().startsWith(QStringLiteral("@vellora-eq31:equalizer=f=31:")));
    }

    // The meter ends the chain, after the leveller, so that it measures what is heard.
    void meterEndsTheChain_data()
    {
        QTest::addColumn<bool>("leveling");
        QTest::addColumn<QVariantList>("gains");
        QTest::addColumn<int>("filters");
        QTest::newRow("alone") << false << QVariantList(10, 0.0) << 1;
        QTest::newRow("after the leveller") << true << QVariantList(10, 0.0) << 2;
        // Ten bands, the leveller and the meter make 12.
        QTest::newRow("after all") << true << QVariantList{0, 0, 0, 0, 0, 0, 0, 0, 0, 2} << 12;
    }

    void meterEndsTheChain()
    {
        QFETCH(bool, leveling);
        QFETCH(QVariantList, gains);
        QFETCH(int, filters);
        // The third value turns the meter on; filterChain leaves it out and expects no filter for
        // it. With the meter there is at least one filter, so the empty chain needs no case here.
        const QStringList chain
            = AudioFilterChain::filters({leveling, *EqualizerCurve::fromList(gains), true}).split(u',');
        QCOMPARE(chain.size(), filters);
        // The whole text is compared because the figures come from it: RMS_level and Peak_level
        // name the keys that outputLevel reads. They are joined by a plus sign, which keeps the
        // split at commas valid.
        QCOMPARE(chain.last(),
            QStringLiteral("@vellora-meter:astats=metadata=1:reset=1:measure_perchannel=none:"
                           "measure_overall=RMS_level+Peak_level"));
    }

    void outputLevel_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("read");
        QTest::addColumn<double>("level");
        // The figures are JSON strings, since JSON has no number for -inf or nan. The peak stays
        // at -1.0 throughout, so a reader that took it instead of the RMS would give the wrong
        // level.
        const auto figures = [](const char* rms) {
            return QStringLiteral(R"({"lavfi.astats.Overall.Peak_level":"-1.0","lavfi.astats.Overall.RMS_level":"%1"})")
                .arg(QLatin1String(rms));
        };
        // Minus infinity is a proper reading, the level of pure silence, and gives 0. The "nan"
        // row below is refused instead.
        QTest::newRow("digital silence") << figures("-inf") << true << 0.0;
        QTest::newRow("at the floor") << figures("-60") << true << 0.0;
        QTest::newRow("under the floor") << figures("-96.3") << true << 0.0;
        // The scale is linear in dB from -60 to -3: (-31.5 + 60) / 57 = 0.5. Values outside are
        // clamped, so -96.3 gives 0 and 0.0 gives 1.
        QTest::newRow("half way") << figures("-31.5") << true << 0.5;
        QTest::newRow("at the top") << figures("-3") << true << 1.0;
        QTest::newRow("over the top") << figures("0.0") << true << 1.0;
        QTest::newRow("not a number") << figures("nan") << false << 0.0;
        QTest::newRow("no RMS figure") << QStringLiteral(R"({"lavfi.astats.Overall.Peak_level":"-1"})") << false << 0.0;
        QTest::newRow("nothing measured yet") << QStringLiteral("{}") << false << 0.0;
        QTest::newRow("not JSON") << QStringLiteral("(unavailable)") << false << 0.0;
    }

    void outputLevel()
    {
        QFETCH(QString, json);
        QFETCH(bool, read);
        QFETCH(double, level);
        const std::optional<double> db = OutputLevel::rmsDb(json);
        QCOMPARE(db.has_value(), read);
        // Without a reading there is nothing to convert, and the level in that row is just a
        // filler.
        if (read)
            QCOMPARE(OutputLevel::fraction(*db), level);
    }

    void deviceList_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("as libmpv lists them")
            << R"([{"name":"auto","description":"Autoselect device"},{"name":"alsa/hw","description":"USB DAC"}])"
            << QStringList{QStringLiteral("auto=Autoselect device"), QStringLiteral("alsa/hw=USB DAC")};
        QTest::newRow("default listed later comes first")
            << R"([{"name":"pulse/a","description":"A"},{"name":"auto","description":"Autoselect device"}])"
            << QStringList{QStringLiteral("auto=Autoselect device"), QStringLiteral("pulse/a=A")};
        // The entry without a name goes. The first "a" has an empty description, so its name
        // stands in for it, and the second "a" is dropped although it has a description. As "auto"
        // was not listed, it is added at the front.
        QTest::newRow("nameless and repeated entries dropped")
            << R"([{"description":"x"},{"name":"a","description":""},{"name":"a","description":"again"}])"
            << QStringList{QStringLiteral("auto=auto"), QStringLiteral("a=a")};
        // Valid JSON of the wrong shape ends like unreadable text: the list still offers "auto",
        // so there is something to choose.
        QTest::newRow("not a list") << R"({"name":"a"})" << QStringList{QStringLiteral("auto=auto")};
        QTest::newRow("not JSON") << "(unavailable)" << QStringList{QStringLiteral("auto=auto")};
    }

    void deviceList()
    {
        QFETCH(QString, json);
        QFETCH(QStringList, names);
        QStringList got;
        // Joining name and description into one string lets a single comparison cover both, and
        // the order too.
        for (const AudioDevice& d : AudioDeviceList::parse(json))
            got.append(d.name + u'=' + d.description);
        QCOMPARE(got, names);
    }

    // The ALSA devices read now replace the ones libmpv read when its core was made; the others
    // (a sound server's) stay as libmpv lists them.
    void alsaDevicesReplaceTheEngines_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QStringList>("alsa");
        QTest::addColumn<QStringList>("names");
        const QString engine = QStringLiteral(
            R"([{"name":"auto","description":"Autoselect device"},{"name":"pulse/a","description":"A"},)"
            R"({"name":"alsa/usb","description":"USB"}])");
        // An empty fresh list means that no ALSA device is there now, so alsa/usb goes although
        // the engine still lists it.
        QTest::newRow("unplugged") << engine << QStringList{}
                                   << QStringList{QStringLiteral("auto"), QStringLiteral("pulse/a")};
        // The fresh ALSA names come after the engine's other devices, in the order they were read.
        QTest::newRow("plugged in since")
            << engine << QStringList{QStringLiteral("alsa/usb"), QStringLiteral("alsa/hdmi")}
            << QStringList{QStringLiteral("auto"), QStringLiteral("pulse/a"), QStringLiteral("alsa/usb"),
                   QStringLiteral("alsa/hdmi")};
        // Neither fresh name starts with alsa/, so both are ignored: pulse/b is not added and
        // "auto" is not doubled. The engine's alsa/usb still goes, as no fresh entry replaces it.
        QTest::newRow("only ALSA names taken")
            << engine << QStringList{QStringLiteral("pulse/b"), QStringLiteral("auto")}
            << QStringList{QStringLiteral("auto"), QStringLiteral("pulse/a")};
    }

    void alsaDevicesReplaceTheEngines()
    {
        QFETCH(QString, json);
        QFETCH(QStringList, alsa);
        QFETCH(QStringList, names);
        QList<AudioDevice> now;
        for (const QString& name : alsa)
            now.append({name, name});
        QStringList got;
        for (const AudioDevice& d : AudioDeviceList::withAlsa(AudioDeviceList::parse(json), now))
            got.append(d.name);
        QCOMPARE(got, names);
    }

    // What plays: the chosen device while it is offered and has not failed.
    void effectiveDevice_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("failed");
        QTest::addColumn<QString>("plays");
        QTest::newRow("offered") << QStringLiteral("alsa/usb") << QString() << QStringLiteral("alsa/usb");
        // The list offered in the test has no alsa/hdmi, so the choice falls back to "auto".
        QTest::newRow("gone") << QStringLiteral("alsa/hdmi") << QString() << QStringLiteral("auto");
        QTest::newRow("offered but failed")
            << QStringLiteral("alsa/usb") << QStringLiteral("alsa/usb") << QStringLiteral("auto");
        // A failure counts against the device that failed alone; the chosen one plays on.
        QTest::newRow("another one failed")
            << QStringLiteral("alsa/usb") << QStringLiteral("alsa/spdif") << QStringLiteral("alsa/usb");
    }

    void effectiveDevice()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, failed);
        QFETCH(QString, plays);
        const QList<AudioDevice> offered{{QStringLiteral("auto"), QStringLiteral("Default")},
            {QStringLiteral("alsa/usb"), QStringLiteral("USB")}, {QStringLiteral("alsa/spdif"), QStringLiteral("S")}};
        QCOMPARE(AudioDeviceList::effective(chosen, offered, failed), plays);
    }

    void storedCurve_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<bool>("read");
        QTest::newRow("ten numbers") << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "-1.5"} << true;
        QTest::newRow("nine") << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"} << false;
        QTest::newRow("a word") << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "x"} << false;
        QTest::newRow("not a number") << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "nan"} << false;
    }

    void storedCurve()
    {
        QFETCH(QStringList, stored);
        QFETCH(bool, read);
        const auto curve = EqualizerCurve::fromStored(stored);
        QCOMPARE(curve.has_value(), read);
        // The text must come back exactly as stored: "1" and not "1.0", with "-1.5" keeping its
        // fraction.
        if (curve)
            QCOMPARE(curve->toStored(), stored);
    }

    void presetNamesRoundTrip()
    {
        for (const QString& name : EqualizerPresets::names()) {
            // A name without a curve is skipped. For the others, two presets with the same curve
            // would fail here, since nameOf can give just one name for it.
            if (const auto curve = EqualizerPresets::curve(name))
                QCOMPARE(EqualizerPresets::nameOf(*curve), name);
        }
        // One gain changed from the default curve matches no preset, so the name falls back to
        // "custom", which must also be the last one listed.
        QCOMPARE(EqualizerPresets::nameOf(EqualizerCurve().withGain(2, 7)), QStringLiteral("custom"));
        QCOMPARE(EqualizerPresets::names().last(), QStringLiteral("custom"));
    }

    void labels_data()
    {
        QTest::addColumn<int>("hertz");
        QTest::addColumn<QString>("frequency");
        QTest::addColumn<double>("gain");
        QTest::addColumn<QString>("gainText");
        // A gain above zero gets a plus sign and zero gets none. Decimals show where there are
        // some: 3.0 becomes "+3 dB", -4.5 stays "-4.5 dB". From the rows here, 1000 Hz is already
        // written in kHz.
        QTest::newRow("low") << 31 << "31 Hz" << 3.0 << "+3 dB";
        QTest::newRow("kilo") << 1000 << "1 kHz" << 0.0 << "0 dB";
        QTest::newRow("top") << 16000 << "16 kHz" << -4.5 << "-4.5 dB";
    }

    void labels()
    {
        QFETCH(int, hertz);
        QFETCH(QString, frequency);
        QFETCH(double, gain);
        QFETCH(QString, gainText);
        QCOMPARE(SoundRules::frequencyLabel(hertz), frequency);
        QCOMPARE(SoundRules::gainLabel(gain), gainText);
    }
};

QTEST_GUILESS_MAIN(TestSoundRules)
#include "tst_sound_rules.moc"
