# Read by cpack. The QML modules that the views import load at run time, out of dpkg-shlibdeps' sight:
# the packages that hold them on the building machine become dependencies of the package.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()
execute_process(
    COMMAND ${CPACK_VELLORA_QMLIMPORTSCANNER} -rootPath ${CPACK_VELLORA_QML_SOURCES}
            -importPath ${CPACK_VELLORA_QT_QML_DIR}
    OUTPUT_VARIABLE scan ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
set(qmldirs)
string(JSON count LENGTH "${scan}")
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
    string(JSON path ERROR_VARIABLE missing GET "${scan}" ${index} path)
    if(NOT missing AND EXISTS "${path}/qmldir" AND path MATCHES "^${CPACK_VELLORA_QT_QML_DIR}/")
        list(APPEND qmldirs "${path}/qmldir")
    endif()
endforeach()
execute_process(COMMAND dpkg-query -S ${qmldirs} OUTPUT_VARIABLE owners COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[^\n]+" lines "${owners}")
set(packages)
foreach(line IN LISTS lines)
    string(REGEX REPLACE "^([^:,]+).*" "\\1" package "${line}")
    list(APPEND packages ${package})
endforeach()
list(REMOVE_DUPLICATES packages)
list(SORT packages)
list(JOIN packages ", " qml_depends)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}, ${qml_depends}")
