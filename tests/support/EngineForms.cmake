# sorvel_discover_tests_per_engine_form(<target> [<prefix>]): registers the
# target's tests once per engine form, each run with SORVEL_ENGINE_FORM naming
# it (the baseline keeps the plain names, the others gain "<form>." in front).
# A form the machine running the tests cannot run skips there.
set(SORVEL_ENGINE_FORM_NAMES baseline)
if(SORVEL_WIDE_FORM_SOURCES)
    list(APPEND SORVEL_ENGINE_FORM_NAMES avx2 avx512)
endif()

function(sorvel_discover_tests_per_engine_form target)
    set(prefix "${ARGV1}")
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/engine_form_environment.cpp)
    foreach(form ${SORVEL_ENGINE_FORM_NAMES})
        set(form_prefix "${form}.")
        if(form STREQUAL "baseline")
            set(form_prefix "")
        endif()
        gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${form_prefix}${prefix}"
                             PROPERTIES ENVIRONMENT SORVEL_ENGINE_FORM=${form}
                                        SKIP_REGULAR_EXPRESSION "does not run the")
    endforeach()
endfunction()
