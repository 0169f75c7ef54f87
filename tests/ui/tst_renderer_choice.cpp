/*
 * Checks the choice between the OpenGL and the software scene graph without opening a window. Two
 * tables feed plain functions, one with driver strings or no driver at all, the other with the
 * text of the variable. The last test passes what the probe finds on the real display to the same
 * function the first table checks, so its outcome depends on the machine's OpenGL.
 */
#include "engine/renderer_choice.h"

#include <QtTest>

// Which scene graph the program takes for a driver, what VELLORA_RENDERER forces, and the probe on this
// machine's display.
class TestRendererChoice : public QObject {
    Q_OBJECT
private slots:
    void pathForDriver_data();
    void pathForDriver();
    void forcedByVariable_data();
    void forcedByVariable();
    void probeReadsTheDisplaysDriver();
};

using Path = RendererChoice::Path;
// Lets the tables carry a Path in their columns, which travel as QVariant.
Q_DECLARE_METATYPE(RendererChoice::Path)

void TestRendererChoice::pathForDriver_data()
{
    QTest::addColumn<bool>("hasGl");
    QTest::addColumn<QString>("vendor");
    QTest::addColumn<QString>("renderer");
    QTest::addColumn<Path>("path");
    // With hasGl false the two strings are not used: the test passes no driver at all.
    QTest::newRow("no OpenGL") << false << QString() << QString() << Path::Software;
    // The vendor cannot decide here: the virgl row below has the same one and goes to OpenGL.
    QTest::newRow("llvmpipe") << true << "Mesa/X.org"
                              << "llvmpipe (LLVM 15.0.6, 256 bits)" << Path::Software;
    QTest::newRow("softpipe") << true << "Mesa/X.org"
                              << "softpipe" << Path::Software;
    QTest::newRow("SwiftShader") << true << "Google Inc."
                                 << "Google SwiftShader" << Path::Software;
    // Only the vendor names the software renderer in this row, so looking at the renderer text
    // alone would miss it.
    QTest::newRow("SwiftShader, by vendor") << true << "SwiftShader"
                                            << "Device (Subzero)" << Path::Software;
    QTest::newRow("Windows' own") << true << "Microsoft Corporation"
                                  << "GDI Generic" << Path::Software;
    QTest::newRow("Intel") << true << "Intel"
                           << "Mesa Intel(R) UHD Graphics 620 (KBL GT2)" << Path::OpenGL;
    // A real card whose text also holds "LLVM": matching that word instead of "llvmpipe" would
    // send it to Software.
    QTest::newRow("AMD") << true << "AMD"
                         << "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)" << Path::OpenGL;
    QTest::newRow("NVIDIA") << true << "NVIDIA Corporation"
                            << "NVIDIA GeForce RTX 3060/PCIe/SSE2" << Path::OpenGL;
    QTest::newRow("virgl") << true << "Mesa/X.org"
                           << "virgl (Intel(R) Iris(R) Xe Graphics)" << Path::OpenGL;
}

void TestRendererChoice::pathForDriver()
{
    QFETCH(bool, hasGl);
    QFETCH(QString, vendor);
    QFETCH(QString, renderer);
    QFETCH(Path, path);
    // No OpenGL is an empty optional, which is not the same as a driver with empty strings.
    const std::optional<RendererChoice::Driver> driver
        = hasGl ? std::optional(RendererChoice::Driver{vendor, renderer}) : std::nullopt;
    QCOMPARE(RendererChoice::pathFor(driver), path);
}

void TestRendererChoice::forcedByVariable_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("forces");
    QTest::addColumn<Path>("path");
    QTest::addColumn<bool>("valid");
    // Unset is valid although it forces nothing; only a text that is set and not known is invalid.
    // Where forces is false, path is just a filler.
    QTest::newRow("unset") << QString() << false << Path::OpenGL << true;
    QTest::newRow("opengl") << "opengl" << true << Path::OpenGL << true;
    QTest::newRow("software") << "software" << true << Path::Software << true;
    QTest::newRow("any case, spaces") << " Software " << true << Path::Software << true;
    QTest::newRow("another word") << "vulkan" << false << Path::OpenGL << false;
}

void TestRendererChoice::forcedByVariable()
{
    QFETCH(QString, value);
    QFETCH(bool, forces);
    QFETCH(Path, path);
    QFETCH(bool, valid);
    // Starts as the opposite of the expected answer, so the test also fails if forcedBy() leaves
    // the flag untouched.
    bool accepted = !valid;
    const std::optional<Path> forced = RendererChoice::forcedBy(value, &accepted);
    QCOMPARE(forced.has_value(), forces);
    // A row that forces nothing has no value to read, and reading an empty optional is undefined.
    if (forces)
        QCOMPARE(*forced, path);
    QCOMPARE(accepted, valid);
}

void TestRendererChoice::probeReadsTheDisplaysDriver()
{
    // The tests' display is Xvfb, whose OpenGL is Mesa's llvmpipe on any machine.
    const std::optional<RendererChoice::Driver> driver = RendererChoice::probe();
    // Returns from the test when there is no driver, so the lines below can read its fields.
    QVERIFY(driver);
    QVERIFY2(driver->renderer.contains(QLatin1String("llvmpipe")), qPrintable(driver->renderer));
    QCOMPARE(RendererChoice::pathFor(driver), Path::Software);
}

QTEST_MAIN(TestRendererChoice)
#include "tst_renderer_choice.moc"
