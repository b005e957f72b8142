# The tests of the Windows build: the CPU tests (no window) built with MinGW-w64 and run under Wine,
# which ctest starts each of them through. GoogleTest is built from its sources with the same
# compilers, into the build folder.
set(POLYVISTA_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${POLYVISTA_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# Wine with a prefix of the build's own (without Mono and Gecko, which nothing here needs). The test
# windows_wine_start makes the prefix the first time, starts its Wine server for all the tests, so
# that each does not pay for a cold start, and runs one command in it, which starts Wine's services.
# Its output goes nowhere: the services keep the standard handles of the process that started them
# for as long as the server runs, and a test whose output they held would never end.
# windows_wine_stop ends the server.
find_program(POLYVISTA_WINE NAMES wine wine64 REQUIRED)
find_program(POLYVISTA_WINESERVER NAMES wineserver REQUIRED)
set(POLYVISTA_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(POLYVISTA_WINE_ENVIRONMENT WINEPREFIX=${POLYVISTA_WINE_PREFIX} WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=")
set(POLYVISTA_WINE_COMMAND env ${POLYVISTA_WINE_ENVIRONMENT} ${POLYVISTA_WINE})
# The replay of the fuzz regressions (fuzz/) runs through it too.
set(POLYVISTA_WINE_COMMAND ${POLYVISTA_WINE_COMMAND} PARENT_SCOPE)
add_test(NAME windows_wine_start COMMAND env ${POLYVISTA_WINE_ENVIRONMENT} sh -c
  "if [ ! -f \"$WINEPREFIX/system.reg\" ]; then '${POLYVISTA_WINE}' wineboot --init && '${POLYVISTA_WINESERVER}' -w; fi && { '${POLYVISTA_WINESERVER}' -p </dev/null >/dev/null 2>&1 || true; } && '${POLYVISTA_WINE}' cmd /c exit </dev/null >/dev/null 2>&1")
set_tests_properties(windows_wine_start PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 120)
# It waits until the server has gone: a server still going down would refuse the next run's clients.
add_test(NAME windows_wine_stop COMMAND env ${POLYVISTA_WINE_ENVIRONMENT} sh -c
  "'${POLYVISTA_WINESERVER}' -k; '${POLYVISTA_WINESERVER}' -w")
set_tests_properties(windows_wine_stop PROPERTIES FIXTURES_CLEANUP wine_prefix)

# Test helpers without a window: files and commands, TGA files, the heap meter (0 without the
# sanitizer) and the checks of tangent frames.
add_library(test_support STATIC support/test_files.cpp support/tga_files.cpp support/heap_meter.cpp
  support/frame_checks.cpp)
target_include_directories(test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(test_support PUBLIC GTest::gtest polyvista_tga)
target_compile_definitions(test_support PUBLIC POLYVISTA_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets")

# One test program, run under Wine as one ctest test (a Wine start costs more than most test cases).
function(add_windows_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBRARIES} GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    CROSSCOMPILING_EMULATOR "${POLYVISTA_WINE_COMMAND}")
  add_test(NAME windows_${name} COMMAND ${name})
  set_tests_properties(windows_${name} PROPERTIES FIXTURES_REQUIRED wine_prefix TIMEOUT 300)
endfunction()

add_windows_test(shell_unit_tests
  SOURCES unit/chosen_path_test.cpp
  LIBRARIES polyvista_shell test_support)
add_windows_test(reader_unit_tests
  SOURCES unit/obj_numbers_test.cpp unit/obj_reader_test.cpp unit/ear_clip_test.cpp
  LIBRARIES polyvista_readers test_support)
target_compile_definitions(reader_unit_tests PRIVATE POLYVISTA_OBJSTAT="$<TARGET_FILE:objstat>")
add_dependencies(reader_unit_tests objstat)
add_windows_test(weld_unit_tests
  SOURCES unit/weld_test.cpp
  LIBRARIES polyvista_readers polyvista_weld test_support)
target_compile_definitions(weld_unit_tests PRIVATE POLYVISTA_OBJSTAT="$<TARGET_FILE:objstat>")
add_dependencies(weld_unit_tests objstat)
add_windows_test(tga_unit_tests
  SOURCES unit/tga_test.cpp
  LIBRARIES polyvista_tga test_support)
add_windows_test(frames_unit_tests
  SOURCES unit/tangent_frames_test.cpp
  LIBRARIES polyvista_readers polyvista_frames test_support)
target_compile_definitions(frames_unit_tests PRIVATE POLYVISTA_OBJSTAT="$<TARGET_FILE:objstat>")
add_dependencies(frames_unit_tests objstat)
# What the series decides where Windows differs: CRLF on standard output, long paths, folders.
add_windows_test(files_tests
  SOURCES unit/windows_files_test.cpp
  LIBRARIES polyvista_readers polyvista_shell test_support)
target_compile_definitions(files_tests PRIVATE POLYVISTA_OBJSTAT="$<TARGET_FILE:objstat>")
add_dependencies(files_tests objstat)
add_windows_test(hostile_input_tests
  SOURCES unit/hostile_input_test.cpp
  LIBRARIES polyvista_readers polyvista_frames polyvista_tga test_support)
