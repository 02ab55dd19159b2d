# Sorvel.clap for Windows x64: freestanding like the VST DLLs, importing only
# KERNEL32.dll, and sharing their run-time (vst/platform/windows_runtime.cpp).
# The i686 sub-build makes no CLAP file: no 32-bit Windows host here could
# load it, and CLAP hosts on Windows are 64-bit.
if(NOT CMAKE_SIZEOF_VOID_P EQUAL 8)
    return()
endif()

get_target_property(engine_sources sorvel_engine SOURCES)
get_target_property(engine_dir sorvel_engine SOURCE_DIR)
list(TRANSFORM engine_sources PREPEND "${engine_dir}/")
sorvel_apply_wide_form_flags(${engine_dir})

add_library(sorvel_clap SHARED
    ${engine_sources}
    ${SORVEL_CLAP_SOURCES}
    ${PROJECT_SOURCE_DIR}/plugin_shared/display_text.cpp
    ${PROJECT_SOURCE_DIR}/vst/kit/float_to_string.cpp
    ${PROJECT_SOURCE_DIR}/vst/kit/exact_arithmetic.cpp
    ${PROJECT_SOURCE_DIR}/vst/platform/windows_runtime.cpp
    platform/windows_runtime.cpp)
target_include_directories(sorvel_clap PRIVATE ${PROJECT_SOURCE_DIR} ${engine_dir})
target_link_libraries(sorvel_clap PRIVATE sorvel_product sorvel_settings)
target_compile_options(sorvel_clap PRIVATE
    -ffreestanding
    -fbuiltin
    -fno-exceptions
    -fno-rtti
    -fno-asynchronous-unwind-tables
    -fno-stack-protector)
set_source_files_properties(${PROJECT_SOURCE_DIR}/vst/platform/windows_runtime.cpp PROPERTIES
    COMPILE_OPTIONS -fno-tree-loop-distribute-patterns)
target_link_options(sorvel_clap PRIVATE -nostdlib -nostartfiles -static -Wl,-e,DllEntry)
target_link_libraries(sorvel_clap PRIVATE kernel32 gcc)
set_target_properties(sorvel_clap PROPERTIES OUTPUT_NAME Sorvel SUFFIX .clap PREFIX "")

install(FILES $<TARGET_FILE:sorvel_clap> DESTINATION ${SORVEL_INSTALL_CLAP_DIR} COMPONENT clap)
