# Sorvel.clap for Windows x64, freestanding (cmake/FreestandingWindowsPlugin.cmake).
# The i686 sub-build makes no CLAP file: no 32-bit Windows host here could
# load it, and CLAP hosts on Windows are 64-bit.
if(NOT CMAKE_SIZEOF_VOID_P EQUAL 8)
    return()
endif()

include(FreestandingWindowsPlugin)
sorvel_add_freestanding_windows_plugin(sorvel_clap ${SORVEL_CLAP_SOURCES})
set_target_properties(sorvel_clap PROPERTIES OUTPUT_NAME Sorvel SUFFIX .clap)

install(FILES $<TARGET_FILE:sorvel_clap> DESTINATION ${SORVEL_INSTALL_CLAP_DIR} COMPONENT clap)
