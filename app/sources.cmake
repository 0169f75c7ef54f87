target_sources(vellora_app PRIVATE
    app_entry.h app_entry.cpp
    app_root.h app_root.cpp
    frame_waiter.h frame_waiter.cpp
)
