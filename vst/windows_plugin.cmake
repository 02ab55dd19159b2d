# Sorvel64.dll / Sorvel32.dll (cmake/FreestandingWindowsPlugin.cmake). One
# target compiles kit, effect and engine with the freestanding flags; the
# layers stay apart through cmake/IncludeLayers.cmake, as in the native build.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(dll_name Sorvel64)
else()
    set(dll_name Sorvel32)
endif()

include(FreestandingWindowsPlugin)
sorvel_add_freestanding_windows_plugin(sorvel_vst
    ${SORVEL_VST_KIT_SOURCES}
    ${SORVEL_VST_EFFECT_SOURCES}
    entry.cpp
    windows_exports.def)
set_target_properties(sorvel_vst PROPERTIES OUTPUT_NAME ${dll_name})
# The DLL alone: hosts need no import library.
install(FILES $<TARGET_FILE:sorvel_vst> DESTINATION ${SORVEL_INSTALL_VST2_DIR} COMPONENT vst2)
