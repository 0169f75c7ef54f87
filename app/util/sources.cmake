target_sources(vellora_app PRIVATE
    util/startup_trace.h util/startup_trace.cpp
)
