# Sorvel64.dll / Sorvel32.dll: freestanding, importing only KERNEL32.dll.
# One target compiles kit, effect and engine with the freestanding flags; the
# layers stay apart through cmake/IncludeLayers.cmake, as in the native build.
# The engine sources are compiled into the DLL with the engine's own flags
# (sorvel_settings) plus the freestanding ones, which change no arithmetic.
get_target_property(engine_sources sorvel_engine SOURCES)
get_target_property(engine_dir sorvel_engine SOURCE_DIR)
list(TRANSFORM engine_sources PREPEND "${engine_dir}/")
sorvel_apply_wide_form_flags(${engine_dir})

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(dll_name Sorvel64)
    set(dll_entry DllEntry)
else()
    set(dll_name Sorvel32)
    set(dll_entry _DllEntry@12) # stdcall decoration
endif()

add_library(sorvel_vst SHARED
    ${engine_sources}
    ${SORVEL_VST_KIT_SOURCES}
    ${SORVEL_VST_EFFECT_SOURCES}
    entry.cpp
    platform/windows_runtime.cpp
    platform/windows_exports.def)
target_link_libraries(sorvel_vst PRIVATE sorvel_settings sorvel_product)
# -fbuiltin after -ffreestanding keeps fixed-size memcpy inline: the engine
# reads float bits through it once per sample.
target_compile_options(sorvel_vst PRIVATE
    -ffreestanding
    -fbuiltin
    -fno-exceptions
    -fno-rtti
    -fno-asynchronous-unwind-tables
    -fno-stack-protector
    -fcheck-new)
# The run-time's own memcpy/memset loops must not become calls to themselves.
set_source_files_properties(platform/windows_runtime.cpp PROPERTIES
    COMPILE_OPTIONS -fno-tree-loop-distribute-patterns)
target_link_options(sorvel_vst PRIVATE
    -nostdlib -nostartfiles -static -Wl,-e,${dll_entry})
target_link_libraries(sorvel_vst PRIVATE kernel32 gcc)
set_target_properties(sorvel_vst PROPERTIES OUTPUT_NAME ${dll_name} PREFIX "")
# The DLL alone: hosts need no import library.
install(FILES $<TARGET_FILE:sorvel_vst> DESTINATION ${SORVEL_INSTALL_VST2_DIR} COMPONENT vst2)
