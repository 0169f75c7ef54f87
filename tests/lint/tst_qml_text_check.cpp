/*
 * Runs the checker on fixture files and on small QML snippets, and compares the line numbers it
 * reports, not the wording. The snippets pass through `wrapped`, which puts them in an `Item`, so
 * that line n of a snippet is line n + 3 of the file. The data functions hold the cases, and the
 * slots of the same name without `_data` run once for each row.
 */
#include "lint/qml_text_check.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using Lines = QList<int>;

namespace {

// Keeps the order and any repeats, so a place reported twice fails the comparison.
QList<int> linesOf(const QList<QmlTextFinding>& findings, const QString& path)
{
    QList<int> lines;
    for (const QmlTextFinding& finding : findings) {
        if (finding.path == path)
            lines.append(finding.line);
    }
    return lines;
}

// The three lines put in front fix the expected numbers; adding one would shift every expected
// line but the zeros.
QString wrapped(const char* body)
{
    return QStringLiteral("import QtQuick\nimport QtQuick.Controls\nItem {\n") + QString::fromUtf8(body)
        + QStringLiteral("\n}\n");
}

} // namespace

class TestQmlTextCheck : public QObject {
    Q_OBJECT
private slots:
    void fixtures();
    void rule_data();
    void rule();
    void componentsAreHeldToTheirBase_data();
    void componentsAreHeldToTheirBase();
};

void TestQmlTextCheck::fixtures()
{
    QList<QmlSource> sources;
    const QDir data(QStringLiteral(QML_TEXT_DATA));
    for (const QString& name : data.entryList({QStringLiteral("*.qml")}, QDir::Files, QDir::Name)) {
        QFile file(data.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        sources.append({name, QString::fromUtf8(file.readAll())});
    }
    // Guards against a wrong or incomplete data folder, where the comparisons with empty lists
    // would pass without checking anything.
    QCOMPARE(sources.size(), 3);
    const QList<QmlTextFinding> findings = QmlTextCheck::check(sources);
    // The numbers are tied to the fixture's layout, in ascending order because the checker sorts
    // its findings.
    QCOMPARE(linesOf(findings, QStringLiteral("marked_up.qml")), Lines({11, 16, 22, 27, 31, 36, 40}));
    QCOMPARE(linesOf(findings, QStringLiteral("plain.qml")), Lines());
    QCOMPARE(linesOf(findings, QStringLiteral("NamePlate.qml")), Lines());
    for (const QmlTextFinding& finding : findings)
        QVERIFY2(!finding.message.isEmpty(), qPrintable(finding.path));
}

// The body of an Item on line 3: the first line of the body is line 4.
void TestQmlTextCheck::rule_data()
{
    QTest::addColumn<QString>("qml");
    QTest::addColumn<Lines>("expected");
    QTest::newRow("Text bound to data") << wrapped("Text { text: station.name }") << Lines{4};
    QTest::newRow("Text with a literal") << wrapped("Text { text: \"<b>Vellora</b>\" }") << Lines{};
    QTest::newRow("Text with the program's text") << wrapped("Text { text: Texts.t(\"catalog\") }") << Lines{};
    // The call to `arg` follows the table lookup, so the whole value no longer counts as the
    // program's own.
    QTest::newRow("the program's text with outside text in it")
        << wrapped("Text { text: Texts.t(\"playing\").arg(station.name) }") << Lines{4};
    QTest::newRow("Text made plain") << wrapped("Text {\n textFormat: Text.PlainText\n text: station.name\n}")
                                     << Lines{};
    // Bindings are collected before they are judged, so their order in the object makes no
    // difference.
    QTest::newRow("format after the text")
        << wrapped("Text {\n text: station.name\n textFormat: Text.PlainText\n}") << Lines{};
    // The literal alone would pass; it is the format on the second line of the snippet, 2 + 3 = 5,
    // that is reported.
    QTest::newRow("rich format") << wrapped("Text {\n textFormat: Text.RichText\n text: \"x\"\n}") << Lines{5};
    QTest::newRow("format from an expression")
        << wrapped("Text {\n textFormat: plain ? Text.PlainText : Text.AutoText\n text: \"x\"\n}") << Lines{5};
    // One marker on the format line also covers the text below it, which has none.
    QTest::newRow("rich format marked as the program's own")
        << wrapped("Text {\n textFormat: Text.StyledText // own rich text\n text: Texts.t(\"a\").arg(n)\n}") << Lines{};
    QTest::newRow("marker on the text line") << wrapped("Text {\n text: station.name // own rich text\n}") << Lines{};
    QTest::newRow("marker elsewhere does not count")
        << wrapped("// own rich text\nText {\n text: station.name\n}") << Lines{6};
    QTest::newRow("Label bound to data") << wrapped("Label { text: station.genre }") << Lines{4};
    QTest::newRow("qualified Label") << wrapped("C.Label { text: station.genre }") << Lines{4};
    QTest::newRow("TextEdit is plain") << wrapped("TextEdit { text: station.url }") << Lines{};
    QTest::newRow("TextArea told to guess")
        << wrapped("TextArea {\n text: chat.text\n textFormat: TextEdit.AutoText\n}") << Lines{6};
    QTest::newRow("TextField has no format") << wrapped("TextField { text: station.url }") << Lines{};
    QTest::newRow("Button bound to data") << wrapped("Button { text: station.name }") << Lines{4};
    QTest::newRow("ItemDelegate bound to data") << wrapped("ItemDelegate { text: station.name }") << Lines{4};
    // The inner `PlainText` is a type the checker does not know here, so its bound text is not
    // reported either.
    QTest::newRow("Button with its own plain item")
        << wrapped("Button {\n text: station.name\n contentItem: PlainText { text: station.name }\n}") << Lines{};
    QTest::newRow("ToolTip bound to data") << wrapped("ToolTip { text: station.name }") << Lines{4};
    QTest::newRow("attached ToolTip bound to data")
        << wrapped("Item {\n ToolTip.visible: true\n ToolTip.text: station.name\n}") << Lines{6};
    QTest::newRow("attached ToolTip with the program's text")
        << wrapped("Item { ToolTip.text: Texts.t(\"account\") }") << Lines{};
    QTest::newRow("Dialog title without a header") << wrapped("Dialog { title: station.name }") << Lines{4};
    QTest::newRow("Dialog title with a plain header")
        << wrapped("Dialog {\n title: station.name\n header: PlainText { text: station.name }\n}") << Lines{};
    QTest::newRow("Tumbler with the style's delegate") << wrapped("Tumbler { model: names }") << Lines{4};
    QTest::newRow("multi-line binding, found at its start")
        << wrapped("Text {\n width: 10\n text: station\n   ? station.name\n   : \"\"\n color: \"red\"\n}") << Lines{6};
    // The brace in quotes is part of a string token and must not end the block early.
    QTest::newRow("block binding with braces in it")
        << wrapped("Text {\n text: {\n  if (a) { return \"}\"; }\n  return station.name;\n }\n}") << Lines{5};
    QTest::newRow("object inside a list")
        << wrapped("Item {\n data: [\n  Item {},\n  Text { text: station.name }\n ]\n}") << Lines{7};
    // The group stores `font.family`, which the rule for `text` does not look up.
    QTest::newRow("text of a grouped property is another property")
        << wrapped("Text {\n font { family: station.name }\n}") << Lines{};
    QTest::newRow("inside a Behavior") << wrapped("Item {\n Behavior on x {\n  Text { text: station.name }\n }\n}")
                                       << Lines{6};
    QTest::newRow("function and signal bodies are no elements")
        << wrapped("function f() {\n return { text: station.name };\n}\nsignal s(string text)") << Lines{};
    QTest::newRow("inline component on a Text")
        << wrapped("component Name: Text { elide: Text.ElideRight }\nName { text: station.name }") << Lines{5};
    QTest::newRow("inline component on a plain Text")
        << wrapped("component Name: Text { textFormat: Text.PlainText }\nName { text: station.name }") << Lines{};
    // The brace meant for the outer item closes the Text instead, so the tokens run out with the
    // item still open.
    QTest::newRow("unbalanced braces") << wrapped("Text { text: station.name") << Lines{0};
    // No second quote follows, so the string swallows the rest of the file, the closing brace
    // included.
    QTest::newRow("unclosed string") << wrapped("Text { text: \"abc }") << Lines{0};
    QTest::newRow("unclosed comment") << wrapped("/* Text { }") << Lines{0};
}

// Each snippet is checked as a file of its own, with no other components known.
void TestQmlTextCheck::rule()
{
    QFETCH(QString, qml);
    QFETCH(Lines, expected);
    const QString path = QStringLiteral("View.qml");
    QCOMPARE(linesOf(QmlTextCheck::check({{path, qml}}), path), expected);
}

void TestQmlTextCheck::componentsAreHeldToTheirBase_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<Lines>("expected");
    QTest::newRow("built on Text") << "import QtQuick\nText { color: \"red\" }" << Lines{4};
    QTest::newRow("built on Text made plain") << "import QtQuick\nText { textFormat: Text.PlainText }" << Lines{};
    QTest::newRow("built on a Button with its own item")
        << "import QtQuick.Controls\nButton { contentItem: Item {} }" << Lines{};
    // Takes two steps to resolve: `Name` is built on `NameBase`, which is built on Text.
    QTest::newRow("built on a component built on Text") << "import QtQuick\nNameBase { font.bold: true }" << Lines{4};
    // Declaring a property called `text` does not make a type one that shows text; the rule
    // follows the base type.
    QTest::newRow("built on nothing that shows text") << "import QtQuick\nItem { property string text }" << Lines{};
}

// Checks three files in one call: the component under test, a second one it may build on, and a
// view that uses it. The folders differ on purpose of the lookup, which goes by base name alone.
void TestQmlTextCheck::componentsAreHeldToTheirBase()
{
    QFETCH(QString, component);
    QFETCH(Lines, expected);
    const QString view = QStringLiteral("views/View.qml");
    const QList<QmlTextFinding> findings = QmlTextCheck::check({{QStringLiteral("widgets/Name.qml"), component},
        {QStringLiteral("widgets/NameBase.qml"), QStringLiteral("import QtQuick\nText {}")},
        {view, wrapped("Name { text: station.name }")}});
    QCOMPARE(linesOf(findings, view), expected);
    // The component sets no text itself, so a finding belongs to the view that binds it.
    QCOMPARE(linesOf(findings, QStringLiteral("widgets/Name.qml")), Lines());
}

QTEST_GUILESS_MAIN(TestQmlTextCheck)
#include "tst_qml_text_check.moc"
