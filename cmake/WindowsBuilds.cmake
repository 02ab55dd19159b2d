# The Windows plug-ins are built by two cross sub-builds of this same source
# tree (mingw-w64, x86-64 and i686), driven from the native build so that one
# build produces all three binaries and the tests know where the DLLs are.
#
# Afterwards these variables hold paths for tests and tools:
#   SORVEL64_DLL, SORVEL32_DLL              the two plug-in DLLs
#   SORVEL_CLAP_WINDOWS_FILE                Sorvel.clap for Windows x64
#   SORVEL_VST3_WINDOWS_BUNDLE              Sorvel.vst3 for Windows x64
#   SORVEL_WINDOWS_X64_BINARY_DIR           the x64 sub-build (tools/vsthost there)
#   SORVEL_WINDOWS_X86_BINARY_DIR           the i686 sub-build
#   SORVEL_WINDOWS_X64_TARGET, ..._X86_...  targets to depend on
#   SORVEL_WINDOWS_X64_STAGE, ..._X86_...   what each sub-build's install()
#                                           rules put in the Windows zip
include(ExternalProject)

find_program(SORVEL_MINGW_X64_CXX x86_64-w64-mingw32-g++)
find_program(SORVEL_MINGW_X86_CXX i686-w64-mingw32-g++)
if(SORVEL_MINGW_X64_CXX AND SORVEL_MINGW_X86_CXX)
    set(windows_builds_default ON)
else()
    set(windows_builds_default OFF)
endif()
option(SORVEL_WINDOWS_BUILDS "Cross-build Sorvel64.dll and Sorvel32.dll with mingw-w64"
       ${windows_builds_default})

if(NOT SORVEL_WINDOWS_BUILDS)
    return()
endif()

function(sorvel_add_windows_build name toolchain dll_name)
    set(binary_dir ${CMAKE_BINARY_DIR}/${name})
    set(stage ${CMAKE_BINARY_DIR}/${name}-stage)
    ExternalProject_Add(${name}
        SOURCE_DIR ${CMAKE_SOURCE_DIR}
        BINARY_DIR ${binary_dir}
        PREFIX ${CMAKE_BINARY_DIR}/${name}-stamps
        CMAKE_ARGS
            -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/toolchains/${toolchain}.cmake
            -DCMAKE_BUILD_TYPE=Release
            -DSORVEL_BUILD_HOST_TOOLS=OFF
            -DSORVEL_WERROR=${SORVEL_WERROR}
        # A fresh stage each time, so a file the build no longer makes is not
        # shipped. cpack builds with DESTDIR set for its own staging, which must
        # not move this one.
        INSTALL_COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
        COMMAND ${CMAKE_COMMAND} -E env --unset=DESTDIR
                ${CMAKE_COMMAND} --install ${binary_dir} --prefix ${stage}
        BUILD_ALWAYS ON
        BUILD_BYPRODUCTS ${binary_dir}/vst/${dll_name}.dll)
endfunction()

sorvel_add_windows_build(windows-x64 mingw-w64-x86_64 Sorvel64)
sorvel_add_windows_build(windows-x86 mingw-w64-i686 Sorvel32)

set(SORVEL_WINDOWS_X64_BINARY_DIR ${CMAKE_BINARY_DIR}/windows-x64)
set(SORVEL_WINDOWS_X86_BINARY_DIR ${CMAKE_BINARY_DIR}/windows-x86)
set(SORVEL_WINDOWS_X64_TARGET windows-x64)
set(SORVEL_WINDOWS_X86_TARGET windows-x86)
set(SORVEL_WINDOWS_X64_STAGE ${CMAKE_BINARY_DIR}/windows-x64-stage)
set(SORVEL_WINDOWS_X86_STAGE ${CMAKE_BINARY_DIR}/windows-x86-stage)
set(SORVEL64_DLL ${SORVEL_WINDOWS_X64_BINARY_DIR}/vst/Sorvel64.dll)
set(SORVEL32_DLL ${SORVEL_WINDOWS_X86_BINARY_DIR}/vst/Sorvel32.dll)
set(SORVEL_CLAP_WINDOWS_FILE ${SORVEL_WINDOWS_X64_BINARY_DIR}/clap/Sorvel.clap)
set(SORVEL_VST3_WINDOWS_BUNDLE ${SORVEL_WINDOWS_X64_BINARY_DIR}/vst3/Sorvel.vst3)
