# Sub-builds of this same source tree for other processors and compilers,
# driven from the native build like the Windows ones: the engine, its tests,
# the golden renders through the engine, the Audio Unit tests and the Linux
# VST plug-in with a host program to render it, for
#   aarch64   g++-aarch64-linux-gnu, run under qemu-aarch64
#   clang     clang on x86-64
# None of them needs libsndfile or the command-line tool. Afterwards:
#   SORVEL_TARGET_BUILDS                   names of the sub-builds made
#   SORVEL_TARGET_<name>_BINARY_DIR         where each one builds
#   SORVEL_TARGET_<name>_LAUNCHER           what runs its programs here (may be empty)
#   SORVEL_TARGET_<name>_OBJDUMP            its disassembler
#   SORVEL_TARGET_<name>_ARCHITECTURE       x86 or aarch64, for the fused multiply-add check
include(ExternalProject)

find_program(SORVEL_AARCH64_CXX aarch64-linux-gnu-g++)
find_program(SORVEL_QEMU_AARCH64 qemu-aarch64)
find_program(SORVEL_AARCH64_OBJDUMP aarch64-linux-gnu-objdump)
find_program(SORVEL_CLANG_CXX clang++)
if(SORVEL_AARCH64_CXX AND SORVEL_QEMU_AARCH64 AND SORVEL_AARCH64_OBJDUMP)
    set(aarch64_default ON)
else()
    set(aarch64_default OFF)
endif()
if(SORVEL_CLANG_CXX AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$"
   AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(clang_default ON)
else()
    set(clang_default OFF)
endif()
option(SORVEL_AARCH64_BUILD "Cross-build for aarch64 and test under qemu-aarch64" ${aarch64_default})
option(SORVEL_CLANG_BUILD "Build the engine and its tests with clang too" ${clang_default})

set(SORVEL_TARGET_BUILDS)

function(sorvel_add_target_build name toolchain launcher objdump architecture)
    set(binary_dir ${CMAKE_BINARY_DIR}/target-${name})
    ExternalProject_Add(target-${name}
        SOURCE_DIR ${CMAKE_SOURCE_DIR}
        BINARY_DIR ${binary_dir}
        PREFIX ${CMAKE_BINARY_DIR}/target-${name}-stamps
        CMAKE_ARGS
            -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/toolchains/${toolchain}.cmake
            -DCMAKE_BUILD_TYPE=RelWithDebInfo
            -DSORVEL_BUILD_HOST_TOOLS=OFF
            -DSORVEL_TARGET_TESTS=ON
            -DSORVEL_WERROR=${SORVEL_WERROR}
        INSTALL_COMMAND ""
        BUILD_ALWAYS ON)
    set(SORVEL_TARGET_BUILDS ${SORVEL_TARGET_BUILDS} ${name} PARENT_SCOPE)
    set(SORVEL_TARGET_${name}_BINARY_DIR ${binary_dir} PARENT_SCOPE)
    set(SORVEL_TARGET_${name}_LAUNCHER ${launcher} PARENT_SCOPE)
    set(SORVEL_TARGET_${name}_OBJDUMP ${objdump} PARENT_SCOPE)
    set(SORVEL_TARGET_${name}_ARCHITECTURE ${architecture} PARENT_SCOPE)
endfunction()

if(SORVEL_AARCH64_BUILD)
    sorvel_add_target_build(aarch64 aarch64-linux-gnu
        "${SORVEL_QEMU_AARCH64};-L;/usr/aarch64-linux-gnu" ${SORVEL_AARCH64_OBJDUMP} aarch64)
endif()
if(SORVEL_CLANG_BUILD)
    sorvel_add_target_build(clang clang-x86_64 "" ${CMAKE_OBJDUMP} x86)
endif()
