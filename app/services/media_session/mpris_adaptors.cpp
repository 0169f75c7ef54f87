/*
 * Passes D-Bus requests from the two MPRIS interfaces on to the bridge. Property reads return what
 * the bridge holds at that moment, and methods run the matching callback from its controls.
 * Nothing is cached here, so a rebinding of the controls takes effect with the next call.
 */
#include "services/media_session/mpris_adaptors.h"

#include "services/media_session/mpris_bridge.h"

#include <algorithm>
#include <functional>

namespace {

// An unbound control is an empty std::function, and calling one throws. The bridge's dispose also
// empties them, so a late request is dropped here.
void run(const std::function<void()>& control)
{
    if (control)
        control();
}

} // namespace

MprisRootAdaptor::MprisRootAdaptor(MprisBridge* bridge)
    : QDBusAbstractAdaptor(bridge)
    , m_bridge(bridge)
{
}

void MprisRootAdaptor::Raise()
{
    run(m_bridge->controls().raise);
}

void MprisRootAdaptor::Quit()
{
    run(m_bridge->controls().quit);
}

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisBridge* bridge)
    : QDBusAbstractAdaptor(bridge)
    , m_bridge(bridge)
{
}

QString MprisPlayerAdaptor::playbackStatus() const
{
    return m_bridge->playbackStatus();
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    return m_bridge->metadata();
}

double MprisPlayerAdaptor::volume() const
{
    return m_bridge->volume();
}

void MprisPlayerAdaptor::setVolume(double volume)
{
    // Clients may write values outside the range: 1.7 is passed on as 1.0 and -0.2 as 0.0. The
    // bridge's own volume changes later, through setPlayback.
    if (const auto& set = m_bridge->controls().setVolume)
        set(std::clamp(volume, 0.0, 1.0));
}

bool MprisPlayerAdaptor::canSkip() const
{
    return m_bridge->canSkip();
}

void MprisPlayerAdaptor::Next()
{
    run(m_bridge->controls().next);
}

void MprisPlayerAdaptor::Previous()
{
    run(m_bridge->controls().previous);
}

void MprisPlayerAdaptor::Pause()
{
    run(m_bridge->controls().pause);
}

void MprisPlayerAdaptor::PlayPause()
{
    run(m_bridge->controls().playPause);
}

void MprisPlayerAdaptor::Stop()
{
    run(m_bridge->controls().stop);
}

void MprisPlayerAdaptor::Play()
{
    run(m_bridge->controls().play);
}
