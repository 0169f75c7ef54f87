vellora_folder(state/songs
    SOURCES
        song_export.h song_export.cpp
        song_journal_rules.h song_journal_rules.cpp
        song_search.h song_search.cpp
        song_search_links.h song_search_links.cpp
        songs_list_model.h songs_list_model.cpp
        songs_state.h songs_state.cpp)
