# Debian's hardening for the binaries users and hosts run on Linux (the tool
# and the Linux plug-ins), as dpkg-buildflags gives it: relro and bind-now when
# linking, and in the tool's own code fortified library calls and a stack
# protector. None of it changes a floating-point operation; the engine's
# libraries, whose output is checked bit for bit, keep exactly their flags,
# and the freestanding Windows builds never reach here. Sanitizer builds and
# unoptimised ones (where fortifying warns) go without.
function(sorvel_harden_hosted_binary target)
    if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
        return()
    endif()
    target_link_options(${target} PRIVATE -Wl,-z,relro -Wl,-z,now)
endfunction()

function(sorvel_harden_hosted_code target)
    if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR CMAKE_CXX_FLAGS MATCHES "-fsanitize="
       OR CMAKE_BUILD_TYPE STREQUAL "Debug" OR CMAKE_BUILD_TYPE STREQUAL "")
        return()
    endif()
    target_compile_definitions(${target} PRIVATE _FORTIFY_SOURCE=2)
    target_compile_options(${target} PRIVATE -fstack-protector-strong)
endfunction()
