target_sources(vellora_app PRIVATE
    services/player/playlist_walk.h services/player/playlist_walk.cpp
    services/player/recording_folder_rule.h services/player/recording_folder_rule.cpp
    services/player/recording_paths.h services/player/recording_paths.cpp
    services/player/mpv_names.h
    services/player/mpv_handle.h services/player/mpv_handle.cpp
    services/player/media_player.h
    services/player/mpv_player.h services/player/mpv_player.cpp
    services/player/video_controller.h services/player/video_controller.cpp
    services/player/video_surface.h services/player/video_surface.cpp
    services/player/software_video_feed.h services/player/software_video_feed.cpp
    services/player/wait_list.h
    services/player/station_player.h services/player/station_player.cpp
)
