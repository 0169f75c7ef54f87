vellora_folder(services/stream_copy
    SOURCES
        audio_frame_clock.h audio_frame_clock.cpp
        stream_copier.h stream_copier.cpp)
