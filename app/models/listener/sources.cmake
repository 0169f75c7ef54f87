vellora_folder(models/listener
    SOURCES
        listener_account.h listener_account.cpp
        listener_auth_result.h
        listener_settings.h listener_settings.cpp
        live_chat.h live_chat.cpp
        passport_highlight.h passport_highlight.cpp
        passport_stamp.h passport_stamp.cpp
        radio_passport.h radio_passport.cpp)
