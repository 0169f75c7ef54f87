/*
 * Exercises country-name normalisation, locale reduction and the preferred-country lists through
 * the static functions of CountryNames. Qt Test runs a slot once for each row its matching _data
 * slot adds, so the column names declared there must equal the QFETCH variable names. The slots
 * share no state of their own, but normalize() is deliberately called again on the same value,
 * because an answer may come from its memo. The class lives in a .cpp file, so the moc output has
 * to be included after it.
 */
#include "models/catalog/country_names.h"

#include <QTest>

class TestCountryNames : public QObject {
    Q_OBJECT

private slots:
    void normalize_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected"); // "<absent>" for absent
        // Surrounding blanks are dropped before the lookup, and "uk" leads to the same name as the
        // ISO code "GB".
        QTest::newRow("uk with spaces") << "  uk  "
                                        << "United Kingdom";
        QTest::newRow("GB") << "GB"
                            << "United Kingdom";
        QTest::newRow("it") << "it"
                            << "Italia";
        QTest::newRow("It") << "It"
                            << "Italia";
        QTest::newRow("IT") << "IT"
                            << "Italia";
        QTest::newRow("mx") << "mx" << QString::fromUtf8("México");
        QTest::newRow("jp") << "jp" << QString::fromUtf8("日本");
        QTest::newRow("ae") << "Ae" << QString::fromUtf8("الإمارات العربية المتحدة");
        // These three rows differ only in letter case, including the letter after the apostrophe,
        // and must all reach one entry.
        QTest::newRow("stati uniti d'america") << "stati uniti d'america"
                                               << "United States";
        QTest::newRow("STATI UNITI D'AMERICA") << "STATI UNITI D'AMERICA"
                                               << "United States";
        QTest::newRow("Stati Uniti D'America") << "Stati Uniti D'America"
                                               << "United States";
        QTest::newRow("usa") << "USA"
                             << "United States";
        // Matching has to fold case beyond ASCII: Ñ and ñ must compare equal for this row to pass.
        QTest::newRow("ESPAÑA in capitals") << QString::fromUtf8("ESPAÑA") << QString::fromUtf8("España");
        QTest::newRow("Espana") << "Espana" << QString::fromUtf8("España");
        QTest::newRow("germania") << " Germania"
                                  << "Deutschland";
        QTest::newRow("svizzera") << "SVIZZERA"
                                  << "Schweiz";
        QTest::newRow("england") << "England"
                                 << "United Kingdom";
        QTest::newRow("ita") << "ita"
                             << "Italia";
        // An unknown name is not rejected: it comes back trimmed and otherwise untouched.
        QTest::newRow("name in neither table") << "  Lithuania "
                                               << "Lithuania";
        // Folding case is for lookup only, so an unmatched name must not come back lower- or
        // upper-cased.
        QTest::newRow("case kept") << "costa RICA"
                                   << "costa RICA";
        QTest::newRow("local name not an alias") << QString::fromUtf8("Россия") << QString::fromUtf8("Россия");
        // Blanks trim down to nothing, which counts as no country, just like the empty string
        // below.
        QTest::newRow("spaces only") << "   "
                                     << "<absent>";
        QTest::newRow("empty") << ""
                               << "<absent>";
        // The input is one character that becomes two when upper-cased, and the result "FI" is
        // then taken as a country code. Testing for a two-letter code before upper-casing would
        // miss it.
        QTest::newRow("ligature upper-cases to FI") << QString::fromUtf8("\xef\xac\x81") << "Suomi";
    }
    void normalize()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        const std::optional<QString> result = CountryNames::normalize(value);
        // The column holds plain strings, so this marker stands for an empty optional.
        if (expected == u"<absent>") {
            QVERIFY(!result);
        } else {
            // QVERIFY returns from the slot on failure, so the dereference below never sees an
            // empty optional.
            QVERIFY(result);
            QCOMPARE(*result, expected);
        }
        // The memo gives the same answer a second time.
        QCOMPARE(CountryNames::normalize(value), result);
        // The string-view overload must agree with the QString one.
        QCOMPARE(CountryNames::normalize(QStringView(value)), result);
    }

    void normalizeAbsent() { QVERIFY(!CountryNames::normalize(std::optional<QString>())); }

    void normalizeLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("it") << "it"
                            << "it";
        QTest::newRow("en-US") << "en-US"
                               << "en";
        // Blanks, upper case and an underscore separator are all accepted: " EN_gb " reduces to
        // "en".
        QTest::newRow("EN_gb") << " EN_gb "
                               << "en";
        QTest::newRow("French with region") << "fr-CA"
                                            << "fr";
        QTest::newRow("FR_BE") << "FR_BE"
                               << "fr";
        QTest::newRow("es-MX") << "es-MX"
                               << "es";
        // A language without its own list falls back to Italian, as do empty and one-letter input.
        QTest::newRow("pt") << "pt"
                            << "it";
        QTest::newRow("de") << "de"
                            << "it";
        QTest::newRow("empty") << ""
                               << "it";
        QTest::newRow("one letter") << "e"
                                    << "it";
    }
    void normalizeLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        QCOMPARE(CountryNames::normalizeLocale(locale), expected);
    }

    void preferred()
    {
        // List comparison respects order, so IT has to come first here.
        QCOMPARE(CountryNames::preferredIso(u"it"),
            QStringList({QStringLiteral("IT"), QStringLiteral("SM"), QStringLiteral("VA")}));
        QCOMPARE(CountryNames::preferredIso(u"pt-BR"), CountryNames::preferredIso(u"it"));
        QCOMPARE(CountryNames::preferredIso(u"fr-CA").size(), 6);
        QCOMPARE(CountryNames::preferredIso(u"en").size(), 7);
        QCOMPARE(CountryNames::preferredIso(u"es").size(), 9);
        // The set holds lower-cased local names rather than codes, so a caller must lower-case a
        // normalised name before looking it up.
        QCOMPARE(CountryNames::preferredCountries(u"it"),
            QSet<QString>(
                {QStringLiteral("italia"), QStringLiteral("san marino"), QString::fromUtf8("città del vaticano")}));
        // The region does not narrow the set: "FR-be" still contains France and has as many
        // entries as the list for "fr-CA".
        const QSet<QString> fr = CountryNames::preferredCountries(u"FR-be");
        QVERIFY(fr.contains(QStringLiteral("france")));
        QVERIFY(fr.contains(QString::fromUtf8("belgië")));
        QVERIFY(fr.contains(QString::fromUtf8("lëtzebuerg")));
        QCOMPARE(fr.size(), 6);
    }
};

QTEST_GUILESS_MAIN(TestCountryNames)
#include "tst_country_names.moc"
