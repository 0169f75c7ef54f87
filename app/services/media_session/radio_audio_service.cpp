/*
 * Chooses the media session at compile time: the MPRIS bridge on Linux, null on other platforms.
 */
#include "services/media_session/radio_audio_service.h"

#include "services/media_session/media_session_bridge.h"

#ifdef Q_OS_LINUX
#include "services/media_session/mpris_bridge.h"
#endif

std::unique_ptr<MediaSessionBridge> initRadioAudioService()
{
#ifdef Q_OS_LINUX
    return MprisBridge::create();
#else
    return nullptr;
#endif
}
