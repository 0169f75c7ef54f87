#pragma once

#include <QJSEngine>
#include <QVariant>

#include <QCoroQmlTask>
#include <QCoroTask>

// Awaits from C++ an operation that the state hands to views as a `QCoro::QmlTask`, through the same
// `then` that a view calls, so that C++ callers and views run the one operation. `engine` outlives
// the wait.
QCoro::Task<QVariant> awaitQmlTask(QJSEngine* engine, QCoro::QmlTask task);
