vellora_folder(render
    SOURCES
        frame_readback.h frame_readback.cpp
        live_visualizer.h live_visualizer.cpp
        pop_in_motion.h pop_in_motion.cpp
        pop_in_surface.h pop_in_surface.cpp
        scene_backend.h scene_backend.cpp
        scene_coverage.h scene_coverage.cpp
        visualizer_bar_painter.h visualizer_bar_painter.cpp
        visualizer_clock.h visualizer_clock.cpp
        visualizer_surface.h visualizer_surface.cpp)
