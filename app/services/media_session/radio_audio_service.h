#pragma once

#include <memory>

class MediaSessionBridge;

// The system media session of this platform: MPRIS on Linux when the session bus is reachable, none
// elsewhere. The program runs the same without one.
std::unique_ptr<MediaSessionBridge> initRadioAudioService();
