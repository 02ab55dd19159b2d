# Sorvel.vst3 for Windows x64, freestanding (cmake/FreestandingWindowsPlugin.cmake).
# The i686 sub-build makes no VST3 bundle: the format's Windows hosts are
# 64-bit.
if(NOT CMAKE_SIZEOF_VOID_P EQUAL 8)
    return()
endif()

include(FreestandingWindowsPlugin)
sorvel_add_freestanding_windows_plugin(sorvel_vst3
    ${SORVEL_VST3_SOURCES} platform/windows_entry.cpp)
target_compile_options(sorvel_vst3 PRIVATE -fno-threadsafe-statics)
set_target_properties(sorvel_vst3 PROPERTIES
    OUTPUT_NAME Sorvel
    SUFFIX .vst3
    RUNTIME_OUTPUT_DIRECTORY ${SORVEL_VST3_BUNDLE}/Contents/x86_64-win)

install(FILES $<TARGET_FILE:sorvel_vst3>
    DESTINATION ${SORVEL_INSTALL_VST3_DIR}/Sorvel.vst3/Contents/x86_64-win COMPONENT vst3)
