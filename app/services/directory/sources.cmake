vellora_folder(services/directory
    SOURCES
        directory_api.h directory_api.cpp
        directory_servers.h directory_servers.cpp)
