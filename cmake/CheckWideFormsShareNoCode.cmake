# cmake -DNM=... -DARCHIVE=libsorvel_engine.a -P CheckWideFormsShareNoCode.cmake
# Fails when an object of a wide engine form defines a weak (inline, template)
# function: the linker keeps one copy of each, and if it kept the wide
# form's, the baseline would run AVX instructions on processors without them.
execute_process(COMMAND ${NM} -A --defined-only "${ARCHIVE}"
                OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${ARCHIVE}")
endif()
string(REGEX MATCHALL "[^\n]*_avx[0-9]*\\.cpp\\.o[^\n]*" wide "${symbols}")
if(NOT wide)
    message(FATAL_ERROR "${ARCHIVE}: no wide form objects found")
endif()
set(shared "")
foreach(line ${wide})
    # The personality routine's reference is data, merged harmlessly.
    if(line MATCHES " [WVuw] " AND NOT line MATCHES "DW\\.ref\\.__gxx_personality_v0")
        string(APPEND shared "  ${line}\n")
    endif()
endforeach()
if(shared)
    message(FATAL_ERROR "wide form objects define shared inline code:\n${shared}")
endif()
message(STATUS "${ARCHIVE}: the wide forms define no shared inline code")
