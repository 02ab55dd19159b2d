# The CLAP and VST3 plug-ins for Windows x64: freestanding like the VST DLLs,
# importing only KERNEL32.dll, and sharing their run-time
# (vst/platform/windows_runtime.cpp) through plugin_shared/platform/.

# Makes the DLL `target` from the engine, the front end's sources (the further
# arguments) and the shared run-time. Call it from the front end's folder: the
# engine's wide forms and the run-time get their own flags there.
function(sorvel_add_freestanding_windows_plugin target)
    get_target_property(engine_sources sorvel_engine SOURCES)
    get_target_property(engine_dir sorvel_engine SOURCE_DIR)
    list(TRANSFORM engine_sources PREPEND "${engine_dir}/")
    sorvel_apply_wide_form_flags(${engine_dir})

    add_library(${target} SHARED
        ${engine_sources}
        ${ARGN}
        ${PROJECT_SOURCE_DIR}/plugin_shared/display_text.cpp
        ${PROJECT_SOURCE_DIR}/vst/kit/float_to_string.cpp
        ${PROJECT_SOURCE_DIR}/vst/kit/exact_arithmetic.cpp
        ${PROJECT_SOURCE_DIR}/vst/platform/windows_runtime.cpp
        ${PROJECT_SOURCE_DIR}/plugin_shared/platform/windows_runtime.cpp)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${engine_dir})
    target_link_libraries(${target} PRIVATE sorvel_product sorvel_settings)
    target_compile_options(${target} PRIVATE
        -ffreestanding
        -fbuiltin
        -fno-exceptions
        -fno-rtti
        -fno-asynchronous-unwind-tables
        -fno-stack-protector)
    set_source_files_properties(${PROJECT_SOURCE_DIR}/vst/platform/windows_runtime.cpp PROPERTIES
        COMPILE_OPTIONS -fno-tree-loop-distribute-patterns)
    target_link_options(${target} PRIVATE -nostdlib -nostartfiles -static -Wl,-e,DllEntry)
    target_link_libraries(${target} PRIVATE kernel32 gcc)
endfunction()
