#pragma once

#include <QCoroTask>

class QQuickItem;
class QQuickWindow;

// Finishes after the next frame of `window` has been drawn, resuming on the UI thread (the render
// thread emits frameSwapped). Finishes at once when the window is gone.
QCoro::Task<void> nextFrame(QQuickWindow* window);

// Finishes once `item` is in a window and that window has drawn its next frame: true then, false
// when the item went away first.
QCoro::Task<bool> firstFrameOf(QQuickItem* item);
