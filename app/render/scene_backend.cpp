/*
 * Asks the window's own renderer interface which graphics API it uses; a null window counts as not
 * software.
 */
#include "render/scene_backend.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

bool SceneBackend::isSoftware(const QQuickWindow* window)
{
    return window && window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
}
