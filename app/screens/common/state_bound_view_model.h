#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include <utility>

class AppState;

// A view model's hold on the state root. Every connection a model makes goes through `follow`, so a
// new state (or none) drops all of them, to the root and to its parts alike, before the model follows
// the new one.
class StateBoundViewModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS

    Q_PROPERTY(AppState* state READ state WRITE setState NOTIFY stateChanged REQUIRED)

public:
    AppState* state() const { return m_state; }
    void setState(AppState* state);

signals:
    void stateChanged();

protected:
    explicit StateBoundViewModel(QObject* parent = nullptr);

    // Called with the state just bound, or null: makes the model's connections and brings it up to date.
    virtual void bindState(AppState* state);

    // A connection that lasts until the next state is bound (or the model goes).
    template <typename Sender, typename Signal, typename Slot> void follow(Sender* sender, Signal signal, Slot&& slot)
    {
        m_connections.append(connect(sender, signal, this, std::forward<Slot>(slot)));
    }
    // A member slot of the model itself, which `connect` wants called on the model's own type.
    template <typename Sender, typename Signal, typename Model, typename Result, typename... Args>
    void follow(Sender* sender, Signal signal, Result (Model::*slot)(Args...))
    {
        m_connections.append(connect(sender, signal, static_cast<Model*>(this), slot));
    }

private:
    QPointer<AppState> m_state;
    QList<QMetaObject::Connection> m_connections;
};
