// The toolkit's floor: a minimal Qt Quick window that logs its first frame and quits, on the renderer
// the program would choose (or VELLORA_RENDERER's).
#include "engine/renderer_choice.h"
#include "util/startup_trace.h"

#include <QGuiApplication>
#include <QQuickView>
#include <QTimer>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    RendererChoice::applyAtStart();
    QQuickView view;
    view.setColor(QColor(0x05, 0x08, 0x16));
    view.setGeometry(10, 10, 1280, 720);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(QStringLiteral("qrc:/floor/Floor.qml")));
    QObject::connect(
        &view, &QQuickWindow::frameSwapped, &app,
        [] {
            static bool seen = false;
            if (seen)
                return;
            seen = true;
            StartupTrace::mark("first_frame");
            QTimer::singleShot(50, qApp, &QCoreApplication::quit);
        },
        Qt::QueuedConnection);
    view.show();
    return app.exec();
}
