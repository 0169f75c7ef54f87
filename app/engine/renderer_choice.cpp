/*
 * Picks the scene graph's graphics API at program start. A forced choice from the environment
 * comes first; otherwise the OpenGL driver's names are probed and judged. The rules in pathFor()
 * and forcedBy() depend only on their arguments, while probe() and applyAtStart() touch the
 * system.
 */
#include "renderer_choice.h"

#include "util/log_categories.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>

RendererChoice::Path RendererChoice::pathFor(const std::optional<Driver>& driver)
{
    if (!driver)
        return Path::Software;
    // Mesa's llvmpipe and softpipe, Google's SwiftShader, and Windows' own OpenGL 1.1 ("GDI Generic").
    static const QStringList onProcessor{QStringLiteral("llvmpipe"), QStringLiteral("softpipe"),
        QStringLiteral("swiftshader"), QStringLiteral("gdi generic")};
    // The words are looked for anywhere in either name, ignoring case, so a renderer called
    // "llvmpipe (LLVM)" takes the software path.
    for (const QString& word : onProcessor) {
        if (driver->renderer.contains(word, Qt::CaseInsensitive) || driver->vendor.contains(word, Qt::CaseInsensitive))
            return Path::Software;
    }
    return Path::OpenGL;
}

std::optional<RendererChoice::Path> RendererChoice::forcedBy(const QString& value, bool* valid)
{
    // " OpenGL " forces OpenGL; "vulkan" gives nullopt with valid false; an empty value gives
    // nullopt with valid true, so that an unset variable causes no warning.
    const QString word = value.trimmed().toLower();
    if (valid)
        *valid = true;
    if (word == QLatin1String("opengl"))
        return Path::OpenGL;
    if (word == QLatin1String("software"))
        return Path::Software;
    if (valid && !word.isEmpty())
        *valid = false;
    return std::nullopt;
}

std::optional<RendererChoice::Driver> RendererChoice::probe()
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface))
        return std::nullopt;
    QOpenGLFunctions* gl = context.functions();
    // glGetString needs a current context, and the text is copied into a QString, so the names
    // outlive the context.
    auto text = [gl](GLenum name) { return QString::fromLatin1(reinterpret_cast<const char*>(gl->glGetString(name))); };
    Driver driver{text(GL_VENDOR), text(GL_RENDERER)};
    context.doneCurrent();
    return driver;
}

RendererChoice::Path RendererChoice::applyAtStart()
{
    bool valid = true;
    const QString value = qEnvironmentVariable("VELLORA_RENDERER");
    // After a refused word the path is empty as well, so the probe below decides.
    std::optional<Path> path = forcedBy(value, &valid);
    if (!valid)
        qCWarning(lcEntry) << "VELLORA_RENDERER is" << value << "- not opengl or software; the driver decides";
    if (path) {
        qCInfo(lcEntry) << "renderer:" << name(*path) << "(VELLORA_RENDERER)";
    } else {
        const std::optional<Driver> driver = probe();
        path = pathFor(driver);
        qCInfo(lcEntry) << "renderer:" << name(*path) << "for"
                        << (driver ? driver->vendor + QLatin1String(" / ") + driver->renderer
                                   : QStringLiteral("no OpenGL"));
    }
    // Both branches above leave a path set. Qt Quick reads this choice when a window's scene graph
    // starts, so it has to come before the first window.
    QQuickWindow::setGraphicsApi(*path == Path::OpenGL ? QSGRendererInterface::OpenGL : QSGRendererInterface::Software);
    return *path;
}

QString RendererChoice::name(Path path)
{
    return path == Path::OpenGL ? QStringLiteral("opengl") : QStringLiteral("software");
}
