/*
 * Runs StorePackage::detect over a table of executable paths, environment variables and dpkg file
 * lists, and checks which Keeper it names. A row's path and variable go in as arguments, while its
 * list is first written to a temporary file whose path is passed along, so the machine's own
 * packages and environment have no say. A separate test pins the path of the real list, which the
 * table bypasses.
 */
#include "services/desktop/store_package.h"

#include <QTemporaryDir>
#include <QtTest>

using StorePackage::Keeper;

// Lets Keeper travel through QVariant in the data table; it has to stand at global scope, before
// addColumn and QFETCH use the type.
Q_DECLARE_METATYPE(StorePackage::Keeper)

class TestStorePackage : public QObject {
    Q_OBJECT
private slots:
    void detect_data();
    void detect();
    void readsDpkgsListOfThePackage();
};

void TestStorePackage::detect_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("value");
    // The text of dpkg's file list of the package; a null text: no list (the package is not installed).
    QTest::addColumn<QByteArray>("fileList");
    QTest::addColumn<Keeper>("keeper");
    const QString own = QStringLiteral("C:/Program Files/Vellora/vellora.exe");
    // Default-built, so null and not merely empty: detect() then creates no list file at all. The
    // row with QByteArray("") is the other case, a file that exists with nothing in it.
    const QByteArray none;
    QTest::newRow("own installation") << own << QString() << QString() << none << Keeper::None;
    QTest::newRow("store folder") << "C:\\Program Files\\WindowsApps\\Vellora_1.3\\vellora.exe" << QString()
                                  << QString() << none << Keeper::Store;
    QTest::newRow("store folder, other case and slashes") << "c:/program files/WINDOWSAPPS/Vellora_1.3/app/vellora.exe"
                                                          << QString() << QString() << none << Keeper::Store;
    // MyWindowsApps ends with the folder's name, so a bare text search would take it for the
    // store; the name must fill a whole path segment.
    QTest::newRow("folder merely named like it")
        << "C:/Tools/MyWindowsApps/vellora.exe" << QString() << QString() << none << Keeper::None;
    QTest::newRow("package family") << own << "PACKAGE_FAMILY_NAME"
                                    << "Vellora_abc123" << none << Keeper::Store;
    QTest::newRow("blank package family") << own << "PACKAGE_FAMILY_NAME"
                                          << "  " << none << Keeper::None;
    QTest::newRow("flatpak") << "/app/bin/vellora"
                             << "FLATPAK_ID"
                             << "app.vellora.Vellora" << none << Keeper::Store;
    QTest::newRow("snap") << "/snap/vellora/12/bin/vellora"
                          << "SNAP"
                          << "/snap/vellora/12" << none << Keeper::Store;
    QTest::newRow("linux install") << "/usr/bin/vellora"
                                   << "HOME"
                                   << "/home/maria" << none << Keeper::None;

    const QByteArray installed = "/.\n/usr\n/usr/bin\n/usr/bin/vellora\n/usr/lib/vellora\n"
                                 "/usr/lib/vellora/libvellora_app.so\n/usr/share/applications/vellora.desktop\n";
    QTest::newRow("from the package") << "/usr/bin/vellora" << QString() << QString() << installed
                                      << Keeper::PackageManager;
    QTest::newRow("from the package, last line without a line break")
        << "/usr/bin/vellora" << QString() << QString() << QByteArray("/usr\n/usr/bin\n/usr/bin/vellora")
        << Keeper::PackageManager;
    QTest::newRow("built by hand beside the package")
        << "/usr/local/bin/vellora" << QString() << QString() << installed << Keeper::None;
    QTest::newRow("a build folder") << "/home/maria/vellora/build/bin/vellora" << QString() << QString() << installed
                                    << Keeper::None;
    // The listed /usr/bin/vellora is the beginning of this path, and in the next row /bin/vellora
    // is the end of a listed one; a match needs the whole line.
    QTest::newRow("a name the list only begins with")
        << "/usr/bin/vellora-dev" << QString() << QString() << installed << Keeper::None;
    QTest::newRow("a path the list only ends with")
        << "/bin/vellora" << QString() << QString() << installed << Keeper::None;
    QTest::newRow("package removed, list left empty")
        << "/usr/bin/vellora" << QString() << QString() << QByteArray("") << Keeper::None;
    // Both signs are present here, and the sandbox variable outweighs the package list.
    QTest::newRow("a store sandbox over a package list") << "/usr/bin/vellora"
                                                         << "FLATPAK_ID"
                                                         << "app.vellora.Vellora" << installed << Keeper::Store;
}

void TestStorePackage::detect()
{
    QFETCH(QString, executable);
    QFETCH(QString, variable);
    QFETCH(QString, value);
    QFETCH(QByteArray, fileList);
    QFETCH(Keeper, keeper);
    // Built empty, not from the system, so a variable set on the test machine can't tip a row.
    QProcessEnvironment environment;
    if (!variable.isEmpty())
        environment.insert(variable, value);
    QTemporaryDir info;
    const QString listPath = info.filePath(QStringLiteral("vellora.list"));
    if (!fileList.isNull()) {
        // The end of this block destroys list, which flushes and closes the file before detect()
        // reads it.
        QFile list(listPath);
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write(fileList);
    }
    QCOMPARE(StorePackage::detect(executable, environment, listPath), keeper);
}

void TestStorePackage::readsDpkgsListOfThePackage()
{
    QCOMPARE(StorePackage::packageFileList(), QStringLiteral("/var/lib/dpkg/info/vellora.list"));
}

QTEST_GUILESS_MAIN(TestStorePackage)
#include "tst_store_package.moc"
