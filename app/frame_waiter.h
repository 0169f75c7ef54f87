#pragma once

#include <QCoroTask>

class QQuickWindow;

// Finishes after the next frame of `window` has been drawn, resuming on the UI thread (the render
// thread emits frameSwapped). Finishes at once when the window is gone.
QCoro::Task<void> nextFrame(QQuickWindow* window);
