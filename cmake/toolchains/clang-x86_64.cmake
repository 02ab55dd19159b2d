# The native x86-64 build with clang instead of GCC: a second compiler must
# give the same samples (clang contracts a * b + c by default unless told not to).
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
