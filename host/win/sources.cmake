# The Win32 layer: plain C++ over the Windows API, no Qt. The Qt host links it on Windows; the MinGW-w64
# build of its tests (tests/win32) compiles the same files. Both add host/splash_rules.cpp, which the
# layer draws by.
set(VELLORA_WIN32_DIR ${CMAKE_CURRENT_LIST_DIR})
set(VELLORA_WIN32_SOURCES
    ${VELLORA_WIN32_DIR}/command_line.h ${VELLORA_WIN32_DIR}/command_line.cpp
    ${VELLORA_WIN32_DIR}/console.h ${VELLORA_WIN32_DIR}/console.cpp
    ${VELLORA_WIN32_DIR}/gdiplus_session.h ${VELLORA_WIN32_DIR}/gdiplus_session.cpp
    ${VELLORA_WIN32_DIR}/splash_image.h ${VELLORA_WIN32_DIR}/splash_image.cpp
    ${VELLORA_WIN32_DIR}/splash_overlay.h ${VELLORA_WIN32_DIR}/splash_overlay.cpp
    ${VELLORA_WIN32_DIR}/text_encoding.h ${VELLORA_WIN32_DIR}/text_encoding.cpp
    ${VELLORA_WIN32_DIR}/title_bar_theme.h ${VELLORA_WIN32_DIR}/title_bar_theme.cpp
    ${VELLORA_WIN32_DIR}/window_placement.h ${VELLORA_WIN32_DIR}/window_placement.cpp
    ${VELLORA_WIN32_DIR}/resource_ids.h
)
set(VELLORA_WIN32_LIBRARIES gdiplus dwmapi shcore shell32 ole32 user32 gdi32 advapi32)

# Gives `target` the program's resources: icon 101, the splash image 102, the manifest and the version
# `version` ("1.3.14+39" is also 1.3.14.39).
function(vellora_add_win32_resources target version)
    string(REGEX MATCHALL "[0-9]+" numbers "${version}")
    list(APPEND numbers 0 0 0 0)
    list(SUBLIST numbers 0 4 numbers)
    list(JOIN numbers "," VELLORA_VERSION_NUMBERS)
    set(VELLORA_VERSION ${version})
    set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources)
    configure_file(${VELLORA_WIN32_DIR}/version.h.in ${generated}/version.h @ONLY)
    target_sources(${target} PRIVATE ${VELLORA_WIN32_DIR}/vellora.rc)
    set_property(SOURCE ${VELLORA_WIN32_DIR}/vellora.rc APPEND PROPERTY OBJECT_DEPENDS
        ${VELLORA_WIN32_DIR}/vellora.manifest ${VELLORA_WIN32_DIR}/../../app/assets/brand/vellora.ico
        ${VELLORA_WIN32_DIR}/../../app/assets/brand/splash.jpg)
    target_include_directories(${target} PRIVATE ${generated} ${VELLORA_WIN32_DIR}
        ${VELLORA_WIN32_DIR}/../../app/assets/brand)
    if(MSVC)
        target_sources(${target} PRIVATE ${VELLORA_WIN32_DIR}/vellora.manifest)
    else()
        set_property(SOURCE ${VELLORA_WIN32_DIR}/vellora.rc APPEND PROPERTY COMPILE_DEFINITIONS VELLORA_RC_MANIFEST)
    endif()
endfunction()
