# The key list of `L10n` is generated from texts.json, so that a new text is one edit of that file.
set(VELLORA_L10N_KEYS_HEADER ${CMAKE_CURRENT_BINARY_DIR}/generated/l10n/l10n_keys.h)
add_custom_command(
    OUTPUT ${VELLORA_L10N_KEYS_HEADER}
    COMMAND ${CMAKE_COMMAND} -DTEXTS=${CMAKE_CURRENT_SOURCE_DIR}/l10n/texts.json
            -DOUTPUT=${VELLORA_L10N_KEYS_HEADER} -P ${CMAKE_CURRENT_SOURCE_DIR}/l10n/l10n_keys.cmake
    DEPENDS l10n/texts.json l10n/l10n_keys.cmake
    COMMENT "Generating l10n_keys.h from texts.json"
    VERBATIM)

target_sources(vellora_app PRIVATE
    ${VELLORA_L10N_KEYS_HEADER}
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
