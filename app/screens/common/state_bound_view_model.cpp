/*
 * Swaps the state a view model listens to, cutting the old connections before new ones are made.
 */
#include "screens/common/state_bound_view_model.h"

#include "state/app_state.h"

StateBoundViewModel::StateBoundViewModel(QObject* parent)
    : QObject(parent)
{
}

void StateBoundViewModel::setState(AppState* state)
{
    if (state == m_state)
        return;
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_state = state;
    // The new state is already stored, so an override can read state(); stateChanged follows once
    // the override has run.
    bindState(state);
    emit stateChanged();
}

void StateBoundViewModel::bindState(AppState*) { }
