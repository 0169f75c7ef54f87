#pragma once

#include <QObject>
#include <QQmlEngine>

// What the composition root hands to one QML engine before it loads a view: the objects that the
// module's singletons of that engine stand for. Nothing here is process-wide.
namespace EngineContext {

inline void provide(QQmlEngine* engine, const char* name, QObject* object)
{
    engine->setProperty(name, QVariant::fromValue(object));
}

template <typename T> T* find(QQmlEngine* engine, const char* name)
{
    return engine ? qobject_cast<T*>(engine->property(name).value<QObject*>()) : nullptr;
}

} // namespace EngineContext
