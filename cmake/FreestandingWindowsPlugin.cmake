# Every Windows plug-in DLL (VST 2.4 Win64 and Win32, VST3, CLAP) is made by
# the one function below, which each format's CMakeLists.txt calls in the
# Windows cross builds: freestanding, importing only KERNEL32.dll, with the
# run-time of platform/windows_runtime.cpp.

# Makes the DLL `target` from the engine, the plug-in's sources (the further
# arguments), the plug-in core and the run-time. Call it from the
# plug-in's folder: source properties (the engine's wide forms, the run-time's
# flags) belong to the directory that compiles the sources.
#
# The engine sources are compiled into the DLL with the engine's own flags
# (sorvel_settings) plus the freestanding ones, which change no arithmetic.
function(sorvel_add_freestanding_windows_plugin target)
    get_target_property(engine_sources sorvel_engine SOURCES)
    get_target_property(engine_dir sorvel_engine SOURCE_DIR)
    list(TRANSFORM engine_sources PREPEND "${engine_dir}/")
    sorvel_apply_wide_form_flags(${engine_dir})
    set(runtime ${PROJECT_SOURCE_DIR}/platform/windows_runtime.cpp)

    add_library(${target} SHARED
        ${engine_sources}
        ${ARGN}
        ${SORVEL_PLUGIN_CORE_SOURCES}
        ${SORVEL_PLATFORM_PORTABLE_SOURCES}
        ${runtime})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${engine_dir})
    target_link_libraries(${target} PRIVATE sorvel_product sorvel_settings)
    # -fbuiltin after -ffreestanding keeps fixed-size memcpy inline: the engine
    # reads float bits through it once per sample.
    target_compile_options(${target} PRIVATE
        -ffreestanding
        -fbuiltin
        -fno-exceptions
        -fno-rtti
        -fno-asynchronous-unwind-tables
        -fno-stack-protector
        -fcheck-new)
    # The run-time's own memcpy/memset loops must not become calls to themselves.
    set_source_files_properties(${runtime} PROPERTIES
        COMPILE_OPTIONS -fno-tree-loop-distribute-patterns)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
        set(entry DllEntry)
    else()
        set(entry _DllEntry@12) # stdcall decoration
    endif()
    target_link_options(${target} PRIVATE -nostdlib -nostartfiles -static -Wl,-e,${entry})
    target_link_libraries(${target} PRIVATE kernel32 gcc)
    set_target_properties(${target} PROPERTIES PREFIX "")
endfunction()
