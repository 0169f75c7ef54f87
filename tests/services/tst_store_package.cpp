#include "services/desktop/store_package.h"

#include <QtTest>

class TestStorePackage : public QObject {
    Q_OBJECT
private slots:
    void detect_data();
    void detect();
};

void TestStorePackage::detect_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("packaged");
    const QString own = QStringLiteral("C:/Program Files/Vellora/vellora.exe");
    QTest::newRow("own installation") << own << QString() << QString() << false;
    QTest::newRow("store folder") << "C:\\Program Files\\WindowsApps\\Vellora_1.3\\vellora.exe" << QString()
                                  << QString() << true;
    QTest::newRow("store folder, other case and slashes")
        << "c:/program files/WINDOWSAPPS/Vellora_1.3/app/vellora.exe" << QString() << QString() << true;
    QTest::newRow("folder merely named like it")
        << "C:/Tools/MyWindowsApps/vellora.exe" << QString() << QString() << false;
    QTest::newRow("package family") << own << "PACKAGE_FAMILY_NAME"
                                    << "Vellora_abc123" << true;
    QTest::newRow("blank package family") << own << "PACKAGE_FAMILY_NAME"
                                          << "  " << false;
    QTest::newRow("flatpak") << "/app/bin/vellora"
                             << "FLATPAK_ID"
                             << "app.vellora.Vellora" << true;
    QTest::newRow("snap") << "/snap/vellora/12/bin/vellora"
                          << "SNAP"
                          << "/snap/vellora/12" << true;
    QTest::newRow("linux install") << "/usr/bin/vellora"
                                   << "HOME"
                                   << "/home/maria" << false;
}

void TestStorePackage::detect()
{
    QFETCH(QString, executable);
    QFETCH(QString, variable);
    QFETCH(QString, value);
    QFETCH(bool, packaged);
    QProcessEnvironment environment;
    if (!variable.isEmpty())
        environment.insert(variable, value);
    QCOMPARE(StorePackage::detect(executable, environment), packaged);
}

QTEST_GUILESS_MAIN(TestStorePackage)
#include "tst_store_package.moc"
