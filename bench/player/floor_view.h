#pragma once

#include <QColor>
#include <QQuickView>
#include <QUrl>

// The floors draw on the path the program is measured on: VELLORA_RENDERER=software takes Qt Quick's
// software scene graph, anything else OpenGL (on this machine Mesa's llvmpipe).
inline void chooseFloorRenderer()
{
    if (qEnvironmentVariable("VELLORA_RENDERER") == QLatin1String("software"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    else
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
}

// The floor programs' window: the program's size and renderer, a line of text on its background.
inline void showFloorView(QQuickView& view)
{
    view.setColor(QColor(0x05, 0x08, 0x16));
    view.setGeometry(10, 10, 1280, 720);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(QStringLiteral("qrc:/floor/Floor.qml")));
    view.show();
}
