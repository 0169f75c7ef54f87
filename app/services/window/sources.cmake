target_sources(vellora_app PRIVATE
    services/window/window_placement.h services/window/window_placement.cpp
    services/window/window_placement_rules.h services/window/window_placement_rules.cpp
    services/window/window_memory.h services/window/window_memory.cpp
)
