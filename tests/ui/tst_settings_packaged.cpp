// The settings tab of an installation a store keeps (here a Flatpak): no switches for updates and start
// at login, no apply button, and a verification that only syncs the catalog.
#include "build_config.h"
#include "screens/shell/shell_view_model.h"
#include "services/desktop/store_package.h"
#include "ui_fixture.h"

#include <QtTest>

class TestSettingsPackaged : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void theStoreKeepsUpdatesAndStartAtLogin();
};

void TestSettingsPackaged::initTestCase()
{
    // Before anything asks: the answer is kept for the rest of the run.
    qputenv("FLATPAK_ID", "app.vellora.Vellora");
    QVERIFY(StorePackage::isPackaged());
    Ui::prepareToolkit();
}

void TestSettingsPackaged::theStoreKeepsUpdatesAndStartAtLogin()
{
    UiFixture f;
    qputenv("VELLORA_SERVICE_ORIGIN", f.server().origin().toUtf8());
    f.state().updates()->load();
    f.answer(QString::fromLatin1(BuildConfig::updatePath) + QStringLiteral("/latest.json"),
        R"({"version":"1.4.0","build":40,"items":[]})");
    f.sync();
    auto view = f.show(QStringLiteral("HomeShell"), {1280, 1500});
    Ui::shell(*view)->selectTab(ShellViewModel::Settings);
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("settingsPage")));
    Ui::settle(*view);

    QVERIFY(!Ui::find(*view, QStringLiteral("startWithWindowsRow")));
    QVERIFY(Ui::find(*view, QStringLiteral("startWithWindowsStoreRow")));
    QVERIFY(!Ui::find(*view, QStringLiteral("autoUpdateRow")));
    QVERIFY(Ui::find(*view, QStringLiteral("versionRow")));
    QCOMPARE(Ui::find(*view, QStringLiteral("verifyRow"))->property("title").toString(),
        QStringLiteral("Aggiorna catalogo"));

    Ui::click(Ui::find(*view, QStringLiteral("verifyRow")));
    const auto message = [&view] {
        QQuickItem* toast = Ui::find(*view, QStringLiteral("transientMessage"));
        return toast ? toast->property("text").toString() : QString();
    };
    QTRY_COMPARE(message(), QStringLiteral("Catalogo aggiornato: 12"));
    QVERIFY(!Ui::find(*view, QStringLiteral("applyUpdate")));
    QVERIFY(!f.state().updates()->pendingUpdate());
}

QTEST_MAIN(TestSettingsPackaged)
#include "tst_settings_packaged.moc"
