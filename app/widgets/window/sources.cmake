vellora_folder(widgets/window
    SOURCES
        window_exposure.h window_exposure.cpp)
