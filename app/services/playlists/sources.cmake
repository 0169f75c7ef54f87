target_sources(vellora_app PRIVATE
    services/playlists/playlist.h
    services/playlists/playlist_document_rules.h services/playlists/playlist_document_rules.cpp
    services/playlists/playlist_format.h services/playlists/playlist_format.cpp
    services/playlists/playlist_reader.h services/playlists/playlist_reader.cpp
    services/playlists/playlist_writer.h services/playlists/playlist_writer.cpp
)
