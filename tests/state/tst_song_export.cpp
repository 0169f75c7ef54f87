/*
 * Checks how lists of heard and saved songs are turned into text for export. The escaping of a
 * single CSV field is tried on its own, row by row, and then whole JSON and CSV files are written
 * to a temporary directory and read back. Both formats get the same two entries, so the two halves
 * of the read-back test can be compared with each other.
 */
#include "state/songs/song_export.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

class TestSongExport : public QObject {
    Q_OBJECT
private slots:
    void csvField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << "Caruso"
                               << "Caruso";
        QTest::newRow("comma") << "Earth, Wind & Fire"
                               << "\"Earth, Wind & Fire\"";
        QTest::newRow("quotes") << "Say \"Hi\""
                                << "\"Say \"\"Hi\"\"\"";
        QTest::newRow("line break") << "a\nb"
                                    << "\"a\nb\"";
        // Two rules meet here: the leading = gets an apostrophe in front, and the quotes inside
        // force quoting. The apostrophe lands inside the outer quotes, so the prefix has to be
        // added before the field is quoted.
        QTest::newRow("formula") << "=HYPERLINK(\"x\")"
                                 << "\"'=HYPERLINK(\"\"x\"\")\"";
        // The apostrophe alone does not bring quotes: with no comma, quote or line break the field
        // stays bare.
        QTest::newRow("plus") << "+39 radio"
                              << "'+39 radio";
        QTest::newRow("at") << "@home"
                            << "'@home";
        QTest::newRow("empty") << ""
                               << "";
    }
    void csvField()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QCOMPARE(SongExport::csvField(text), field);
    }

    void filesReadBack()
    {
        // The second entry has no " - ", so its artist must come out empty. Its time is 100000 ms
        // before the first, which is why 00:00:00 becomes 23:58:20 of the day before.
        const QList<SongEntry> heard{
            {2, QStringLiteral("Mina - Se telefonando"), 7, QStringLiteral("Radio, Due"), {}, 1767225600000},
            {1, QStringLiteral("Untitled"), 8, QStringLiteral("Nova"), {}, 1767225500000}};
        // The same song is in both lists, so the CSV needs its first column to tell the two rows
        // apart.
        const QList<SongEntry> saved{heard.first()};
        QTemporaryDir dir;
        const QString json = dir.filePath(QStringLiteral("songs.json"));
        QVERIFY(SongExport::write(json, SongExport::Format::Json, heard, saved));
        QFile jsonFile(json);
        QVERIFY(jsonFile.open(QIODevice::ReadOnly));
        const QJsonObject doc = QJsonDocument::fromJson(jsonFile.readAll()).object();
        QCOMPARE(doc.value(QStringLiteral("heard")).toArray().size(), 2);
        const QJsonObject first = doc.value(QStringLiteral("saved")).toArray().at(0).toObject();
        QCOMPARE(first.value(QStringLiteral("artist")).toString(), QStringLiteral("Mina"));
        QCOMPARE(first.value(QStringLiteral("song")).toString(), QStringLiteral("Se telefonando"));
        // toInteger gives 0 for a JSON string, so this passes only if the id is written as a
        // number.
        QCOMPARE(first.value(QStringLiteral("stationId")).toInteger(), 7);
        QCOMPARE(first.value(QStringLiteral("heardAt")).toString(), QStringLiteral("2026-01-01T00:00:00.000Z"));

        const QString csv = dir.filePath(QStringLiteral("songs.csv"));
        QVERIFY(SongExport::write(csv, SongExport::Format::Csv, heard, saved));
        QFile csvFile(csv);
        QVERIFY(csvFile.open(QIODevice::ReadOnly));
        // Splitting on \r\n also checks the line ends: with a bare \n all rows would come back as
        // one string. SkipEmptyParts drops the empty piece after a final line end.
        const QStringList lines
            = QString::fromUtf8(csvFile.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines,
            (QStringList{QStringLiteral("list,title,artist,song,stationId,stationName,heardAt"),
                QStringLiteral(
                    "heard,Mina - Se telefonando,Mina,Se telefonando,7,\"Radio, Due\",2026-01-01T00:00:00.000Z"),
                QStringLiteral("heard,Untitled,,Untitled,8,Nova,2025-12-31T23:58:20.000Z"),
                QStringLiteral(
                    "saved,Mina - Se telefonando,Mina,Se telefonando,7,\"Radio, Due\",2026-01-01T00:00:00.000Z")}));

        // The parent folder does not exist, and write has to report that with false.
        QVERIFY(!SongExport::write(
            dir.filePath(QStringLiteral("missing/folder/x.csv")), SongExport::Format::Csv, heard, saved));
        QCOMPARE(SongExport::formatNamed(QStringLiteral("xml")), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestSongExport)
#include "tst_song_export.moc"
