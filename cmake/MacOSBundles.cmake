# macOS: the Audio Unit (Sorvel.component) and the VST 2.4 plug-in
# (Sorvel.vst) as universal (x86_64 + arm64) bundles, built with Apple's
# toolchain and SDK. Written from Apple's published conventions; this tree is
# never built on a Mac here (docs/formats/audio-unit.md says what is unverified).
#
#   cmake --preset macos && cmake --build --preset macos
#
# The engine's exactness flags (-ffp-contract=off, no fast-math) come from
# sorvel_settings as everywhere; Apple's clang contracts by default, and the
# engine's own pragma and the disassembly test guard that as well.
if(NOT CMAKE_OSX_ARCHITECTURES)
    set(CMAKE_OSX_ARCHITECTURES "arm64;x86_64" CACHE STRING "" FORCE)
endif()
if(NOT CMAKE_OSX_DEPLOYMENT_TARGET)
    # The oldest release that Xcode's current SDKs still target; arm64 slices
    # get macOS 11 automatically.
    set(CMAKE_OSX_DEPLOYMENT_TARGET 10.13 CACHE STRING "" FORCE)
endif()
set(SORVEL_CODESIGN_IDENTITY "-" CACHE STRING
    "codesign identity for the bundles ('-' signs ad hoc, which arm64 requires at least)")

# Signs a finished bundle; arm64 macOS refuses to load unsigned code.
function(sorvel_sign_bundle target)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND codesign --force --sign "${SORVEL_CODESIGN_IDENTITY}" --timestamp=none
                $<TARGET_BUNDLE_DIR:${target}>
        VERBATIM)
endfunction()

# Sorvel.component: exports the AudioComponent factory (which the Info.plist
# names) and the Component Manager entry, nothing else.
function(sorvel_add_audio_unit_bundle)
    get_target_property(front_end_sources sorvel_au SOURCES)
    add_library(sorvel_au_component MODULE ${front_end_sources})
    target_link_libraries(sorvel_au_component PRIVATE sorvel_au_kit sorvel_engine sorvel_product
        "-framework AudioUnit" "-framework AudioToolbox"
        "-framework CoreServices" "-framework CoreFoundation")
    set(exports ${CMAKE_CURRENT_BINARY_DIR}/au_exports.txt)
    file(WRITE ${exports} "_SorvelFactory\n_SorvelEntry\n")
    target_link_options(sorvel_au_component PRIVATE
        "LINKER:-exported_symbols_list,${exports}" "LINKER:-dead_strip")
    set_target_properties(sorvel_au_component PROPERTIES
        OUTPUT_NAME Sorvel
        BUNDLE TRUE
        BUNDLE_EXTENSION component
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    # The description generated from the identity constants, not CMake's template.
    add_custom_command(TARGET sorvel_au_component POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy ${SORVEL_AU_INFO_PLIST}
                $<TARGET_BUNDLE_CONTENT_DIR:sorvel_au_component>/Info.plist
        COMMAND ${CMAKE_COMMAND} -E echo_append "BNDL????"
                > $<TARGET_BUNDLE_CONTENT_DIR:sorvel_au_component>/PkgInfo
        VERBATIM)
    add_dependencies(sorvel_au_component sorvel_au_bundle_description)
    sorvel_sign_bundle(sorvel_au_component)
    install(TARGETS sorvel_au_component LIBRARY DESTINATION "Library/Audio/Plug-Ins/Components")
endfunction()

# Sorvel.vst: a Mach-O bundle exporting VSTPluginMain (Mach-O has no symbol
# aliases, so there is no second `main` name there). Its identifier comes from
# product/identity.h (cmake/ProductIdentity.cmake).
function(sorvel_add_vst_bundle)
    add_library(sorvel_vst_bundle MODULE entry.cpp)
    target_compile_definitions(sorvel_vst_bundle PRIVATE SORVEL_VST_NO_MAIN_ALIAS)
    target_link_libraries(sorvel_vst_bundle PRIVATE sorvel_vst_effect)
    set(exports ${CMAKE_CURRENT_BINARY_DIR}/vst_exports.txt)
    file(WRITE ${exports} "_VSTPluginMain\n")
    target_link_options(sorvel_vst_bundle PRIVATE
        "LINKER:-exported_symbols_list,${exports}" "LINKER:-dead_strip")
    set(MACOSX_BUNDLE_BUNDLE_NAME Sorvel)
    set_target_properties(sorvel_vst_bundle PROPERTIES
        OUTPUT_NAME Sorvel
        BUNDLE TRUE
        BUNDLE_EXTENSION vst
        MACOSX_BUNDLE_GUI_IDENTIFIER ${SORVEL_VST_BUNDLE_IDENTIFIER}
        MACOSX_BUNDLE_BUNDLE_VERSION ${PROJECT_VERSION}
        MACOSX_BUNDLE_SHORT_VERSION_STRING ${PROJECT_VERSION}
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    add_custom_command(TARGET sorvel_vst_bundle POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E echo_append "BNDL????"
                > $<TARGET_BUNDLE_CONTENT_DIR:sorvel_vst_bundle>/PkgInfo
        VERBATIM)
    sorvel_sign_bundle(sorvel_vst_bundle)
    install(TARGETS sorvel_vst_bundle LIBRARY DESTINATION "Library/Audio/Plug-Ins/VST")
endfunction()
