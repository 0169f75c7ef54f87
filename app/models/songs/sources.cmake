vellora_folder(models/songs
    SOURCES
        song_entry.h
        song_title_split.h song_title_split.cpp)
