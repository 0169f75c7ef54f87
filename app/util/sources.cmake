target_sources(vellora_app PRIVATE
    util/startup_trace.h util/startup_trace.cpp
    util/environment_lookup.h
    util/process_environment.h util/process_environment.cpp
    util/frame_waiter.h util/frame_waiter.cpp
    util/engine_context.h
    util/qml_task_awaiter.h util/qml_task_awaiter.cpp
    util/station_of_the_day.h util/station_of_the_day.cpp
    util/web_address.h util/web_address.cpp
    util/heap_release.h util/heap_release.cpp
    util/log_categories.h util/log_categories.cpp
)
