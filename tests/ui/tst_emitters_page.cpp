#include "screens/shell/shell_view_model.h"
#include "ui_fixture.h"

#include <QDesktopServices>
#include <QtTest>

namespace {

// Takes the addresses the program hands to the desktop's browser.
class BrowserStandIn : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

} // namespace

// The emitters page, reached from the settings page, sends station owners to the service's web site.
class TestEmittersPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        Ui::prepareToolkit();
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_browser, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_browser, "open");
    }
    void cleanup()
    {
        m_browser.opened.clear();
        qunsetenv("VELLORA_SERVICE_ORIGIN");
    }
    void buttonsOpenTheirWebPages_data();
    void buttonsOpenTheirWebPages();
    void aPageThatCannotOpenIsSaid();

private:
    BrowserStandIn m_browser;
};

namespace {

// The shell with the emitters page opened from the settings page; fails the test when it does not open.
std::unique_ptr<QQuickView> showEmitters(UiFixture& f)
{
    // Tall enough for the settings page's last row.
    auto view = f.show(QStringLiteral("HomeShell"), {1280, 1500});
    Ui::shell(*view)->selectTab(ShellViewModel::Settings);
    Ui::settle(*view);
    // The row may sit below the window as the settings grow: scrolled into view first.
    QQuickItem* settings = Ui::find(*view, QStringLiteral("settingsPage"));
    QQuickItem* row = Ui::find(*view, QStringLiteral("emittersRow"));
    if (settings && row) {
        settings->setProperty("contentY", qMax(0.0, row->mapToItem(settings, QPointF()).y() - 100));
        Ui::settle(*view);
    }
    Ui::click(row);
    // Until the push has slid the page into its place.
    // A page that never gets there fails the checks that follow.
    std::ignore = QTest::qWaitFor([&view] {
        QQuickItem* page = Ui::find(*view, QStringLiteral("emittersPage"));
        return page && page->mapToScene(QPointF()).x() == 0
            && Ui::find(*view, QStringLiteral("settingsPage")) == nullptr;
    });
    Ui::settle(*view);
    return view;
}

} // namespace

void TestEmittersPage::buttonsOpenTheirWebPages_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("address");

    QTest::newRow("claim") << "https://radio.example"
                           << "emittersClaim"
                           << "https://radio.example/Claim";
    QTest::newRow("discover") << "https://radio.example"
                              << "emittersDiscover"
                              << "https://radio.example/emittenti";
    QTest::newRow("request, origin with a trailing slash") << "https://radio.example/"
                                                           << "emittersRequest"
                                                           << "https://radio.example/Stations/Request";
    QTest::newRow("plain http to this machine") << "http://127.0.0.1:8080"
                                                << "emittersClaim"
                                                << "http://127.0.0.1:8080/Claim";
}

void TestEmittersPage::buttonsOpenTheirWebPages()
{
    QFETCH(QString, origin);
    QFETCH(QString, button);
    QFETCH(QString, address);
    qputenv("VELLORA_SERVICE_ORIGIN", origin.toUtf8());
    UiFixture f;
    auto view = showEmitters(f);
    QVERIFY(Ui::find(*view, QStringLiteral("emittersPage")));
    QQuickItem* target = Ui::find(*view, button);
    QVERIFY(target);
    QQuickItem* page = Ui::find(*view, QStringLiteral("emittersPage"));
    page->setProperty("contentY", qMax(0.0, target->mapToItem(page, QPointF()).y() - 100));
    Ui::settle(*view);
    Ui::click(target);
    QTRY_COMPARE(m_browser.opened, QList<QUrl>({QUrl(address)}));
    QVERIFY(!Ui::find(*view, QStringLiteral("transientMessage")));
}

void TestEmittersPage::aPageThatCannotOpenIsSaid()
{
    // Only web addresses open: an origin of another scheme, or plain http elsewhere, is refused,
    // and the program has no service whose pages it could open.
    qputenv("VELLORA_SERVICE_ORIGIN", "ftp://radio.example");
    UiFixture f;
    auto view = showEmitters(f);
    QVERIFY(Ui::find(*view, QStringLiteral("emittersPage")));
    Ui::click(Ui::find(*view, QStringLiteral("emittersClaim")));
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("transientMessage")));
    QCOMPARE(Ui::find(*view, QStringLiteral("transientMessage"))->property("text").toString(),
        QStringLiteral("Impossibile aprire il browser: /Claim"));
    QVERIFY(m_browser.opened.isEmpty());
}

QTEST_MAIN(TestEmittersPage)
#include "tst_emitters_page.moc"
