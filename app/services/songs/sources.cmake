vellora_folder(services/songs
    SOURCES
        song_journal_store.h song_journal_store.cpp)
