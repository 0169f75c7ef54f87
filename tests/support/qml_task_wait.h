#pragma once

#include "util/qml_task_awaiter.h"

#include <QJSEngine>

#include <QCoroQmlTask>
#include <QCoroTask>

// Waits for an operation that the state hands to views, as a view's `then` would see it finish.
inline QVariant waitForQml(QCoro::QmlTask task)
{
    QJSEngine engine;
    return QCoro::waitFor(awaitQmlTask(&engine, std::move(task)));
}
