#include "../support/qml_task_wait.h"
#include "../ui/ui_fixture.h"
#include "screens/shell/shell_view_model.h"
#include "state/session/settings_state.h"
#include "widgets/station/station_actions.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

#include <map>

// At the largest text size every text of every page grows with it and still fits: a text that neither
// elides nor wraps gets the width it needs, none is cut by a line limit, and no two shown texts or
// controls overlap.
class TestTextScale : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Ui::prepareToolkit(); }
    void textSizeIsStoredAndOnlyTheOffered();
    void everyTextGrowsAndFits_data();
    void everyTextGrowsAndFits();
};

namespace {

struct Shown {
    QQuickItem* item;
    QRectF rect; // the part of the item that is on screen, in scene coordinates
};

bool isText(const QQuickItem* item)
{
    return item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

// Icons and a logo's initials are pictures: they keep their size.
bool isPicture(const QQuickItem* item)
{
    return item->property("font").value<QFont>().family() == QStringLiteral("Material Icons")
        || item->objectName() == QStringLiteral("logoInitials");
}

QString describe(const QQuickItem* item)
{
    QString text = QString::fromLatin1(item->metaObject()->className());
    if (!item->objectName().isEmpty())
        text += QLatin1Char(' ') + item->objectName();
    const QString shown = item->property("text").toString();
    if (!shown.isEmpty())
        text += QStringLiteral(" \"") + shown.left(40) + QLatin1Char('"');
    return text;
}

// The texts and keyboard-reachable controls under `item` that show at least a pixel, with the part of
// them that clipping ancestors and the window leave on screen.
void collectShown(QQuickItem* item, QRectF visibleArea, QList<Shown>& out)
{
    if (!item->isVisible() || item->opacity() <= 0.01)
        return;
    const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const QRectF onScreen = rect.intersected(visibleArea);
    const bool text = isText(item) && !isPicture(item) && !item->property("text").toString().isEmpty();
    if ((text || item->activeFocusOnTab()) && onScreen.width() >= 1 && onScreen.height() >= 1)
        out.append({item, onScreen});
    const QRectF inner = item->clip() ? onScreen : visibleArea;
    for (QQuickItem* child : item->childItems())
        collectShown(child, inner, out);
}

bool isAncestor(const QQuickItem* ancestor, const QQuickItem* item)
{
    for (const QQuickItem* parent = item->parentItem(); parent; parent = parent->parentItem()) {
        if (parent == ancestor)
            return true;
    }
    return false;
}

// What does not fit: a text narrower than its one line, a text cut by its line limit, or shorter than
// its lines.
QStringList unfitTexts(const QList<Shown>& shown)
{
    QStringList faults;
    for (const Shown& entry : shown) {
        const QQuickItem* item = entry.item;
        if (!item->inherits("QQuickText"))
            continue;
        const bool elides = item->property("elide").toInt() != 0;
        const bool wraps = item->property("wrapMode").toInt() != 0;
        if (!elides && !wraps && item->width() + 1 < item->implicitWidth())
            faults << describe(item)
                    + QStringLiteral(" is %1 px wide for %2").arg(item->width()).arg(item->implicitWidth());
        if (!elides && item->property("truncated").toBool())
            faults << describe(item) + QStringLiteral(" is cut by its line limit");
        if (!elides && item->height() > 0 && item->height() + 1 < item->property("contentHeight").toReal())
            faults << describe(item)
                    + QStringLiteral(" is %1 px high for %2")
                          .arg(item->height())
                          .arg(item->property("contentHeight").toReal());
    }
    return faults;
}

// Shown texts and controls that lie over one another (a control over its own text is its own).
QStringList overlaps(const QList<Shown>& shown)
{
    QStringList faults;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            const Shown& a = shown.at(i);
            const Shown& b = shown.at(j);
            if (isAncestor(a.item, b.item) || isAncestor(b.item, a.item))
                continue;
            const QRectF common = a.rect.intersected(b.rect);
            if (common.width() > 1 && common.height() > 1)
                faults << describe(a.item) + QStringLiteral(" overlaps ") + describe(b.item);
        }
    }
    return faults;
}

QMap<QQuickItem*, int> textSizes(const QList<Shown>& shown)
{
    QMap<QQuickItem*, int> sizes;
    for (const Shown& entry : shown) {
        if (isText(entry.item))
            sizes.insert(entry.item, entry.item->property("font").value<QFont>().pixelSize());
    }
    return sizes;
}

// The item that holds what the row shows: a pushed page, the item of a sheet (a popup), or the window.
QQuickItem* shownRoot(QQuickView& view, const QString& objectName)
{
    if (objectName.isEmpty())
        return view.contentItem();
    if (QQuickItem* page = Ui::find(view, objectName))
        return page;
    const QObject* popup = view.rootObject()->findChild<QObject*>(objectName);
    const auto* content = popup ? popup->property("contentItem").value<QQuickItem*>() : nullptr;
    return content && popup->property("opened").toBool() ? content->parentItem() : nullptr;
}

} // namespace

void TestTextScale::textSizeIsStoredAndOnlyTheOffered()
{
    UiFixture f;
    SettingsState& settings = *f.state().settings();
    QCOMPARE(settings.textScale(), 100);
    QCOMPARE(waitForQml(settings.setTextScale(130)).toBool(), false);
    QCOMPARE(settings.textScale(), 100);
    QCOMPARE(waitForQml(settings.setTextScale(150)).toBool(), true);
    QCOMPARE(settings.textScale(), 150);

    SettingsState reloaded(&f.prefs());
    reloaded.load();
    QCOMPARE(reloaded.textScale(), 150);
    QCOMPARE(f.state().snapshot().value(QStringLiteral("textScale")).toInt(), 150);
}

void TestTextScale::everyTextGrowsAndFits_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("page"); // pushed over the tab, or "sheet" for the station sheet
    QTest::addColumn<QString>("root");
    QTest::addColumn<QSize>("size");
    const QSize wide(1280, 720);
    const QSize narrow(900, 720);
    for (const auto& [label, size] : {std::pair{"wide", wide}, std::pair{"narrow", narrow}}) {
        const QByteArray suffix = QByteArray(" ") + label;
        QTest::newRow("home" + suffix) << 0 << QString() << QString() << size;
        QTest::newRow("catalog" + suffix) << 1 << QString() << QString() << size;
        QTest::newRow("favorites" + suffix) << 2 << QString() << QString() << size;
        QTest::newRow("charts" + suffix) << 3 << QString() << QString() << size;
        QTest::newRow("settings" + suffix) << 4 << QString() << QString() << size;
        QTest::newRow("account" + suffix) << 0 << QStringLiteral("account") << QStringLiteral("accountPage") << size;
        QTest::newRow("timers" + suffix) << 0 << QStringLiteral("timers") << QStringLiteral("timerPage") << size;
        QTest::newRow("emitters" + suffix) << 0 << QStringLiteral("emitters") << QStringLiteral("emittersPage") << size;
        QTest::newRow("passport" + suffix) << 0 << QStringLiteral("passport") << QStringLiteral("passportPage") << size;
        QTest::newRow("recording" + suffix)
            << 0 << QStringLiteral("recording") << QStringLiteral("recordingPage") << size;
        QTest::newRow("shortcuts" + suffix)
            << 0 << QStringLiteral("shortcuts") << QStringLiteral("shortcutsSheet") << size;
        QTest::newRow("station sheet" + suffix)
            << 0 << QStringLiteral("sheet") << QStringLiteral("stationSheet") << size;
    }
    // The settings page's lower rows, on a window tall enough to show them all.
    QTest::newRow("settings tall") << 4 << QString() << QString() << QSize(1280, 2000);
}

void TestTextScale::everyTextGrowsAndFits()
{
    QFETCH(int, tab);
    QFETCH(QString, page);
    QFETCH(QString, root);
    QFETCH(QSize, size);
    UiFixture f(UiFixture::defaultCatalog(), UiFixture::Playback::Real);
    f.sync();
    // A station plays, so the now-playing bar is shown too.
    f.play(2);
    auto view = f.show(QStringLiteral("HomeShell"), size);
    ShellViewModel* shell = Ui::shell(*view);
    QVERIFY(shell);
    QVERIFY(shell->selectTab(tab));
    if (page == QStringLiteral("sheet"))
        f.actions().showStationSheet(*f.state().catalog()->findStation(2));
    else if (page == QStringLiteral("shortcuts"))
        QVERIFY(shell->openPage(page));
    else if (!page.isEmpty())
        QVERIFY(Ui::pushPage(*view, page, root));
    QTRY_VERIFY(shownRoot(*view, root));
    // A sheet slides in: it is in place once it stops moving.
    QTRY_VERIFY(QTest::qWaitFor([&] {
        QQuickItem* item = shownRoot(*view, root);
        const QPointF before = item->mapToScene(QPointF());
        Ui::settle(*view);
        return item->mapToScene(QPointF()) == before;
    }));

    const QRectF window{QPointF(), QSizeF(size)};
    QList<Shown> before;
    collectShown(shownRoot(*view, root), window, before);
    QVERIFY(!before.isEmpty());
    QMap<QQuickItem*, QPointer<QQuickItem>> alive;
    for (const Shown& entry : std::as_const(before))
        alive.insert(entry.item, entry.item);
    const QMap<QQuickItem*, int> sizes = textSizes(before);

    QVERIFY(waitForQml(f.state().settings()->setTextScale(150)).toBool());
    Ui::settle(*view);
    Ui::settle(*view);
    QList<Shown> after;
    collectShown(shownRoot(*view, root), window, after);
    if (qEnvironmentVariableIsSet("VELLORA_TEXT_SCALE_SHOT"))
        view->grabWindow().save(
            QStringLiteral("%1/%2.png")
                .arg(qEnvironmentVariable("VELLORA_TEXT_SCALE_SHOT"),
                    QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'))));

    QStringList faults;
    for (auto it = sizes.cbegin(); it != sizes.cend(); ++it) {
        QQuickItem* item = alive.value(it.key());
        if (!item || !item->isVisible())
            continue;
        const int grown = item->property("font").value<QFont>().pixelSize();
        if (grown < it.value() * 1.5 - 1)
            faults << describe(item) + QStringLiteral(" stays at %1 px (was %2)").arg(grown).arg(it.value());
    }
    faults << unfitTexts(after) << overlaps(after);
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("\n") + faults.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestTextScale)
#include "tst_text_scale.moc"
