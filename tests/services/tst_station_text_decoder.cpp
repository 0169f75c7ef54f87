/*
 * Encodes known titles as a station would send them and checks that the decoder gets the text back
 * from the bytes and a station key alone. Decoding has a side effect that most tests here turn on:
 * a telling title makes the decoder remember an encoding for that key, which later decodes of the
 * same key use. That memory is read through remembered and leaves or enters the decoder as
 * "key=encoding" strings through toStored and restore. The order of decode calls on one decoder
 * therefore matters.
 */
#include "services/streams/station_text_decoder.h"

#include <QStringEncoder>
#include <QtTest>

namespace {

// Encodings such as windows-1251 are not among Qt's built-in converters; looking them up by name
// takes a Qt built with ICU.
QByteArray encoded(const char* encoding, const QString& text)
{
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

} // namespace

class TestStationTextDecoder : public QObject {
    Q_OBJECT
private slots:
    // Real-looking titles as stations send them, short ones too; each must read back as written.
    void decodesTitlesInTheirEncoding_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("title");
        const struct {
            const char* encoding;
            const char* title;
        } rows[] = {
            {"UTF-8", "Café del Mar - Señorita"},
            {"UTF-8", "Кино - Группа крови"},
            {"UTF-8", "Łąki Łan - Łąkołak"},
            {"UTF-8", "Plain ASCII - Title"},
            {"windows-1252", "Café del Mar - Señorita"},
            {"windows-1252", "Café"},
            {"windows-1252", "Über"},
            {"windows-1252", "Niña"},
            {"windows-1252", "Björk – Jóga"},
            {"windows-1252", "Andrè - Così è"},
            {"windows-1252", "Mø - Lean On"},
            {"windows-1252", "Caetano Veloso - Coração Vagabundo"},
            {"windows-1252", "Laura Pausini - La solitudine (Più bella)"},
            {"windows-1252", "Héroes del Silencio - Entre dos tierras “En directo”"},
            {"ISO-8859-1", "Mylène Farmer - Désenchantée"},
            {"ISO-8859-1", "Håkan Hellström - Känn ingen sorg"},
            {"windows-1251", "Кино - Группа крови"},
            {"windows-1251", "ДДТ"},
            {"windows-1251", "Сплин"},
            {"windows-1251", "Океан Ельзи - Обійми"},
            {"windows-1251", "Queen - Богемская рапсодия"},
            {"windows-1251", "Валерий Меладзе - Самба белого мотылька"},
            {"KOI8-R", "Земфира - Хочешь?"},
            {"KOI8-R", "Любэ - Конь"},
            {"ISO-8859-2", "Czesław Niemen - Dziwny jest ten świat"},
            {"ISO-8859-2", "Dżem - Wehikuł czasu"},
            {"ISO-8859-2", "Łąki Łan - Łąkołak"},
            {"ISO-8859-2", "Żywiołak"},
            {"ISO-8859-2", "Kryštof - Ty a já"},
            {"ISO-8859-2", "Hana Zagorová - Málo mě znáš"},
            {"ISO-8859-2", "Maryla Rodowicz - Małgośka"},
        };
        for (const auto& row : rows) {
            const QString title = QString::fromUtf8(row.title);
            // The same title occurs under several encodings, so the encoding is part of the row's
            // name to keep the rows apart in the results.
            QTest::addRow("%s %s", row.encoding, row.title) << encoded(row.encoding, title) << title;
        }
    }
    void decodesTitlesInTheirEncoding()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, title);
        // A new decoder for each row, so that nothing learnt from one title helps with the next;
        // the bytes alone must decide.
        StationTextDecoder decoder;
        const QString text = decoder.decode(QStringLiteral("7"), raw);
        QCOMPARE(text, title);
        QVERIFY(!text.contains(QChar::ReplacementCharacter));
    }

    void keepsValidUtf8AndLearnsNothingFromIt()
    {
        StationTextDecoder decoder;
        // Starts as true so that the check below fails unless decode itself writes false.
        bool learnt = true;
        // Valid UTF-8 that a single-byte reading would also take ("Ã©" is "é" in UTF-8).
        const QByteArray raw = QStringLiteral("Beyoncé").toUtf8();
        QCOMPARE(decoder.decode(QStringLiteral("1"), raw, &learnt), QStringLiteral("Beyoncé"));
        QVERIFY(!learnt);
        QVERIFY(decoder.remembered(QStringLiteral("1")).isEmpty());
        // In windows-1251 this word is the bytes CA E8 ED EE. CA would open a two-byte UTF-8
        // sequence, but E8 cannot continue it, so the text is not UTF-8 and the station's encoding
        // is learnt.
        decoder.decode(QStringLiteral("1"), encoded("windows-1251", QStringLiteral("Кино")), &learnt);
        QVERIFY(learnt);
        // ASCII bytes read the same in all the encodings used here, so they prove nothing; what
        // was learnt before must stay.
        decoder.decode(QStringLiteral("1"), "ASCII only", &learnt);
        QVERIFY(!learnt);
        QCOMPARE(decoder.remembered(QStringLiteral("1")), QByteArray("windows-1251"));
        // A title of no known station is read but teaches nothing.
        QCOMPARE(decoder.decode(QString(), encoded("windows-1251", QStringLiteral("Кино")), &learnt),
            QStringLiteral("Кино"));
        QVERIFY(!learnt);
        // One entry in all: the decode with an empty key left no trace.
        QCOMPARE(decoder.toStored(), QStringList{QStringLiteral("1=windows-1251")});
    }

    // What a station's longer titles taught decides its short, ambiguous ones.
    void remembersEachStationsEncoding_data()
    {
        QTest::addColumn<QByteArray>("teaching");
        QTest::addColumn<QByteArray>("shortRaw");
        QTest::addColumn<QString>("shortTitle");
        // What detection alone makes of the short title. Empty means that this reading is not
        // checked for the row.
        QTest::addColumn<QString>("withoutMemory");
        // The byte C8 is Č in ISO-8859-2 and È in ISO-8859-1, so by itself it does not tell which
        // was meant.
        QTest::newRow("latin-2 letters that are accented latin-1 ones")
            << encoded("ISO-8859-2", QStringLiteral("Czesław Niemen - Dziwny jest ten świat"))
            << encoded("ISO-8859-2", QStringLiteral("Čechomor - Mezi horami"))
            << QStringLiteral("Čechomor - Mezi horami") << QString();
        QTest::newRow("cyrillic word in a mostly latin title")
            << encoded("windows-1251", QStringLiteral("Кино - Группа крови"))
            << encoded("windows-1251", QStringLiteral("DJ Smash - Moscow (ремикс)"))
            << QStringLiteral("DJ Smash - Moscow (ремикс)") << QString();
        // One byte, EA, decides: ę in ISO-8859-2 but ê in windows-1252. Without memory the second
        // reading wins.
        QTest::newRow("polish ę") << encoded("ISO-8859-2", QStringLiteral("Dżem - Wehikuł czasu"))
                                  << encoded("ISO-8859-2", QStringLiteral("Maanam - Kocham cię"))
                                  << QStringLiteral("Maanam - Kocham cię") << QStringLiteral("Maanam - Kocham ciê");
    }
    void remembersEachStationsEncoding()
    {
        QFETCH(QByteArray, teaching);
        QFETCH(QByteArray, shortRaw);
        QFETCH(QString, shortTitle);
        QFETCH(QString, withoutMemory);
        StationTextDecoder decoder;
        bool learnt = false;
        // The teaching title has to come first under the same key. The key is text, and a negative
        // number serves as well as any.
        decoder.decode(QStringLiteral("-3"), teaching, &learnt);
        QVERIFY(learnt);
        QCOMPARE(decoder.decode(QStringLiteral("-3"), shortRaw), shortTitle);
        // Another station has learnt nothing: where detection alone misreads the title, it still does.
        if (!withoutMemory.isEmpty())
            QCOMPARE(decoder.decode(QStringLiteral("12"), shortRaw), withoutMemory);

        // The memory survives its way through the preferences.
        StationTextDecoder restored;
        // The second decoder has seen no title, so a right reading below can come from the stored
        // strings alone.
        restored.restore(decoder.toStored());
        QCOMPARE(restored.decode(QStringLiteral("-3"), shortRaw), shortTitle);
    }

    void restoreDropsWhatItCannotUse()
    {
        StationTextDecoder decoder;
        // Three of the five are dropped: an encoding the decoder does not take, an empty key, and
        // a string with no equals sign. The usable ones keep their order.
        decoder.restore({QStringLiteral("5=windows-1251"), QStringLiteral("6=shift_jis"), QStringLiteral("=koi8-r"),
            QStringLiteral("no encoding"), QStringLiteral("7=iso-8859-2")});
        QCOMPARE(decoder.toStored(), QStringList({QStringLiteral("5=windows-1251"), QStringLiteral("7=iso-8859-2")}));
    }

    void memoryIsBounded()
    {
        StationTextDecoder decoder;
        const QByteArray raw = encoded("windows-1251", QStringLiteral("Кино"));
        // The bound is inclusive, so one station more than the limit is taught and the first one,
        // "0", has to make room.
        for (int i = 0; i <= StationTextDecoder::memoryLimit; ++i)
            decoder.decode(QString::number(i), raw);
        const QStringList stored = decoder.toStored();
        QCOMPARE(stored.size(), StationTextDecoder::memoryLimit);
        // Entries are stored in the order they were learnt, so after "0" is dropped "1" leads.
        QCOMPARE(stored.constFirst(), QStringLiteral("1=windows-1251"));
        QVERIFY(decoder.remembered(QStringLiteral("0")).isEmpty());
    }

    void undefinedBytesNeverShowAsReplacement()
    {
        StationTextDecoder decoder;
        // 0x81 and 0x8d are undefined in Windows-1252, 0x98 in Windows-1251.
        const QString text = decoder.decode(QStringLiteral("9"), QByteArray("Caf\xe9 \x81\x8d\x98 Mar"));
        QVERIFY(!text.contains(QChar::ReplacementCharacter));
        QVERIFY(text.startsWith(QStringLiteral("Café")));
    }
};

QTEST_GUILESS_MAIN(TestStationTextDecoder)
#include "tst_station_text_decoder.moc"
