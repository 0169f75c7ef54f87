vellora_folder(screens/sound
    SOURCES
        sound_rules.h sound_rules.cpp
    VIEWS
        SoundPage.qml)
