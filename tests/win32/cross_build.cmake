# The Win32 layer (host/win) is built by MinGW-w64 as a project of its own (this folder), and its tests
# run under Wine in a prefix inside the build folder. scripts/bootstrap installs both.
find_program(VELLORA_MINGW_CXX x86_64-w64-mingw32-g++)
find_program(VELLORA_WINE_LOADER NAMES wine64 wine PATHS /usr/lib/wine)
if(NOT VELLORA_MINGW_CXX OR NOT VELLORA_WINE_LOADER)
    message(FATAL_ERROR "MinGW-w64 and Wine are missing: run scripts/bootstrap")
endif()

include(ExternalProject)
set(VELLORA_WIN32_BUILD ${CMAKE_BINARY_DIR}/win32)
set(win32_args -DCMAKE_TOOLCHAIN_FILE=${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release
    -DVELLORA_VERSION=${VELLORA_VERSION})
if(CCACHE_PROGRAM)
    list(APPEND win32_args -DCMAKE_CXX_COMPILER_LAUNCHER=${CCACHE_PROGRAM})
endif()
ExternalProject_Add(win32_layer
    SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}
    BINARY_DIR ${VELLORA_WIN32_BUILD}
    CMAKE_GENERATOR Ninja
    CMAKE_ARGS ${win32_args}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --parallel 2
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
)
add_test(NAME win32_layer COMMAND ${VELLORA_RUN_ISOLATED} --gui -- ${CMAKE_CURRENT_LIST_DIR}/run-under-wine
    ${VELLORA_WINE_LOADER} ${VELLORA_WIN32_BUILD}/wineprefix ${VELLORA_WIN32_BUILD}/win32_tests.exe
    ${VELLORA_WIN32_BUILD}/win32_tests_no_image.exe)
