# Flags every target shares. Sample exactness depends on them: a fused
# multiply-add or reassociation changes output bits, so contraction is off
# everywhere and no fast-math or host-specific tuning is ever enabled.
add_library(sorvel_settings INTERFACE)
# Every include names its file from the repository root ("engine/noise.h"),
# so one spelling means one file in every target.
target_include_directories(sorvel_settings INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_features(sorvel_settings INTERFACE cxx_std_17)
target_compile_options(sorvel_settings INTERFACE
    -ffp-contract=off
    -fno-fast-math
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
    $<$<BOOL:${SORVEL_WERROR}>:-Werror>)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i[3-6]86|x86)$" OR CMAKE_SIZEOF_VOID_P EQUAL 4)
    # The x87 unit rounds doubles differently; SSE2 gives the same bits as x86-64.
    target_compile_options(sorvel_settings INTERFACE -msse2 -mfpmath=sse)
endif()

# Plug-in modules are linked with every symbol resolved, so a missing one
# fails the build rather than a host's load. A sanitizer's run-time is
# resolved only when the host loads the module, so sanitized builds skip it.
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
    set(SORVEL_MODULE_LINK_CHECK "")
else()
    set(SORVEL_MODULE_LINK_CHECK -Wl,--no-undefined)
endif()
