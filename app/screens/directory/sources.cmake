vellora_folder(screens/directory
    SOURCES
        directory_row_rules.h directory_row_rules.cpp
    VIEWS
        DirectoryFacetChips.qml
        DirectoryPane.qml
        DirectoryStationRow.qml)
