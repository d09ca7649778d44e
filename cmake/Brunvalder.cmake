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

# bv_test(NAME LIBS ... [GL]): a GoogleTest executable from every .cpp in the
# current folder (recursively). GL tests share one resource lock.
function(bv_test name)
  cmake_parse_arguments(ARG "GL" "" "LIBS;PROPERTIES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(SORT sources)
  add_executable(${name} ${sources})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  # Test idioms: EXPECT_* inside a braceless if, and case tables as partial aggregates.
  target_compile_options(${name} PRIVATE -Wno-dangling-else -Wno-missing-field-initializers)
  target_compile_definitions(${name} PRIVATE
    BV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" BV_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # One list element per property value: gtest_discover_tests re-splits lists,
  # so a two-variable ENVIRONMENT would swallow the properties after it.
  set(props ENVIRONMENT "BRUNVALDER_SERVER=http://127.0.0.1:9"
            ENVIRONMENT_MODIFICATION "ALSOFT_DRIVERS=set:null")
  if(ARG_GL)
    list(APPEND props RESOURCE_LOCK gl)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ${props} ${ARG_PROPERTIES})
endfunction()
