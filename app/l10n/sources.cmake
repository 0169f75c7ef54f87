target_sources(vellora_app PRIVATE
    l10n/l10n_keys.h
    l10n/l10n_table.h l10n/l10n_table.cpp
    l10n/l10n.h l10n/l10n.cpp
    l10n/texts_source.h l10n/texts_source.cpp
)

# All texts in one file that a translator edits without touching code, compiled in as :/l10n/texts.json.
qt_add_resources(vellora_app "vellora_l10n_texts"
    PREFIX "/l10n"
    BASE l10n
    FILES l10n/texts.json
)

# The QML face of the texts (listed in qml.cmake): the singleton `Texts`.
set_source_files_properties(l10n/Texts.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
