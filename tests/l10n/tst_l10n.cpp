/*
 * Checks the interface texts in Italian, English, French and Spanish at three levels: the table
 * parsed from JSON, the L10n lookups, and the QML bindings that read them through Texts. Some
 * tests use the bundled texts as they are, while the completeness rows hand an altered copy to
 * L10nTable::fromJson. The last test follows a change of language from the settings through
 * TextsSource into live views. Each function ending in _data fills rows for the slot of the same
 * name, which fetches them by column name and type, so the two must be changed together.
 */
#include "build_config.h"
#include "l10n/l10n.h"
#include "l10n/l10n_table.h"
#include "l10n/texts_source.h"
#include "services/api/api_client.h"
#include "services/prefs/sqlite_preference_store.h"
#include "state/app_state.h"
#include "support/qml_task_wait.h"
#include "support/test_profile.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <QCoroTask>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Reads the texts from the Qt resources. If the file cannot be opened the result is empty and
// parses to an object without keys, a case everyKeyInEveryLanguage rules out with its check on
// fileKeys.
QByteArray bundledJson()
{
    QFile file(u":/l10n/texts.json"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The bundled texts with one change made to the parsed document.
QByteArray editedJson(const std::function<void(QJsonObject&)>& edit)
{
    // The document is parsed afresh for each call, so one row's edit cannot show up in another
    // row.
    QJsonObject root = QJsonDocument::fromJson(bundledJson()).object();
    edit(root);
    return QJsonDocument(root).toJson();
}

// Sets `section.name.language` (or removes it, for a null value) in a parsed texts.json.
void setEntry(
    QJsonObject& root, const QString& section, const QString& name, const QString& language, const QJsonValue& value)
{
    // A QJsonObject taken out of its parent is a copy, so the row is written back to its section
    // and the section to the root; leave out either step and the root stays unchanged. A name that
    // does not exist yet starts as an empty object, which is how the homeTypo row adds a new key.
    QJsonObject rows = root[section].toObject();
    QJsonObject row = rows[name].toObject();
    if (value.isNull())
        row.remove(language);
    else
        row[language] = value;
    rows[name] = row;
    root[section] = rows;
}

// The order is part of the contract: the expected lists in edgeCases_data are read by the same
// position, and everyKeyInEveryLanguage compares it with the order of the table.
const QStringList kLanguages = {u"it"_s, u"en"_s, u"fr"_s, u"es"_s};

} // namespace

class TestL10n : public QObject {
    Q_OBJECT

private slots:
    void edgeCases_data();
    void edgeCases();
    void unsupportedCodesShowEnglishForEveryKey_data();
    void unsupportedCodesShowEnglishForEveryKey();
    void everyKeyInEveryLanguage();
    void messageTableHasEveryCode();
    void viewsAskForTextsThatExist();
    void completenessCheckNamesTheGap_data();
    void completenessCheckNamesTheGap();
    void choiceFallsBackToEnglishThenTheFirst();
    void frenchAndSpanishAreTypographic();
    void qmlBindingsFollowTheLocale();
    void textsFollowTheState();
};

// Each row calls one function of `L10n` for a language code. `args` holds the arguments; for
// "listenerMsg" an invalid QVariant is an absent status or detail.
void TestL10n::edgeCases_data()
{
    QTest::addColumn<QString>("locale");
    // Must be one of the names in the if chain of edgeCases; another name fails the row.
    QTest::addColumn<QString>("call");
    // A QVariantList, because the calls take different types and numbers of arguments. A row for
    // listenerMsg needs three entries, since edgeCases reads indexes 0 to 2 without checking the
    // length.
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("expected");
    // A default QVariant is invalid. That keeps "not given" apart from 0 and from an empty string,
    // which are valid values with rows of their own.
    const QVariant none;

    // Unsupported codes: the English text, but the Italian weekday.
    for (const QString& code : {u"de"_s, u"en-GB"_s, u"fr_FR"_s, u"es-ES"_s, u""_s}) {
        // The code is put in quotes so that the rows for the empty code still have a readable
        // name.
        const QByteArray tag = "\"" + code.toUtf8() + "\" ";
        QTest::newRow(tag + "key") << code << u"key"_s << QVariantList{u"signIn"_s} << u"Sign in"_s;
        QTest::newRow(tag + "radioCount") << code << u"radioCount"_s << QVariantList{2} << u"2 stations"_s;
        QTest::newRow(tag + "listenersCount") << code << u"listenersCount"_s << QVariantList{4} << u"4 listening"_s;
        QTest::newRow(tag + "chatComposeTo")
            << code << u"chatComposeTo"_s << QVariantList{u"Anna"_s} << u"Write on the console of Anna"_s;
        QTest::newRow(tag + "listenerMsg")
            << code << u"listenerMsg"_s << QVariantList{u"VL-A13"_s, none, none} << u"[VL-A13] Invalid credentials."_s;
        // Days count from Sunday as 0, so 3 is Wednesday: "Mer" in Italian, where the English list
        // would give "Wed".
        QTest::newRow(tag + "weekdayShort Wednesday") << code << u"weekdayShort"_s << QVariantList{3} << u"Mer"_s;
        QTest::newRow(tag + "weekdayShort Thursday") << code << u"weekdayShort"_s << QVariantList{4} << u"Gio"_s;
    }

    // radioCount: only exactly 1 is singular.
    const QStringList zero = {u"0 radio"_s, u"0 stations"_s, u"0 radios"_s, u"0 emisoras"_s};
    const QStringList one = {u"1 radio"_s, u"1 station"_s, u"1 radio"_s, u"1 emisora"_s};
    const QStringList two = {u"2 radio"_s, u"2 stations"_s, u"2 radios"_s, u"2 emisoras"_s};
    // The index picks the language and its expected text together: i = 3 joins "es" with "0
    // emisoras", "1 emisora" and "2 emisoras".
    for (int i = 0; i < kLanguages.size(); ++i) {
        const QByteArray lang = kLanguages[i].toUtf8();
        QTest::newRow(lang + " radioCount 0") << kLanguages[i] << u"radioCount"_s << QVariantList{0} << zero[i];
        QTest::newRow(lang + " radioCount 1") << kLanguages[i] << u"radioCount"_s << QVariantList{1} << one[i];
        QTest::newRow(lang + " radioCount 2") << kLanguages[i] << u"radioCount"_s << QVariantList{2} << two[i];
    }
    // The number is written without a thousands separator, even in English.
    QTest::newRow("en radioCount 1000") << u"en"_s << u"radioCount"_s << QVariantList{1000} << u"1000 stations"_s;

    // listenersCount: no singular form.
    QTest::newRow("en listenersCount 1") << u"en"_s << u"listenersCount"_s << QVariantList{1} << u"1 listening"_s;
    QTest::newRow("it listenersCount 1") << u"it"_s << u"listenersCount"_s << QVariantList{1} << u"1 in ascolto"_s;
    QTest::newRow("fr listenersCount 12") << u"fr"_s << u"listenersCount"_s << QVariantList{12} << u"12 à l’écoute"_s;
    QTest::newRow("es listenersCount 0") << u"es"_s << u"listenersCount"_s << QVariantList{0} << u"0 escuchando"_s;

    QTest::newRow("it chatComposeTo") << u"it"_s << u"chatComposeTo"_s << QVariantList{u"Radio Uno"_s}
                                      << u"Scrivi sulla console di Radio Uno"_s;
    QTest::newRow("fr chatComposeTo") << u"fr"_s << u"chatComposeTo"_s << QVariantList{u"Léa"_s}
                                      << u"Écrire sur la console de Léa"_s;
    QTest::newRow("es chatComposeTo") << u"es"_s << u"chatComposeTo"_s << QVariantList{u"Ana"_s}
                                      << u"Escribe en la consola de Ana"_s;

    // A file name with spaces, underscores, hyphens and a dot, which has to reach the end of the
    // message unaltered.
    const QString file = u"15-12-2026_00-10-00_Primo brano.mp3"_s;
    QTest::newRow("it recordingNewFile") << u"it"_s << u"recordingNewFile"_s << QVariantList{file}
                                         << u"Nuovo titolo in onda, nuovo file: "_s + file;
    QTest::newRow("en recordingNewFile") << u"en"_s << u"recordingNewFile"_s << QVariantList{file}
                                         << u"New title on air, new file: "_s + file;
    QTest::newRow("fr recordingSplitFailed")
        << u"fr"_s << u"recordingSplitFailed"_s << QVariantList{file}
        << u"Impossible de créer un nouveau fichier pour le titre : l’enregistrement continue dans "_s + file;
    QTest::newRow("es recordingSplitFailed")
        << u"es"_s << u"recordingSplitFailed"_s << QVariantList{file}
        << u"No se pudo crear un archivo nuevo para el título: la grabación continúa en "_s + file;

    // weekdayShort: 0 = Sunday; outside 0..6 is Sunday.
    const QStringList sunday = {u"Dom"_s, u"Sun"_s, u"Dim"_s, u"Dom"_s};
    for (int i = 0; i < kLanguages.size(); ++i) {
        const QByteArray lang = kLanguages[i].toUtf8();
        // The values tell a fixed fallback from counting round the week: modulo 7, 100 would be
        // day 2, a Tuesday, and -1 would be a Saturday. Only 7 would give Sunday both ways.
        for (int day : {0, 7, -1, 100})
            QTest::newRow(lang + " weekdayShort " + QByteArray::number(day))
                << kLanguages[i] << u"weekdayShort"_s << QVariantList{day} << sunday[i];
    }
    // 6 is the last day in range and must not fall back to Sunday.
    QTest::newRow("en weekdayShort 6") << u"en"_s << u"weekdayShort"_s << QVariantList{6} << u"Sat"_s;
    QTest::newRow("es weekdayShort 3") << u"es"_s << u"weekdayShort"_s << QVariantList{3} << u"Mié"_s;
    QTest::newRow("fr weekdayShort 4") << u"fr"_s << u"weekdayShort"_s << QVariantList{4} << u"Jeu"_s;

    // listenerMsg: the status part of "VL-A05" and "VL-C04".
    QTest::newRow("it VL-A05 502") << u"it"_s << u"listenerMsg"_s << QVariantList{u"VL-A05"_s, 502, none}
                                   << u"[VL-A05] Risposta non valida dal server (HTTP 502)."_s;
    // Together with the rows for -1 and 1 this fixes the limit: 0 and -1 leave out the whole part
    // with its parentheses, while 1 is shown as "(HTTP 1)".
    QTest::newRow("it VL-A05 0") << u"it"_s << u"listenerMsg"_s << QVariantList{u"VL-A05"_s, 0, none}
                                 << u"[VL-A05] Risposta non valida dal server."_s;
    QTest::newRow("it VL-A05 absent") << u"it"_s << u"listenerMsg"_s << QVariantList{u"VL-A05"_s, none, none}
                                      << u"[VL-A05] Risposta non valida dal server."_s;
    QTest::newRow("it VL-A05 -1") << u"it"_s << u"listenerMsg"_s << QVariantList{u"VL-A05"_s, -1, none}
                                  << u"[VL-A05] Risposta non valida dal server."_s;
    QTest::newRow("en VL-C04 503") << u"en"_s << u"listenerMsg"_s << QVariantList{u"VL-C04"_s, 503, none}
                                   << u"[VL-C04] Message not sent (HTTP 503)."_s;
    QTest::newRow("es VL-C04 1") << u"es"_s << u"listenerMsg"_s << QVariantList{u"VL-C04"_s, 1, none}
                                 << u"[VL-C04] Mensaje no enviado (HTTP 1)."_s;
    QTest::newRow("fr VL-C04 absent") << u"fr"_s << u"listenerMsg"_s << QVariantList{u"VL-C04"_s, none, none}
                                      << u"[VL-C04] Message non envoyé."_s;
    // The text of this code shows no status, so a status passed with it leaves no trace.
    QTest::newRow("en VL-A13 with a status")
        << u"en"_s << u"listenerMsg"_s << QVariantList{u"VL-A13"_s, 401, none} << u"[VL-A13] Invalid credentials."_s;

    QTest::newRow("en VL-A13") << u"en"_s << u"listenerMsg"_s << QVariantList{u"VL-A13"_s, none, none}
                               << u"[VL-A13] Invalid credentials."_s;
    QTest::newRow("fr VL-A13") << u"fr"_s << u"listenerMsg"_s << QVariantList{u"VL-A13"_s, none, none}
                               << u"[VL-A13] Identifiants non valides."_s;

    // The sender address is the build setting.
    const QString sender = QString::fromUtf8(BuildConfig::noReplySender);
    // The address sits in the middle of the sentence, so the expected text is put together from
    // the part before it, the build setting and the part after it.
    QTest::newRow("en VL-A11") << u"en"_s << u"listenerMsg"_s << QVariantList{u"VL-A11"_s, none, none}
                               << u"[VL-A11] Confirm your email before signing in. Check your inbox (and spam). "
                                  u"Open the mail from "_s
            + sender + u" or request a new link on the website."_s;
    QTest::newRow("it VL-A11") << u"it"_s << u"listenerMsg"_s << QVariantList{u"VL-A11"_s, none, none}
                               << u"[VL-A11] Conferma l’email prima di accedere. Controlla la casella (anche lo "
                                  u"spam). Apri la mail da "_s
            + sender + u" oppure richiedi un nuovo link sul sito."_s;

    // The detail line: trimmed, in parentheses, unless empty or already in the chosen text.
    QTest::newRow("en VL-A07 padded detail")
        << u"en"_s << u"listenerMsg"_s << QVariantList{u"VL-A07"_s, 403, u"  \tquota exceeded \n"_s}
        << u"[VL-A07] The server rejected the account operation.\n(quota exceeded)"_s;
    QTest::newRow("it VL-A07 padded detail")
        << u"it"_s << u"listenerMsg"_s << QVariantList{u"VL-A07"_s, none, u" quota "_s}
        << u"[VL-A07] Il server ha rifiutato l’operazione account.\n(quota)"_s;
    QTest::newRow("en VL-A07 blank detail") << u"en"_s << u"listenerMsg"_s << QVariantList{u"VL-A07"_s, none, u" \n "_s}
                                            << u"[VL-A07] The server rejected the account operation."_s;
    // Unlike none, the empty string is a valid QVariant and reaches listenerMsg as a detail that
    // is present but empty. The result must be the same as without one.
    QTest::newRow("en VL-A07 empty detail") << u"en"_s << u"listenerMsg"_s << QVariantList{u"VL-A07"_s, none, u""_s}
                                            << u"[VL-A07] The server rejected the account operation."_s;
    // Shows that trimming comes before the search. With its trailing space the detail would not be
    // found, because a full stop follows "credentials" in the text.
    QTest::newRow("en detail already in the text")
        << u"en"_s << u"listenerMsg"_s << QVariantList{u"VL-A13"_s, none, u" Invalid credentials "_s}
        << u"[VL-A13] Invalid credentials."_s;
    // A detail from the middle of the sentence counts as already said; it need not be the whole
    // text.
    QTest::newRow("en detail part of the text")
        << u"en"_s << u"listenerMsg"_s << QVariantList{u"VL-A07"_s, none, u"account operation"_s}
        << u"[VL-A07] The server rejected the account operation."_s;
    // The search runs on the finished text: "HTTP 502" can be found there only once the status has
    // been filled in.
    QTest::newRow("it status already in the text")
        << u"it"_s << u"listenerMsg"_s << QVariantList{u"VL-A05"_s, 502, u"HTTP 502"_s}
        << u"[VL-A05] Risposta non valida dal server (HTTP 502)."_s;
    // The English sentence says the same as the Italian one, but the search compares characters
    // and not meaning, so the detail is added.
    QTest::newRow("en detail in the English text, not the Italian one")
        << u"it"_s << u"listenerMsg"_s << QVariantList{u"VL-A13"_s, none, u"Invalid credentials"_s}
        << u"[VL-A13] Credenziali non valide.\n(Invalid credentials)"_s;

    // Unknown codes keep their code and take the text of "VL-A04".
    QTest::newRow("en unknown code") << u"en"_s << u"listenerMsg"_s << QVariantList{u"VL-Z99"_s, none, none}
                                     << u"[VL-Z99] Account operation failed."_s;
    // VL-A08 looks like a real code but falls in the gap between VL-A07 and VL-A10. The status 500
    // does not show, as the text used instead has no place for it.
    QTest::newRow("it unknown code") << u"it"_s << u"listenerMsg"_s << QVariantList{u"VL-A08"_s, 500, none}
                                     << u"[VL-A08] Operazione account non riuscita."_s;
    // The code is not checked for its form: "oops" goes into the brackets as given. The detail
    // rule applies to the replacement text as well.
    QTest::newRow("es unknown code with detail")
        << u"es"_s << u"listenerMsg"_s << QVariantList{u"oops"_s, none, u"boom"_s}
        << u"[oops] La operación de cuenta falló.\n(boom)"_s;
    QTest::newRow("fr empty code") << u"fr"_s << u"listenerMsg"_s << QVariantList{u""_s, none, none}
                                   << u"[] Opération compte échouée."_s;

    // French and Spanish texts that are fixed by the product's wording.
    QTest::newRow("fr signUp") << u"fr"_s << u"key"_s << QVariantList{u"signUp"_s} << u"Créer un compte"_s;
    QTest::newRow("fr updateReady") << u"fr"_s << u"key"_s << QVariantList{u"updateReady"_s}
                                    << u"Mise à jour prête : redémarrer"_s;
    QTest::newRow("es stopRecording") << u"es"_s << u"key"_s << QVariantList{u"stopRecording"_s} << u"Parar"_s;
    // The Spanish text expected here is the English word, so a translated entry in the table would
    // fail this row.
    QTest::newRow("es search") << u"es"_s << u"key"_s << QVariantList{u"search"_s} << u"Search"_s;
    // The straight apostrophe is expected here; the typographic check further down covers French
    // and Spanish, not Italian.
    QTest::newRow("it recordingHint") << u"it"_s << u"key"_s << QVariantList{u"recordingHint"_s}
                                      << u"Registra lo stream dell'emittente in ascolto. I file vengono salvati "
                                         u"nella cartella RecordingFile."_s;
    QTest::newRow("en whoIsOnAir") << u"en"_s << u"key"_s << QVariantList{u"whoIsOnAir"_s} << u"Who’s on air"_s;
    // An unknown name comes back as its own text, so a view would show the name instead of
    // nothing. edgeCases also expects a warning for this row.
    QTest::newRow("unknown key name") << u"en"_s << u"key"_s << QVariantList{u"noSuchKey"_s} << u"noSuchKey"_s;
}

void TestL10n::edgeCases()
{
    QFETCH(QString, locale);
    QFETCH(QString, call);
    QFETCH(QVariantList, args);
    QFETCH(QString, expected);

    const L10n l10n(locale);
    QString actual;
    if (call == u"key") {
        // Must come before the call that logs. Qt Test fails a test whose announced message never
        // arrives, so this also checks that the warning is given.
        if (args[0].toString() == u"noSuchKey")
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"no text key"_s));
        actual = l10n.t(args[0].toString());
    } else if (call == u"radioCount") {
        actual = l10n.radioCount(args[0].toLongLong());
    } else if (call == u"listenersCount") {
        actual = l10n.listenersCount(args[0].toLongLong());
    } else if (call == u"chatComposeTo") {
        actual = l10n.chatComposeTo(args[0].toString());
    } else if (call == u"recordingNewFile") {
        actual = l10n.recordingNewFile(args[0].toString());
    } else if (call == u"recordingSplitFailed") {
        actual = l10n.recordingSplitFailed(args[0].toString());
    } else if (call == u"weekdayShort") {
        actual = l10n.weekdayShort(args[0].toInt());
    } else if (call == u"listenerMsg") {
        // toInt alone would turn an absent status into 0. Testing isValid first keeps the two
        // apart: none becomes nullopt, while 0 becomes an optional that holds 0.
        const std::optional<int> status = args[1].isValid() ? std::optional(args[1].toInt()) : std::nullopt;
        const std::optional<QString> detail = args[2].isValid() ? std::optional(args[2].toString()) : std::nullopt;
        actual = l10n.listenerMsg(args[0].toString(), status, detail);
    } else {
        // QFAIL returns from the function, so a mistyped name in the table is reported as such and
        // not as a wrong text.
        QFAIL("unknown call in the table");
    }
    QCOMPARE(actual, expected);
}

void TestL10n::unsupportedCodesShowEnglishForEveryKey_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("de") << u"de"_s;
    // A region is not cut off to find a supported language: "it-IT" shows English, not Italian.
    QTest::newRow("region") << u"it-IT"_s;
    QTest::newRow("empty") << u""_s;
    // The case of the code counts too: "FR" is not taken as "fr".
    QTest::newRow("upper case") << u"FR"_s;
}

void TestL10n::unsupportedCodesShowEnglishForEveryKey()
{
    QFETCH(QString, locale);
    const L10n unsupported(locale);
    const L10n english(u"en"_s);
    // The code is kept as it was given; the fallback concerns the texts and not the reported
    // locale.
    QCOMPARE(unsupported.locale(), locale);
    // The cast relies on the values of L10n::Key running from 0 to keyCount - 1 without a gap.
    for (int i = 0; i < L10n::keyCount; ++i) {
        const auto key = static_cast<L10n::Key>(i);
        QCOMPARE(unsupported.t(key), english.t(key));
    }
    QCOMPARE(unsupported.signIn(), u"Sign in"_s);
    // Weekdays are the exception to the English fallback: day 0 is the Italian "Dom" here, not
    // "Sun".
    QCOMPARE(unsupported.weekdayShort(0), u"Dom"_s);
}

void TestL10n::everyKeyInEveryLanguage()
{
    const L10nTable& table = L10nTable::bundled();
    // Asked first because its lines name each gap. The checks below compare the table with the
    // file and with the program's own list.
    QVERIFY2(table.problems().isEmpty(), qPrintable(table.problems().join(u'\n')));

    // The program's keys are those of the texts it ships with, each once.
    QStringList programKeys = L10n::keyNames();
    // Both lists are sorted, so the comparison is about content and not order. A JSON object
    // yields each key once, so a name listed twice by the program would make the lists differ.
    programKeys.sort();
    QStringList fileKeys = QJsonDocument::fromJson(bundledJson()).object().value(u"keys"_s).toObject().keys();
    fileKeys.sort();
    QVERIFY(!fileKeys.isEmpty());
    QCOMPARE(programKeys, fileKeys);
    QCOMPARE(L10n::keyNames().size(), L10n::keyCount);
    // The order counts here, since the position of a language is also the position of its text in
    // each row.
    QCOMPARE(table.languages, kLanguages);
    QCOMPARE(L10n::languages(), kLanguages);
    QCOMPARE(table.keyRows.size(), L10n::keyCount);
    for (int key = 0; key < L10n::keyCount; ++key) {
        for (int language = 0; language < kLanguages.size(); ++language) {
            // value() gives an empty text when a row is too short, so the check below fails with
            // the key's name and nothing is read out of range. The name is right because rows and
            // keyNames() share one order.
            const QString text = table.keyRows[key].value(language);
            QVERIFY2(!text.isEmpty(), qPrintable(L10n::keyNames()[key] + u" has no "_s + kLanguages[language]));
        }
    }
    // The accessors read the row of their own key.
    const L10n french(u"fr"_s);
    QCOMPARE(french.home(), u"Accueil"_s);
    QCOMPARE(french.emittersNav(), u"Émetteurs"_s);
    QCOMPARE(L10n(u"es"_s).signOut(), u"Salir"_s);
    QCOMPARE(L10n(u"it"_s).withHost(), u"con"_s);
    // Without a code, L10n starts in Italian.
    QCOMPARE(L10n().locale(), u"it"_s);
}

// Each text a view asks for by its whole name is in its part of the table: a key for Texts.t, a
// format for Texts.withName (a key asked for as a format shows nothing).
void TestL10n::viewsAskForTextsThatExist()
{
    const L10nTable& table = L10nTable::bundled();
    const QStringList keys = L10n::keyNames();
    // Matches a literal name closed by a comma or a parenthesis, as in Texts.t("home") or
    // Texts.withName("home", x). A name put together at run time, such as Texts.t("tab" + n), does
    // not match and is not checked here.
    const QRegularExpression asked(uR"re(Texts\.(t|withName)\(\s*"([A-Za-z0-9_]+)"\s*[,)])re"_s);
    // Mismatches are collected and reported at the end, so one run lists them all with their
    // files.
    QStringList wrong;
    int seen = 0;
    // Reads the QML sources from the folder that the build defines, subfolders included, so a new
    // view is covered without a change here.
    QDirIterator views(QStringLiteral(VELLORA_APP_SOURCE), {u"*.qml"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (views.hasNext()) {
        QFile view(views.next());
        QVERIFY(view.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(view.readAll());
        for (auto match = asked.globalMatch(text); match.hasNext();) {
            const QRegularExpressionMatch m = match.next();
            ++seen;
            const bool format = m.captured(1) == u"withName"_s;
            if (format ? !table.formats.contains(m.captured(2)) : !keys.contains(m.captured(2)))
                wrong.append(view.fileName() + u": "_s + m.captured(0));
        }
    }
    // Without this, a wrong folder or a pattern that no longer fits would find nothing and the
    // test would pass unnoticed.
    QVERIFY(seen > 0);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
}

void TestL10n::messageTableHasEveryCode()
{
    QStringList expected;
    // The number is padded to two digits, so 1 gives VL-A01. 8 and 9 are left out, and the row for
    // VL-A08 in edgeCases_data depends on that.
    for (int i : {1, 2, 3, 4, 5, 6, 7})
        expected << u"VL-A%1"_s.arg(i, 2, 10, QLatin1Char('0'));
    for (int i = 10; i <= 27; ++i)
        expected << u"VL-A%1"_s.arg(i);
    for (int i = 1; i <= 4; ++i)
        expected << u"VL-C0%1"_s.arg(i);
    QStringList codes = L10nTable::bundled().messages.keys();
    // The expected list is built in sorted order already, A01 to A07, A10 to A27, then C01 to C04,
    // so sorting the table's codes is enough.
    codes.sort();
    QCOMPARE(codes, expected);
    for (const QString& code : expected) {
        // No status is passed, so a brace left in the text would mean that a placeholder such as
        // {status} was shown to the user instead of being removed.
        for (const QString& language : kLanguages)
            QVERIFY2(!L10n(language).listenerMsg(code).contains(u'{'), qPrintable(code + u" "_s + language));
    }
}

void TestL10n::completenessCheckNamesTheGap_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("problem");

    // Each of these rows spoils the bundled texts in one way and gives the beginning of the line
    // that problems() must report.
    QTest::newRow("missing French text") << editedJson([](QJsonObject& root) {
        setEntry(root, u"keys"_s, u"home"_s, u"fr"_s, QJsonValue::Null);
    }) << u"key \"home\": no \"fr\" text"_s;
    // An empty text is reported in the same words as an absent one, though the entry is still
    // there.
    QTest::newRow("empty Spanish text") << editedJson([](QJsonObject& root) {
        setEntry(root, u"keys"_s, u"retry"_s, u"es"_s, u""_s);
    }) << u"key \"retry\": no \"es\" text"_s;
    // setEntry works on single languages, so removing a whole key is done by hand, with the same
    // copy and write back.
    QTest::newRow("missing key") << editedJson([](QJsonObject& root) {
        QJsonObject keys = root[u"keys"_s].toObject();
        keys.remove(u"withHost"_s);
        root[u"keys"_s] = keys;
    }) << u"key \"withHost\" is missing"_s;
    QTest::newRow("key the program lacks") << editedJson([](QJsonObject& root) {
        // The new key gets a text in each language, so what is wrong with it is that the program
        // does not know it, not that a text is missing.
        for (const QString& language : kLanguages)
            setEntry(root, u"keys"_s, u"homeTypo"_s, language, u"x"_s);
    }) << u"key \"homeTypo\" is not a key of the program"_s;
    QTest::newRow("missing message text")
        << editedJson([](QJsonObject& root) { setEntry(root, u"messages"_s, u"VL-A13"_s, u"it"_s, QJsonValue::Null); })
        << u"message \"VL-A13\": no \"it\" text"_s;
    // The sentence itself is complete, so a check for empty texts would not notice that the HTTP
    // status can no longer be shown in Spanish.
    QTest::newRow("status placeholder dropped") << editedJson([](QJsonObject& root) {
        setEntry(root, u"messages"_s, u"VL-A05"_s, u"es"_s, u"Respuesta no válida del servidor."_s);
    }) << u"message \"VL-A05\": the \"es\" text lacks {status}"_s;
    // A placeholder under another name counts as absent: "{compte}" would not be replaced by the
    // number.
    QTest::newRow("count placeholder misspelt") << editedJson([](QJsonObject& root) {
        setEntry(root, u"formats"_s, u"listenersCount"_s, u"fr"_s, u"{compte} à l’écoute"_s);
    }) << u"format \"listenersCount\": the \"fr\" text lacks {count}"_s;
    QTest::newRow("missing format text") << editedJson([](QJsonObject& root) {
        setEntry(root, u"formats"_s, u"radioCountOne"_s, u"en"_s, QJsonValue::Null);
    }) << u"format \"radioCountOne\": no \"en\" text"_s;
    // This section holds a list for each language instead of rows by name, so setEntry does not
    // fit. Taking off the last day leaves six.
    QTest::newRow("six weekdays") << editedJson([](QJsonObject& root) {
        QJsonObject weekdays = root[u"weekdayShort"_s].toObject();
        QJsonArray days = weekdays[u"fr"_s].toArray();
        days.removeLast();
        weekdays[u"fr"_s] = days;
        root[u"weekdayShort"_s] = weekdays;
    }) << u"weekdayShort: the \"fr\" list is not seven texts"_s;
    // Just the list of languages changes; the Spanish texts stay in the rows, and the gap must
    // still be named.
    QTest::newRow("missing language") << editedJson([](QJsonObject& root) {
        root[u"languages"_s] = QJsonArray{u"it"_s, u"en"_s, u"fr"_s};
    }) << u"the language \"es\" is missing"_s;
    // The document breaks off after the first key. The expected line stops after the colon,
    // because the slot compares beginnings and whatever follows is left open.
    QTest::newRow("not JSON") << QByteArray("{ \"keys\": ") << u"not JSON: "_s;
}

void TestL10n::completenessCheckNamesTheGap()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, problem);
    const QStringList problems = L10nTable::fromJson(json).problems();
    // One edit may lead to more than one problem, so the expected line has to be among them and
    // need not be the first or the only one.
    const bool named
        = std::any_of(problems.begin(), problems.end(), [&](const QString& line) { return line.startsWith(problem); });
    QVERIFY2(named, qPrintable(u"expected \""_s + problem + u"\" among:\n"_s + problems.join(u'\n')));
}

void TestL10n::choiceFallsBackToEnglishThenTheFirst()
{
    // A table with languages but no texts is enough, because choose() is given its rows here and
    // takes from the table just the order of the languages.
    const L10nTable table = L10nTable::fromJson(R"({
        "languages": ["it", "en", "fr", "es"],
        "keys": {},
        "formats": {},
        "messages": {},
        "weekdayShort": {}
    })");
    const L10nTable::Row full = {u"ciao"_s, u"hello"_s, u"salut"_s, u"hola"_s};
    // The gap is at position 2, which is French in the list above.
    const L10nTable::Row noFrench = {u"ciao"_s, u"hello"_s, QString(), u"hola"_s};
    const L10nTable::Row onlySpanish = {QString(), QString(), QString(), u"hola"_s};
    const int french = table.languageIndex(u"fr"_s);
    QCOMPARE(table.choose(full, french), u"salut"_s);
    // "de" is not in the list, so its index stands for no language and the choice goes straight to
    // English.
    QCOMPARE(table.choose(full, table.languageIndex(u"de"_s)), u"hello"_s);
    QCOMPARE(table.choose(noFrench, french), u"hello"_s);
    // Italian, English and French are all empty, so the first text that exists is the last one in
    // the row.
    QCOMPARE(table.choose(onlySpanish, french), u"hola"_s);
    // With four empty texts the result is null and not merely empty, so a caller can tell that
    // there was nothing to choose.
    QVERIFY(table.choose(L10nTable::Row(4), french).isNull());
}

// The French and Spanish texts use typographic apostrophes and ellipses throughout.
void TestL10n::frenchAndSpanishAreTypographic()
{
    const L10nTable& table = L10nTable::bundled();
    // A copy, so that the formats and messages can be added without touching the shared table. The
    // weekday lists are not among the rows checked here.
    QList<L10nTable::Row> rows = table.keyRows;
    rows << table.formats.values() << table.messages.values();
    for (const QString& code : {u"fr"_s, u"es"_s}) {
        const int language = table.languageIndex(code);
        for (const L10nTable::Row& row : std::as_const(rows)) {
            const QString text = row.value(language);
            QVERIFY2(!text.contains(u'\'') && !text.contains(u"..."_s), qPrintable(code + u": "_s + text));
            // A space at either end is hard to see in the JSON, so the texts are compared with
            // their trimmed form.
            QVERIFY2(text == text.trimmed(), qPrintable(code + u": "_s + text));
        }
    }
}

void TestL10n::qmlBindingsFollowTheLocale()
{
    QQmlEngine engine;
    // Lets the engine look for the Vellora module in the program's resources.
    engine.addImportPath(u"qrc:/"_s);
    QQmlComponent component(&engine);
    // These properties are bindings, so they are evaluated again when the language changes. The
    // null in the last message call fills the place of the status so that a detail can follow it.
    component.setData(R"(
        import QtQml
        import Vellora
        QtObject {
            property string locale: Texts.locale
            property string signIn: Texts.t("signIn")
            property string count: Texts.radioCount(2)
            property string listeners: Texts.listenersCount(1)
            property string compose: Texts.chatComposeTo("Anna")
            property string day: Texts.weekdayShort(6)
            property string status: Texts.listenerMsg("VL-A05", 502)
            property string plain: Texts.listenerMsg("VL-A13")
            property string detail: Texts.listenerMsg("VL-A07", null, "  boom ")
            property int languages: Texts.languages.length
        }
    )",
        QUrl(u"qrc:/tst_l10n/View.qml"_s));
    // Declared after the engine, so the view is destroyed before it. create() returns null on an
    // error, and the next line prints the reason.
    std::unique_ptr<QObject> view(component.create());
    QVERIFY2(view, qPrintable(component.errorString()));

    // Fetches this engine's own instance, the one the bindings above read from, so that setLocale
    // below reaches the view.
    auto* texts = engine.singletonInstance<TextsSource*>(qmlTypeId("Vellora", 1, 0, "TextsSource"));
    QVERIFY(texts);
    QCOMPARE(view->property("locale").toString(), u"it"_s);
    QCOMPARE(view->property("signIn").toString(), u"Accedi"_s);
    QCOMPARE(view->property("count").toString(), u"2 radio"_s);
    QCOMPARE(view->property("listeners").toString(), u"1 in ascolto"_s);
    QCOMPARE(view->property("compose").toString(), u"Scrivi sulla console di Anna"_s);
    QCOMPARE(view->property("day").toString(), u"Sab"_s);
    QCOMPARE(view->property("status").toString(), u"[VL-A05] Risposta non valida dal server (HTTP 502)."_s);
    QCOMPARE(view->property("plain").toString(), u"[VL-A13] Credenziali non valide."_s);
    QCOMPARE(view->property("detail").toString(), u"[VL-A07] Il server ha rifiutato l’operazione account.\n(boom)"_s);
    QCOMPARE(view->property("languages").toInt(), 4);

    // One change of language re-evaluates every binding that reads a text.
    texts->setLocale(u"en"_s);
    QCOMPARE(view->property("locale").toString(), u"en"_s);
    QCOMPARE(view->property("signIn").toString(), u"Sign in"_s);
    QCOMPARE(view->property("count").toString(), u"2 stations"_s);
    QCOMPARE(view->property("listeners").toString(), u"1 listening"_s);
    QCOMPARE(view->property("compose").toString(), u"Write on the console of Anna"_s);
    QCOMPARE(view->property("day").toString(), u"Sat"_s);
    QCOMPARE(view->property("status").toString(), u"[VL-A05] Invalid response from the server (HTTP 502)."_s);
    QCOMPARE(view->property("plain").toString(), u"[VL-A13] Invalid credentials."_s);
    QCOMPARE(view->property("detail").toString(), u"[VL-A07] The server rejected the account operation.\n(boom)"_s);

    texts->setLocale(u"es"_s);
    QCOMPARE(view->property("signIn").toString(), u"Acceder"_s);
    QCOMPARE(view->property("day").toString(), u"Sáb"_s);
    texts->setLocale(u"de"_s);
    QCOMPARE(view->property("signIn").toString(), u"Sign in"_s);
    // Text and weekday fall back differently for "de": "Sign in" is English, while "Sab" is
    // Italian. It also differs from the Spanish "Sáb" before it, so the binding did run again.
    QCOMPARE(view->property("day").toString(), u"Sab"_s);
}

namespace {

// A view of one text, in an engine of its own or a given one.
std::unique_ptr<QObject> textView(QQmlEngine& engine, const QByteArray& expression)
{
    QQmlComponent component(&engine);
    // The expression is pasted into the source as it stands: Texts.t("home") gives a property
    // bound to that call. It has to be valid QML, quotes included.
    component.setData("import QtQml\nimport Vellora\nQtObject { property string text: " + expression + " }",
        QUrl(u"qrc:/tst_l10n/TextView.qml"_s));
    std::unique_ptr<QObject> view(component.create());
    // A faulty expression gives a null pointer and logs the reason, so callers check the view
    // before they read it. The engine has to outlive the view, and callers declare it first.
    if (!view)
        qWarning().noquote() << component.errorString();
    return view;
}

} // namespace

void TestL10n::textsFollowTheState()
{
    TestProfile profile;
    SqlitePreferenceStore prefs(profile.prefsPath());
    // waitFor blocks until the coroutine has finished, so the store is open before AppState is
    // built on it.
    QCoro::waitFor(prefs.open());
    ApiClient api(u"http://127.0.0.1:9"_s, u"key"_s);
    MemoryCredentialStore credentials;
    // Takes the addresses of the objects above, so it is declared after them and destroyed before
    // them.
    AppState state(&api, &prefs, &credentials, nullptr);

    // The texts an engine is given follow the settings: a change of language re-labels its views.
    TextsSource texts(state.settings());
    {
        // The block ends this engine while texts lives on, since the checks at the end still use
        // it.
        QQmlEngine engine;
        engine.addImportPath(u"qrc:/"_s);
        // Has to come before the first view, so that Texts means this object from the start and
        // not an instance the engine makes for itself.
        TextsSource::provide(&engine, &texts);
        const auto home = textView(engine, "Texts.t(\"home\")");
        const auto count = textView(engine, "Texts.radioCount(3)");
        QVERIFY(home && count);
        // "Home" is the Italian text as well, as the last check of this test shows, so it is the
        // change to "Accueil" that proves the link.
        QCOMPARE(home->property("text").toString(), u"Home"_s);
        // The change is made in the settings and not on texts, so the whole path is tested:
        // settings, TextsSource, then the bindings of both views.
        waitForQml(state.settings()->setLocale(u"fr"_s));
        QCOMPARE(home->property("text").toString(), u"Accueil"_s);
        QCOMPARE(count->property("text").toString(), u"3 radios"_s);
        waitForQml(state.settings()->setLocale(u"es"_s));
        QCOMPARE(home->property("text").toString(), u"Inicio"_s);
        QCOMPARE(count->property("text").toString(), u"3 emisoras"_s);
    }

    // An engine given no texts shows Italian, whatever the settings say.
    {
        QQmlEngine engine;
        engine.addImportPath(u"qrc:/"_s);
        const auto alone = textView(engine, "Texts.t(\"signIn\")");
        QVERIFY(alone);
        // The settings are at Spanish by now, which would give "Acceder"; "Accedi" shows that this
        // engine is not tied to them.
        QCOMPARE(alone->property("text").toString(), u"Accedi"_s);
    }

    // Only a change of language reaches the texts; other changes of the state re-label nothing.
    QCOMPARE(texts.locale(), u"es"_s);
    // The spy starts after the earlier changes, so its count covers just the two steps below: 0
    // after the volume, 1 after the language.
    QSignalSpy changes(&texts, &TextsSource::localeChanged);
    waitForQml(state.playback()->setVolume(0.5));
    QCOMPARE(changes.size(), 0);
    waitForQml(state.settings()->setLocale(u"en"_s));
    QCOMPARE(texts.locale(), u"en"_s);
    QCOMPARE(texts.l10n().signIn(), u"Sign in"_s);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(texts.t(u"it"_s, u"home"_s), u"Home"_s);
}

// A core application is enough, since the QML made here consists of QtObject items without a
// window.
QTEST_GUILESS_MAIN(TestL10n)
#include "tst_l10n.moc"
