/*
 * Opens its own connection to the X server and uses it to find, map and unmap the windows of
 * another process. The window ids come from mappedWindowsOf and are then passed to setMapped and
 * unmapped. Each query waits for its reply, so it blocks for a round trip. Check ok before using
 * the rest, as xcb_connect returns a connection object even when it fails.
 */
#include "support/outside_window_manager.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// xcb replies are allocated with malloc and belong to the caller, hence free as the deleter.
template <typename T> using Reply = std::unique_ptr<T, decltype(&free)>;

} // namespace

OutsideWindowManager::OutsideWindowManager()
    : m_connection(xcb_connect(nullptr, nullptr))
{
}

OutsideWindowManager::~OutsideWindowManager()
{
    xcb_disconnect(m_connection);
}

bool OutsideWindowManager::ok() const
{
    return !xcb_connection_has_error(m_connection);
}

QList<quint32> OutsideWindowManager::mappedWindowsOf(qint64 pid)
{
    QList<quint32> found;
    const xcb_atom_t pidAtom = atom("_NET_WM_PID");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, root), nullptr), &free);
    if (!tree)
        return found;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        Reply<xcb_get_property_reply_t> owner(
            xcb_get_property_reply(m_connection,
                xcb_get_property(m_connection, 0, children[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr),
            &free);
        // Exactly one 32-bit value (4 bytes) is expected; a window without the property has length
        // 0 and is passed over.
        if (!owner || xcb_get_property_value_length(owner.get()) != 4
            || *static_cast<quint32*>(xcb_get_property_value(owner.get())) != pid)
            continue;
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(
                m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr),
            &free);
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            found << children[i];
    }
    return found;
}

void OutsideWindowManager::setMapped(const QList<quint32>& windows, bool mapped)
{
    for (quint32 window : windows) {
        if (mapped)
            xcb_map_window(m_connection, window);
        else
            xcb_unmap_window(m_connection, window);
    }
    // xcb only queues the requests above. Waiting for a reply flushes them, and as the server
    // handles one client's requests in order, they are done when it arrives.
    free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

bool OutsideWindowManager::unmapped(quint32 window)
{
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr), &free);
    return attributes && attributes->map_state == XCB_MAP_STATE_UNMAPPED;
}

quint32 OutsideWindowManager::atom(const char* name)
{
    // The 1 asks only for an existing atom: an unknown name gives XCB_ATOM_NONE instead of
    // creating it.
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 1, uint16_t(strlen(name)), name), nullptr),
        &free);
    return reply ? reply->atom : quint32(XCB_ATOM_NONE);
}
