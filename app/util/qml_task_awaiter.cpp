/*
 * Turns a QML task into a C++ coroutine by passing a listener's invokable method to the task as
 * its JavaScript callback.
 */
#include "util/qml_task_awaiter.h"

#include <QCoroSignal>
#include <QPointer>

#include <memory>

namespace {

// Receives the task's result as the JavaScript function that `then` calls.
class QmlTaskListener : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void finish(const QVariant& value)
    {
        result = value;
        done = true;
        emit finished();
    }

    QVariant result;
    bool done = false;

signals:
    void finished();
};

} // namespace

QCoro::Task<QVariant> awaitQmlTask(QJSEngine* engine, QCoro::QmlTask task)
{
    auto listener = std::make_unique<QmlTaskListener>();
    // The unique_ptr owns the listener; the JavaScript garbage collector must not delete it as
    // well.
    QJSEngine::setObjectOwnership(listener.get(), QJSEngine::CppOwnership);
    task.then(engine->newQObject(listener.get()).property(QStringLiteral("finish")));
    // If the callback has already run, its signal is past and awaiting it would never end.
    if (!listener->done)
        co_await qCoro(listener.get(), &QmlTaskListener::finished);
    co_return listener->result;
}

#include "qml_task_awaiter.moc"
