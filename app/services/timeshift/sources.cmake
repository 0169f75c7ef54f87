vellora_folder(services/timeshift
    SOURCES
        timeshift_budget.h timeshift_budget.cpp
        timeshift_window.h timeshift_window.cpp
        stream_timeshift.h stream_timeshift.cpp)
