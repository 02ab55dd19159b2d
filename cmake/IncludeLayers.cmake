# Keeps the layers apart: the engine includes no plug-in kit, a kit includes
# neither the engine nor the product, the product description sees only the
# engine's control indexes, the run-time room only itself and the engine's
# random-draw type, the plug-in core only the engine, the product and the
# run-time, no plug-in front end another's folder, and host libraries no
# plug-in code and no engine; every quoted include names a file from the
# repository root. Part of every build (the target below runs this file as a
# script), so a stray include fails the build, not a review.
#
# Script mode: cmake -DSOURCE_DIR=... -DSTAMP=... -P IncludeLayers.cmake

# The folders whose C and C++ sources the check reads.
set(sorvel_layered_folders engine product platform measurement vst au lv2 clap vst3 plugin_core tools tests bench web)
function(sorvel_layered_sources out root)
    set(patterns "")
    foreach(folder ${sorvel_layered_folders})
        list(APPEND patterns ${root}/${folder}/*.h ${root}/${folder}/*.cpp)
    endforeach()
    set(${out} ${patterns} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
    # Folder, then the prefixes its quoted includes may start with.
    set(layers
        "engine/|engine/"
        "product/|product/|engine/controls.h"
        "measurement/|measurement/|engine/|product/"
        "vst/kit/|vst/kit/|platform/"
        "au/kit/|au/kit/"
        "clap/abi/|clap/abi/"
        "vst3/interface/|vst3/interface/"
        "lv2/kit/|lv2/kit/"
        # Host libraries: no plug-in code and no engine, only the host core,
        # the raw-file frame and each kind's interface layer.
        "tools/hostcore/|tools/hostcore/"
        "tools/rawhost/|tools/rawhost/|tools/hostcore/"
        "tools/vsthost/|tools/vsthost/|tools/hostcore/|tools/rawhost/|vst/kit/|product/"
        "tools/claphost/|tools/claphost/|tools/hostcore/|tools/rawhost/|clap/abi/"
        "tools/vst3host/|tools/vst3host/|tools/hostcore/|tools/rawhost/|vst3/interface/")
    # The plug-in side: the run-time room, the core, and the front ends, each
    # of which sees the layers below it and its own folder only.
    list(APPEND layers
        "platform/|platform/|engine/noise.h"
        "plugin_core/|plugin_core/|engine/|product/|platform/")
    foreach(front_end vst vst3 clap lv2 au)
        list(APPEND layers "${front_end}/|${front_end}/|plugin_core/|platform/|product/|engine/")
    endforeach()
    sorvel_layered_sources(patterns ${SOURCE_DIR})
    file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${patterns})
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
                    list(JOIN allowed ", " allowed_text)
                    string(APPEND faults "  ${source}: \"${included}\" lies outside ${allowed_text}\n")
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

sorvel_layered_sources(sorvel_layered_patterns ${PROJECT_SOURCE_DIR})
file(GLOB_RECURSE sorvel_layered_sources CONFIGURE_DEPENDS ${sorvel_layered_patterns})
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
