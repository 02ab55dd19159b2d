# The identity the build needs, read from product/identity.h so that bundle
# names and identifiers are spelled once, there. Afterwards:
#   SORVEL_LV2_BINARY_NAME         the LV2 library's file name (sorvel.so)
#   SORVEL_VST_BUNDLE_IDENTIFIER   the macOS VST bundle's identifier
set(sorvel_identity_header ${PROJECT_SOURCE_DIR}/product/identity.h)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY
    CMAKE_CONFIGURE_DEPENDS ${sorvel_identity_header})

# The literal of `inline constexpr char <constant>[] = "...";` in the header.
function(sorvel_read_identity out constant)
    file(STRINGS ${sorvel_identity_header} lines
        REGEX "^inline constexpr char ${constant}\\[\\] = \"[^\"]*\";")
    list(LENGTH lines count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "product/identity.h: no single text constant ${constant}")
    endif()
    string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" value "${lines}")
    set(${out} ${value} PARENT_SCOPE)
endfunction()

sorvel_read_identity(SORVEL_LV2_BINARY_NAME kLv2BinaryName)
sorvel_read_identity(SORVEL_VST_BUNDLE_IDENTIFIER kVstBundleIdentifier)
