# Writes the key list of `L10n` (the X-macro VELLORA_L10N_KEYS) from the "keys" object of texts.json,
# sorted by name (the order CMake reads members in). Run at build time:
#   cmake -DTEXTS=path/to/texts.json -DOUTPUT=path/to/l10n_keys.h -P l10n_keys.cmake
# The header is rewritten only when the keys change, so editing a text recompiles nothing.

file(READ "${TEXTS}" json)
string(JSON count ERROR_VARIABLE error LENGTH "${json}" keys)
if(error)
    message(FATAL_ERROR "${TEXTS}: no \"keys\" object (${error})")
endif()
if(count EQUAL 0)
    message(FATAL_ERROR "${TEXTS}: the \"keys\" object is empty")
endif()

set(lines "")
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
    string(JSON name MEMBER "${json}" keys ${index})
    # Each key becomes an enumerator and an accessor of `L10n`.
    if(NOT name MATCHES "^[a-z][A-Za-z0-9]*$")
        message(FATAL_ERROR "${TEXTS}: the key \"${name}\" is not a lower-camel-case name")
    endif()
    string(APPEND lines " \\\n    X(${name})")
endforeach()

file(WRITE "${OUTPUT}.new" "#pragma once

// Generated from texts.json at build time; add or remove a key there.
#define VELLORA_L10N_KEYS(X)${lines}
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
