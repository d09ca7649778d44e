# Project-wide CMake helpers.

# Adds every direct child folder of DIR that has a CMakeLists.txt, in name order.
function(bv_add_subdirs dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${dir} ${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${dir}/${child} AND EXISTS ${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

# bv_library(NAME dirs... LIBS ...): a static library from every .cpp in the given
# folders (relative to src/). Headers are included as "module/file.h".
function(bv_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS" ${ARGN})
  set(sources)
  foreach(d IN LISTS ARG_DIRS)
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${d}/*.cpp)
    list(APPEND sources ${s})
  endforeach()
  list(SORT sources)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  if(ARG_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  endif()
endfunction()

# The test programs marked THREADED (see bv_test).
add_custom_target(bv_threaded_tests)

# Runs a command with an X display of its own (a fresh Xvfb server).
set(BV_DISPLAY_WRAPPER ${CMAKE_SOURCE_DIR}/scripts/display.sh)

# bv_test(NAME LIBS ... [GL] [NETNS] [LONG]): a GoogleTest executable from every
# .cpp in the current folder (recursively). GL tests run each with an X display
# of its own (scripts/display.sh), so they run in parallel like the others.
# NETNS tests run each in a private network namespace (scripts/netns.sh).
# LONG tests (of a minute and more on a busy machine) start before the others,
# at a lower priority.
# THREADED tests exercise code with threads of its own: they carry the label
# `threaded` and are built by bv_threaded_tests, which is what
# scripts/sanitize.sh runs under ThreadSanitizer.
function(bv_test name)
  cmake_parse_arguments(ARG "GL;NETNS;LONG;THREADED" "" "LIBS;PROPERTIES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(SORT sources)
  add_executable(${name} ${sources})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  # Test idioms: EXPECT_* inside a braceless if, and case tables as partial aggregates.
  target_compile_options(${name} PRIVATE -Wno-dangling-else -Wno-missing-field-initializers)
  # Test code is glue around the libraries, which keep their optimisation: in
  # optimised builds it is compiled lighter, with line tables for backtraces,
  # which halves the build's largest share.
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1 -g1>)
  target_compile_definitions(${name} PRIVATE
    BV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" BV_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # Test discovery and every test run go through the wrappers; the display's
  # server stays outside the namespace (the test reaches it by its socket file).
  set(wrappers)
  if(ARG_LONG)
    # At a lower priority: they only take longer, while the tests that play
    # in real time beside them keep their pace.
    list(APPEND wrappers nice -n 5)
  endif()
  if(ARG_GL)
    list(APPEND wrappers ${BV_DISPLAY_WRAPPER})
  endif()
  if(ARG_NETNS)
    list(APPEND wrappers ${CMAKE_SOURCE_DIR}/scripts/netns.sh)
  endif()
  if(wrappers)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${wrappers}")
  endif()
  # One list element per property value: gtest_discover_tests re-splits lists,
  # so a two-variable ENVIRONMENT would swallow the properties after it.
  # The label names the executable: `ctest -L` picks a program's tests.
  set(props ENVIRONMENT "BRUNVALDER_SERVER=http://127.0.0.1:9"
            ENVIRONMENT_MODIFICATION "ALSOFT_DRIVERS=set:null" LABELS ${name})
  if(ARG_LONG)
    # Started first: the suite's wall time is at least its longest test's.
    # (An explicit cost outweighs the timings of earlier runs.)
    list(APPEND props COST 100)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ${props} ${ARG_PROPERTIES})
  if(ARG_THREADED)
    # A label of the folder (one program per folder): a second test label
    # would be split apart on its way through the discovery.
    set_property(DIRECTORY APPEND PROPERTY LABELS threaded)
    add_dependencies(bv_threaded_tests ${name})
  endif()
endfunction()

# bv_fuzz_target(NAME LIBS ... [TIMEOUT SECONDS]): the fuzz target
# <NAME>_fuzz.cpp of the current folder below fuzz/, with its seed corpus in
# corpus/<NAME>/ beside it. Normal build: a plain program whose main replays
# every corpus file once, registered in CTest as fuzz_replay.<NAME>. With
# BV_FUZZ: the libFuzzer binary. TIMEOUT is the time one input may take (libFuzzer's
# -timeout, 30 s unless given); the replay holds every corpus file to it too.
function(bv_fuzz_target name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "LIBS" ${ARGN})
  set(timeout_args)
  if(ARG_TIMEOUT)
    set(timeout_args -timeout=${ARG_TIMEOUT})
  endif()
  set(target ${name}_fuzz)
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  if(NOT IS_DIRECTORY ${corpus})
    message(FATAL_ERROR "fuzz target ${name}: seed corpus ${corpus} is missing")
  endif()
  add_executable(${target} ${CMAKE_CURRENT_SOURCE_DIR}/${name}_fuzz.cpp)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/fuzz)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  if(BV_FUZZ)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
    add_test(NAME fuzz_replay.${name} COMMAND ${target} ${timeout_args} ${corpus})
    set_tests_properties(fuzz_replay.${name} PROPERTIES
      ENVIRONMENT "BRUNVALDER_SERVER=http://127.0.0.1:9" TIMEOUT 120)
  endif()
  set_property(GLOBAL APPEND PROPERTY BV_FUZZ_TARGETS "${name}\t${target}\t${corpus}\t${ARG_TIMEOUT}")
endfunction()
