# The test executables that cross threads; the tsan preset builds only these.
add_custom_target(imagoreel_threaded_tests)

# Sets out to ON when a target in the link closure of the given ones carries
# the property IMAGOREEL_THREADED, which a library sets beside its
# add_library when its own code starts threads or carries the worker channel.
function(imagoreel_links_threads out)
  set(pending ${ARGN})
  set(seen)
  set(${out} OFF PARENT_SCOPE)
  while(pending)
    list(POP_FRONT pending item)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(NOT TARGET "${item}" OR "${item}" IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${item}")
    get_target_property(imported "${item}" IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(threaded "${item}" IMAGOREEL_THREADED)
    if(threaded)
      set(${out} ON PARENT_SCOPE)
      return()
    endif()
    get_target_property(type "${item}" TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links "${item}" LINK_LIBRARIES)
      if(links)
        list(APPEND pending ${links})
      endif()
    endif()
    get_target_property(links "${item}" INTERFACE_LINK_LIBRARIES)
    if(links)
      list(APPEND pending ${links})
    endif()
  endwhile()
endfunction()

# Runs at the end of the test's folder, when its links and sources are all
# known: a test crosses threads when it links a threaded library or when its
# own sources start a thread. Such a test gets the label "threaded", by which
# the tsan test preset picks what its tree built.
function(imagoreel_mark_if_threaded name)
  imagoreel_links_threads(threaded ${name})
  if(NOT threaded)
    get_target_property(sources ${name} SOURCES)
    get_target_property(folder ${name} SOURCE_DIR)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${folder}")
      if(EXISTS "${source}")
        file(STRINGS "${source}" starts REGEX "std::j?thread[ ({]")
        if(starts)
          set(threaded ON)
        endif()
      endif()
    endforeach()
  endif()
  if(threaded)
    add_dependencies(imagoreel_threaded_tests ${name})
    set_tests_properties(${name} PROPERTIES LABELS threaded)
  endif()
endfunction()

# A test's own code (its cases, GoogleTest's macros and the fixtures) is built
# without optimisation, which halves its compile time; the code under test keeps
# the preset's flags, sanitizers included.
function(imagoreel_test_compile_options target)
  target_compile_options(${target} PRIVATE -O0)
endfunction()

# imagoreel_add_test(NAME [OWN_MAIN] [WIDGETS] SOURCES... LIBS...)
# Without OWN_MAIN the test gets a main() that creates a QCoreApplication, or
# with WIDGETS a QApplication on the offscreen platform. A test that crosses
# threads is found by imagoreel_mark_if_threaded: the tsan preset builds only
# those and runs what it built. One test executable per unit, run by ctest as
# one test: all its cases in one process, which spares each case the start of
# a sanitized process with Qt (a fifth of a second under ThreadSanitizer, as
# long as many cases take). Tests run from the build's bin folder so that
# they find the encoder program and font.ttf like the program does.
function(imagoreel_add_test name)
  cmake_parse_arguments(T "OWN_MAIN;WIDGETS" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  imagoreel_test_compile_options(${name})
  if(T_WIDGETS OR "imagoreel_ui" IN_LIST T_LIBS OR "Qt6::Widgets" IN_LIST T_LIBS)
    imagoreel_use_pch(${name} widgettest)
  else()
    imagoreel_use_pch(${name} test)
  endif()
  target_link_libraries(${name} PRIVATE imagoreel_settings imagoreel_testsupport ${T_LIBS}
    GTest::gtest GTest::gmock)
  if(T_WIDGETS)
    target_link_libraries(${name} PRIVATE imagoreel_widgettestmain)
  elseif(NOT T_OWN_MAIN)
    target_link_libraries(${name} PRIVATE imagoreel_testmain)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;IMAGOREEL_BIN_DIR=${IMAGOREEL_BIN_DIR}")
  # Deferred to the end of the folder, when every link is known; a deferred
  # call reads variables when it runs, so the name is spelled out now.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL imagoreel_mark_if_threaded [[${name}]])")
endfunction()
