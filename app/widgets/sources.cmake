target_sources(vellora_app PRIVATE
    widgets/genre_icon_rules.h widgets/genre_icon_rules.cpp
    widgets/station_view_rules.h widgets/station_view_rules.cpp
    widgets/station_actions.h widgets/station_actions.cpp
    widgets/first_rows_model.h widgets/first_rows_model.cpp
    widgets/cached_network_access_factory.h widgets/cached_network_access_factory.cpp
    widgets/logo_warning_filter.h widgets/logo_warning_filter.cpp
    widgets/live_visualizer.h widgets/live_visualizer.cpp
    widgets/visualizer_surface.h widgets/visualizer_surface.cpp
    widgets/visualizer_clock.h widgets/visualizer_clock.cpp
    widgets/frame_readback.h widgets/frame_readback.cpp
    widgets/scene_coverage.h widgets/scene_coverage.cpp
    widgets/pop_in_motion.h widgets/pop_in_motion.cpp
    widgets/pop_in_surface.h widgets/pop_in_surface.cpp
    widgets/volume_rules.h widgets/volume_rules.cpp
    widgets/arrow_focus.h widgets/arrow_focus.cpp
    widgets/popup_focus_return.h widgets/popup_focus_return.cpp
    widgets/web_pages.h widgets/web_pages.cpp
    widgets/video_pane_rules.h widgets/video_pane_rules.cpp
    widgets/video_pane_views.h widgets/video_pane_views.cpp
    widgets/chat_message_list.h widgets/chat_message_list.cpp
    widgets/live_chat_feed.h widgets/live_chat_feed.cpp
    widgets/station_chat_box_model.h widgets/station_chat_box_model.cpp
    widgets/chat_message_field_model.h widgets/chat_message_field_model.cpp
)

# Logos and artwork are clipped to rounded corners, and backdrops blurred, by fragment shaders
# compiled at build time.
find_package(Qt6 6.4 REQUIRED COMPONENTS ShaderTools)
qt_add_shaders(vellora_app "vellora_widget_shaders"
    PREFIX "/Vellora"
    FILES widgets/rounded_mask.frag widgets/gaussian_blur.frag widgets/diagonal_gradient.frag
)
