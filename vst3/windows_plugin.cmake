# Sorvel.vst3 for Windows x64: freestanding like the VST DLLs, importing only
# KERNEL32.dll, and sharing their run-time (vst/platform/windows_runtime.cpp).
# The i686 sub-build makes no VST3 bundle: the format's Windows hosts are
# 64-bit.
if(NOT CMAKE_SIZEOF_VOID_P EQUAL 8)
    return()
endif()

get_target_property(engine_sources sorvel_engine SOURCES)
get_target_property(engine_dir sorvel_engine SOURCE_DIR)
list(TRANSFORM engine_sources PREPEND "${engine_dir}/")
sorvel_apply_wide_form_flags(${engine_dir})

add_library(sorvel_vst3 SHARED
    ${engine_sources}
    ${SORVEL_VST3_SOURCES}
    ${PROJECT_SOURCE_DIR}/plugin_shared/display_text.cpp
    ${PROJECT_SOURCE_DIR}/vst/kit/float_to_string.cpp
    ${PROJECT_SOURCE_DIR}/vst/kit/exact_arithmetic.cpp
    ${PROJECT_SOURCE_DIR}/vst/platform/windows_runtime.cpp
    platform/windows_entry.cpp
    platform/windows_runtime.cpp)
target_include_directories(sorvel_vst3 PRIVATE ${PROJECT_SOURCE_DIR} ${engine_dir})
target_link_libraries(sorvel_vst3 PRIVATE sorvel_product sorvel_settings)
target_compile_options(sorvel_vst3 PRIVATE
    -ffreestanding
    -fbuiltin
    -fno-exceptions
    -fno-rtti
    -fno-asynchronous-unwind-tables
    -fno-stack-protector
    -fno-threadsafe-statics)
set_source_files_properties(${PROJECT_SOURCE_DIR}/vst/platform/windows_runtime.cpp PROPERTIES
    COMPILE_OPTIONS -fno-tree-loop-distribute-patterns)
target_link_options(sorvel_vst3 PRIVATE -nostdlib -nostartfiles -static -Wl,-e,DllEntry)
target_link_libraries(sorvel_vst3 PRIVATE kernel32 gcc)
set_target_properties(sorvel_vst3 PROPERTIES
    OUTPUT_NAME Sorvel
    SUFFIX .vst3
    PREFIX ""
    RUNTIME_OUTPUT_DIRECTORY ${SORVEL_VST3_BUNDLE}/Contents/x86_64-win)

install(FILES $<TARGET_FILE:sorvel_vst3>
    DESTINATION ${SORVEL_INSTALL_VST3_DIR}/Sorvel.vst3/Contents/x86_64-win COMPONENT vst3)
