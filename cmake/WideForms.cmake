# The engine's wide forms: which files, and the target flags each needs.
# Source properties belong to a directory, so every directory that compiles
# the engine's sources itself (the freestanding Windows plug-ins) calls
# sorvel_apply_wide_form_flags() as well.
#   SORVEL_WIDE_FORM_SOURCES   the files, relative to engine/ (empty: none here)
set(SORVEL_WIDE_FORM_SOURCES "")
set(SORVEL_AVX2_SOURCES "")
set(SORVEL_AVX512_SOURCES "")
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    set(SORVEL_AVX2_SOURCES mono_avx2.cpp mono_pair_avx2.cpp stereo_avx2.cpp)
    set(SORVEL_AVX512_SOURCES mono_avx512.cpp mono_pair_avx512.cpp stereo_avx512.cpp)
    set(SORVEL_WIDE_FORM_SOURCES ${SORVEL_AVX2_SOURCES} ${SORVEL_AVX512_SOURCES})
endif()

# -mno-fma keeps fused multiply-add out even where -ffp-contract=off would be
# dropped. clang drops AVX-512 itself with -mno-fma, so the AVX-512 files rely
# on contraction being off; tests/exactness checks the disassembly of both.
set(SORVEL_AVX2_FLAGS -mavx2 -mno-fma -ffp-contract=off)
set(SORVEL_AVX512_FLAGS -mavx512f -mavx512vl -ffp-contract=off)
if(WIN32)
    # GCC aligns the Windows x64 stack to 16 bytes only, yet spills 32- and
    # 64-byte vectors with aligned moves; the assembler makes them unaligned.
    list(APPEND SORVEL_AVX2_FLAGS -Wa,-muse-unaligned-vector-move)
    list(APPEND SORVEL_AVX512_FLAGS -Wa,-muse-unaligned-vector-move)
endif()

function(sorvel_apply_wide_form_flags engine_dir)
    foreach(form AVX2 AVX512)
        set(files ${SORVEL_${form}_SOURCES})
        list(TRANSFORM files PREPEND "${engine_dir}/")
        if(files)
            set_source_files_properties(${files} PROPERTIES
                COMPILE_OPTIONS "${SORVEL_${form}_FLAGS}")
        endif()
    endforeach()
endfunction()
