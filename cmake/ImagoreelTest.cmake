include(GoogleTest)

# The test executables that cross threads; the tsan preset builds only these.
add_custom_target(imagoreel_threaded_tests)

# imagoreel_add_test(NAME [OWN_MAIN] [WIDGETS] [THREADED] SOURCES... LIBS...)
# Without OWN_MAIN the test gets a main() that creates a QCoreApplication, or
# with WIDGETS a QApplication on the offscreen platform. THREADED marks a test
# that crosses threads: the tsan preset builds only those and runs what it built.
# One test executable per unit. Tests run from the build's bin folder so that
# they find the encoder program and font.ttf like the program does.
function(imagoreel_add_test name)
  cmake_parse_arguments(T "OWN_MAIN;WIDGETS;THREADED" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE imagoreel_settings imagoreel_testsupport ${T_LIBS}
    GTest::gtest GTest::gmock)
  if(T_WIDGETS)
    target_link_libraries(${name} PRIVATE imagoreel_widgettestmain)
  elseif(NOT T_OWN_MAIN)
    target_link_libraries(${name} PRIVATE imagoreel_testmain)
  endif()
  if(T_THREADED)
    add_dependencies(imagoreel_threaded_tests ${name})
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;IMAGOREEL_BIN_DIR=${IMAGOREEL_BIN_DIR}")
endfunction()
