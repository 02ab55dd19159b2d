# Keeps the layers apart: the engine includes no plug-in kit, a kit includes
# neither the engine nor the product, the product description sees only the
# engine's control indexes, and every quoted include names a file from the
# repository root. Part of every build (the target below runs this
# file as a script), so a stray include fails the build, not a review.
#
# Script mode: cmake -DSOURCE_DIR=... -DSTAMP=... -P IncludeLayers.cmake

if(CMAKE_SCRIPT_MODE_FILE)
    # Folder, then the prefixes its quoted includes may start with.
    set(layers
        "engine/|engine/"
        "product/|product/|engine/controls.h"
        "vst/kit/|vst/kit/"
        "au/kit/|au/kit/"
        "clap/abi/|clap/abi/"
        "lv2/kit/|lv2/kit/")
    file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
        ${SOURCE_DIR}/engine/*.h ${SOURCE_DIR}/engine/*.cpp
        ${SOURCE_DIR}/product/*.h ${SOURCE_DIR}/product/*.cpp
        ${SOURCE_DIR}/vst/*.h ${SOURCE_DIR}/vst/*.cpp
        ${SOURCE_DIR}/au/*.h ${SOURCE_DIR}/au/*.cpp
        ${SOURCE_DIR}/lv2/*.h ${SOURCE_DIR}/lv2/*.cpp
        ${SOURCE_DIR}/clap/*.h ${SOURCE_DIR}/clap/*.cpp
        ${SOURCE_DIR}/plugin_shared/*.h ${SOURCE_DIR}/plugin_shared/*.cpp
        ${SOURCE_DIR}/tools/*.h ${SOURCE_DIR}/tools/*.cpp
        ${SOURCE_DIR}/tests/*.h ${SOURCE_DIR}/tests/*.cpp
        ${SOURCE_DIR}/bench/*.h ${SOURCE_DIR}/bench/*.cpp)
    set(faults "")
    foreach(source ${sources})
        file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(line ${lines})
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" included "${line}")
            if(NOT EXISTS ${SOURCE_DIR}/${included} AND NOT EXISTS ${GENERATED_DIR}/${included})
                string(APPEND faults "  ${source}: \"${included}\" is not a path from the repository root\n")
            endif()
            foreach(layer ${layers})
                string(REPLACE "|" ";" allowed "${layer}")
                list(POP_FRONT allowed folder)
                string(FIND "${source}" "${folder}" at)
                if(NOT at EQUAL 0)
                    continue()
                endif()
                set(inside FALSE)
                foreach(prefix ${allowed})
                    string(FIND "${included}" "${prefix}" prefix_at)
                    if(prefix_at EQUAL 0)
                        set(inside TRUE)
                    endif()
                endforeach()
                if(NOT inside)
                    string(APPEND faults "  ${source}: \"${included}\" lies outside ${allowed}\n")
                endif()
            endforeach()
        endforeach()
    endforeach()
    if(faults)
        message(FATAL_ERROR "Includes that cross a layer or are not root-relative:\n${faults}")
    endif()
    file(TOUCH ${STAMP})
    return()
endif()

file(GLOB_RECURSE sorvel_layered_sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/engine/*.h ${PROJECT_SOURCE_DIR}/engine/*.cpp
    ${PROJECT_SOURCE_DIR}/product/*.h ${PROJECT_SOURCE_DIR}/product/*.cpp
    ${PROJECT_SOURCE_DIR}/vst/*.h ${PROJECT_SOURCE_DIR}/vst/*.cpp
    ${PROJECT_SOURCE_DIR}/au/*.h ${PROJECT_SOURCE_DIR}/au/*.cpp
    ${PROJECT_SOURCE_DIR}/lv2/*.h ${PROJECT_SOURCE_DIR}/lv2/*.cpp
    ${PROJECT_SOURCE_DIR}/clap/*.h ${PROJECT_SOURCE_DIR}/clap/*.cpp
    ${PROJECT_SOURCE_DIR}/plugin_shared/*.h ${PROJECT_SOURCE_DIR}/plugin_shared/*.cpp
    ${PROJECT_SOURCE_DIR}/tools/*.h ${PROJECT_SOURCE_DIR}/tools/*.cpp
    ${PROJECT_SOURCE_DIR}/tests/*.h ${PROJECT_SOURCE_DIR}/tests/*.cpp
    ${PROJECT_SOURCE_DIR}/bench/*.h ${PROJECT_SOURCE_DIR}/bench/*.cpp)
set(sorvel_include_layers_stamp ${CMAKE_BINARY_DIR}/include_layers.stamp)
add_custom_command(
    OUTPUT ${sorvel_include_layers_stamp}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
            -DGENERATED_DIR=${PROJECT_BINARY_DIR}/generated
            -DSTAMP=${sorvel_include_layers_stamp}
            -P ${CMAKE_CURRENT_LIST_FILE}
    DEPENDS ${sorvel_layered_sources} ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Checking that includes keep the engine and the kits apart")
add_custom_target(sorvel_include_layers ALL DEPENDS ${sorvel_include_layers_stamp})
# Nothing compiles before the check: a crossing shows as that message, not as
# a confusing compile error further on.
add_dependencies(sorvel_settings sorvel_include_layers)
