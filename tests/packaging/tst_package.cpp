#include "support/automation_client.h"
#include "support/dev_service_process.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Runs a tool with its arguments and answers its standard output; a failure leaves the output empty and
// says why in `failure`.
QByteArray runTool(const QString& program, const QStringList& args, QString* failure, int timeoutMs = 60000)
{
    QProcess tool;
    // Keeps warnings on standard error out of the output, which callers parse.
    tool.setProcessChannelMode(QProcess::SeparateChannels);
    tool.start(program, args);
    // Covers a tool that cannot start, runs too long, crashes or exits with a non-zero code. The
    // message begins with the command line, so it is non-empty even when the tool printed nothing;
    // callers rely on that when they test failure.isEmpty(). Success does not clear the string, so
    // it must be empty going in.
    if (!tool.waitForFinished(timeoutMs) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        *failure = program + QLatin1Char(' ') + args.join(QLatin1Char(' ')) + QStringLiteral(": ")
            + QString::fromLocal8Bit(tool.readAllStandardError());
        return {};
    }
    return tool.readAllStandardOutput();
}

} // namespace

// The Debian package as a user gets it: its files, its dependencies, and its program started from the
// unpacked tree.
class TestPackage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void tree_data();
    void tree();
    void devServiceIsNotPackaged();
    void runpath_data();
    void runpath();
    void hardening_data();
    void hardening();
    void depends_data();
    void depends();
    void desktopEntry_data();
    void desktopEntry();
    void unpackedProgramStartsAndPlays();

private:
    // Takes a path relative to the package root, without a leading slash: an absolute path would
    // be returned as it is and point at the running system.
    QString installed(const QString& path) const { return m_root.filePath(path); }

    // Holds both the package and the unpacked tree, and deletes them when the test object goes, so
    // it has to outlive every test.
    QTemporaryDir m_work;
    QDir m_root;
    QString m_package;
};

// QtTest runs this before the other slots and skips them if it fails, so they can use m_package
// and m_root unchecked.
void TestPackage::initTestCase()
{
    QVERIFY(m_work.isValid());
    QString failure;
    runTool(QStringLiteral(VELLORA_CPACK_COMMAND),
        {QStringLiteral("--config"), QStringLiteral(VELLORA_CPACK_CONFIG), QStringLiteral("-B"), m_work.path()},
        &failure, 300000);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const QStringList packages = QDir(m_work.path()).entryList({QStringLiteral("vellora_*.deb")}, QDir::Files);
    // None would leave first() without an element, and several would leave it open which one is
    // being tested.
    QCOMPARE(packages.size(), 1);
    m_package = m_work.filePath(packages.first());
    m_root.setPath(m_work.filePath(QStringLiteral("root")));
    // Option -x only extracts the files: it needs no root rights, runs no maintainer scripts and
    // leaves the package database alone.
    runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_package, m_root.path()}, &failure);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestPackage::tree_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("program") << "usr/bin/vellora";
    QTest::newRow("library") << "usr/lib/vellora/libvellora_app.so";
    QTest::newRow("qml module") << "usr/lib/vellora/qml/Vellora/qmldir";
    QTest::newRow("qml types") << "usr/lib/vellora/qml/Vellora/vellora_app.qmltypes";
    QTest::newRow("qml plugin") << "usr/lib/vellora/qml/Vellora/libvellora_appplugin.so";
    QTest::newRow("menu entry") << "usr/share/applications/vellora.desktop";
    QTest::newRow("metainfo") << "usr/share/metainfo/app.vellora.Vellora.metainfo.xml";
    QTest::newRow("scalable icon") << "usr/share/icons/hicolor/scalable/apps/vellora.svg";
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        // Both %1 marks take the same number, so 48 gives 48x48.
        const QString path = QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/vellora.png").arg(size);
        QTest::newRow(qPrintable(path)) << path;
    }
}

void TestPackage::tree()
{
    QFETCH(QString, path);
    const QFileInfo file(installed(path));
    QVERIFY2(file.isFile() && file.size() > 0, qPrintable(path));
    // The \1 repeats the captured width, so only square size directories match; the scalable icon
    // and the other files skip the image check. For 48x48 the picture must measure 48 by 48, and
    // an unreadable image has size 0 by 0 and fails.
    const QRegularExpression iconSize(QStringLiteral("/(\\d+)x\\1/apps/vellora\\.png$"));
    const QRegularExpressionMatch sized = iconSize.match(path);
    if (sized.hasMatch()) {
        const int size = sized.captured(1).toInt();
        QCOMPARE(QImage(file.filePath()).size(), QSize(size, size));
    }
}

void TestPackage::devServiceIsNotPackaged()
{
    QString failure;
    const QString contents
        = QString::fromUtf8(runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), m_package}, &failure));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY2(!contents.contains(QLatin1String("devservice")), qPrintable(contents));
    // An exact list, so any additional program in usr/bin fails whatever its name.
    QCOMPARE(QDir(installed(QStringLiteral("usr/bin"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList{QStringLiteral("vellora")});
}

// The loader replaces $ORIGIN with the directory of the file itself. From usr/bin, ../lib/vellora
// leads to usr/lib/vellora; from usr/lib/vellora/qml/Vellora, two steps up lead to the same place.
void TestPackage::runpath_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("runpath");
    QTest::addColumn<QString>("library");
    QTest::newRow("program") << "usr/bin/vellora"
                             << "$ORIGIN/../lib/vellora"
                             << "libvellora_app.so";
    QTest::newRow("qml plugin") << "usr/lib/vellora/qml/Vellora/libvellora_appplugin.so"
                                << "$ORIGIN/../.."
                                << "libvellora_app.so";
}

void TestPackage::runpath()
{
    QFETCH(QString, file);
    QFETCH(QString, runpath);
    QFETCH(QString, library);
    QString failure;
    const QString dynamic
        = QString::fromUtf8(runTool(QStringLiteral("readelf"), {QStringLiteral("-d"), installed(file)}, &failure));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // Linkers write either tag, so both are accepted. The second capture is the whole text between
    // the brackets, and comparing it in full rejects an additional entry such as a build
    // directory.
    const QRegularExpression entry(
        QStringLiteral("\\((RPATH|RUNPATH)\\)\\s+Library (?:rpath|runpath): \\[([^\\]]*)\\]"));
    const QRegularExpressionMatch found = entry.match(dynamic);
    QVERIFY2(found.hasMatch(), qPrintable(dynamic));
    QCOMPARE(found.captured(2), runpath);
    QVERIFY(dynamic.contains(QStringLiteral("Shared library: [%1]").arg(library)));
    // Does the loader's substitution by hand, to prove that the path reaches the library in the
    // unpacked tree and is not merely spelled as expected.
    QString resolved = runpath;
    resolved.replace(QLatin1String("$ORIGIN"), QFileInfo(installed(file)).absolutePath());
    QVERIFY2(QFileInfo::exists(QDir(resolved).filePath(library)), qPrintable(resolved));
}

void TestPackage::hardening_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("program");
    QTest::addColumn<QStringList>("checks"); // the stack guard's and the checked functions' imports
    QTest::newRow("program") << "usr/bin/vellora" << true << QStringList{QStringLiteral("__stack_chk_fail")};
    QTest::newRow("library") << "usr/lib/vellora/libvellora_app.so" << false
                             << QStringList{QStringLiteral("__stack_chk_fail"), QStringLiteral("__fprintf_chk")};
    QTest::newRow("qml plugin") << "usr/lib/vellora/qml/Vellora/libvellora_appplugin.so" << false << QStringList();
}

// Position-independent, relocations read-only from the start (full RELRO), the stack guard and the
// checked copies of _FORTIFY_SOURCE in the packaged files.
void TestPackage::hardening()
{
    QFETCH(QString, file);
    QFETCH(bool, program);
    QFETCH(QStringList, checks);
    QString failure;
    const QString dynamic
        = QString::fromUtf8(runTool(QStringLiteral("readelf"), {QStringLiteral("-d"), installed(file)}, &failure));
    const QString segments
        = QString::fromUtf8(runTool(QStringLiteral("readelf"), {QStringLiteral("-lW"), installed(file)}, &failure));
    const QString symbols = QString::fromUtf8(runTool(
        QStringLiteral("readelf"), {QStringLiteral("--dyn-syms"), QStringLiteral("-W"), installed(file)}, &failure));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY2(dynamic.contains(QRegularExpression(QStringLiteral("\\(FLAGS\\)\\s+BIND_NOW"))), qPrintable(dynamic));
    const QRegularExpressionMatch flags1
        = QRegularExpression(QStringLiteral("\\(FLAGS_1\\)\\s+Flags:([^\\n]*)")).match(dynamic);
    QVERIFY2(flags1.hasMatch(), qPrintable(dynamic));
    QVERIFY2(flags1.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(QStringLiteral("NOW")),
        qPrintable(flags1.captured(1)));
    QCOMPARE(flags1.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(QStringLiteral("PIE")), program);
    QVERIFY2(segments.contains(QStringLiteral("GNU_RELRO")), qPrintable(segments));
    for (const QString& symbol : checks)
        QVERIFY2(symbols.contains(QRegularExpression(
                     QStringLiteral("\\s%1(@|\\s|$)").arg(symbol), QRegularExpression::MultilineOption)),
            qPrintable(symbol));
}

void TestPackage::depends_data()
{
    QTest::addColumn<QString>("package");
    // Found by dpkg-shlibdeps in the linked libraries.
    QTest::newRow("libmpv") << "libmpv2";
    QTest::newRow("qt quick") << "libqt6quick6";
    QTest::newRow("keychain") << "libqt6keychain1";
    QTest::newRow("title encoding detection") << "libuchardet0";
    // Found by the scan of the views' QML imports.
    QTest::newRow("controls") << "qml6-module-qtquick-controls";
    QTest::newRow("templates") << "qml6-module-qtquick-templates";
    QTest::newRow("layouts") << "qml6-module-qtquick-layouts";
    // Opened by name at run time.
    QTest::newRow("platform plugins") << "qt6-qpa-plugins";
    QTest::newRow("libsecret") << "libsecret-1-0";
}

void TestPackage::depends()
{
    QFETCH(QString, package);
    QString failure;
    // Asked for a single field, dpkg-deb prints its value without the label, so the first package
    // stands at the very start of the text.
    const QString depends = QString::fromUtf8(
        runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_package, QStringLiteral("Depends")}, &failure))
                                .trimmed();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // Matches a whole entry with an optional version in parentheses: "libmpv2 (>= 1)" counts,
    // "libmpv2-dev" does not. A name followed by an alternative after a bar does not match either.
    const QRegularExpression named(
        QStringLiteral("(^|, )%1( \\([^)]*\\))?(,|$)").arg(QRegularExpression::escape(package)));
    QVERIFY2(named.match(depends).hasMatch(), qPrintable(depends));
}

void TestPackage::desktopEntry_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("exec") << "Exec=vellora %u";
    QTest::newRow("links") << "MimeType=x-scheme-handler/vellora;";
    QTest::newRow("icon") << "Icon=vellora";
    QTest::newRow("categories") << "Categories=AudioVideo;Audio;Player;";
}

void TestPackage::desktopEntry()
{
    QFETCH(QString, line);
    QFile entry(installed(QStringLiteral("usr/share/applications/vellora.desktop")));
    QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    // Compares whole lines, so a value with anything added or left out fails.
    QVERIFY2(QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n')).contains(line), qPrintable(line));
}

void TestPackage::unpackedProgramStartsAndPlays()
{
    DevServiceProcess service;
    // The port has to be known before origin() is put into the program's environment below.
    QVERIFY(service.waitForPort());
    QTemporaryDir profile;
    QProcessEnvironment env = AutomationClient::profileEnvironment(profile, service.origin());
    // The loader searches LD_LIBRARY_PATH before a RUNPATH, and the QML variables add import
    // directories. Left in, they could supply libraries or modules from elsewhere and hide a gap
    // in the package.
    env.remove(QStringLiteral("LD_LIBRARY_PATH"));
    env.remove(QStringLiteral("QML_IMPORT_PATH"));
    env.remove(QStringLiteral("QML2_IMPORT_PATH"));
    AutomationClient app(env, installed(QStringLiteral("usr/bin/vellora")));
    QVERIFY(app.start());
    QVERIFY(app.waitForState(ShownState::catalogShown));

    // The views come from the unpacked library, not from this build's.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(app.process().processId()));
    // The maps file exists only while the process lives and lists what is loaded at that moment,
    // so it is read after the catalog is shown and before quit().
    QVERIFY(maps.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString mapped = QString::fromUtf8(maps.readAll());
    QVERIFY2(mapped.contains(installed(QStringLiteral("usr/lib/vellora/libvellora_app.so"))), qPrintable(mapped));
    QVERIFY(!mapped.contains(QStringLiteral(VELLORA_BUILD_LIBRARY)));

    QVERIFY(app.call(QStringLiteral("play"), {4}).value(QStringLiteral("ok")).toBool());
    // The reply to the call is not enough: the program must also report item 4 as playing, and
    // then no playback error.
    QVERIFY(app.waitForState(ShownState::playing(4)));
    QVERIFY(app.state().value(QStringLiteral("playbackError")).isNull());
    QCOMPARE(app.quit(), 0);
}

// No GUI application is needed here: QImage reads files without one, and the program under test
// runs in its own process.
QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
