# The GL function lookup of Windows and the extension check in a real GL context under Wine, started
# through tools/windows/wine.sh on the X display of the test command: once with Mesa's extensions, and
# once with those of after 2002 taken out, which takes out the buffer objects.
# GoogleTest comes from windows.cmake, built with the same compilers.
if(NOT TARGET GTest::gtest)
  return()
endif()
add_executable(gl_functions_wgl_tests gl/gl_functions_wgl_test.cpp)
target_link_libraries(gl_functions_wgl_tests PRIVATE polyvista_render polyvista_shell GLUT::GLUT GTest::gtest)
set_target_properties(gl_functions_wgl_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
set(polyvista_wine_run ${CMAKE_SOURCE_DIR}/tools/windows/wine.sh $<TARGET_FILE:gl_functions_wgl_tests>)
add_test(NAME windows_gl_functions_tests COMMAND ${polyvista_wine_run})
add_test(NAME windows_gl_functions_tests_without_buffer_objects
  COMMAND env MESA_EXTENSION_MAX_YEAR=2002 ${polyvista_wine_run})
set_tests_properties(windows_gl_functions_tests windows_gl_functions_tests_without_buffer_objects
  PROPERTIES TIMEOUT 120)
