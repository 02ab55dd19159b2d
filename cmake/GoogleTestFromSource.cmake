# GoogleTest for a cross build: Debian's libgtest-dev has host libraries only,
# but its googletest package ships the sources, which build for any target.
set(sorvel_googletest_source /usr/src/googletest)
if(NOT EXISTS ${sorvel_googletest_source}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest sources not found in ${sorvel_googletest_source} (Debian: googletest)")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# Defines GTest::gtest and GTest::gtest_main, as find_package(GTest) does.
add_subdirectory(${sorvel_googletest_source} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)
find_package(Threads REQUIRED)
