include("${CMAKE_CURRENT_LIST_DIR}/layers.cmake")

# Fails the configuration when `dependencies` holds a game folder's library that does not come
# before `layer` (only app/ links the desktop back end).
function(corvane_check_links layer dependencies)
  list(FIND CORVANE_LAYERS "${layer}" own_rank)
  if(own_rank LESS 0)
    message(FATAL_ERROR "${layer} is not one of CORVANE_LAYERS (cmake/layers.cmake)")
  endif()
  foreach(dependency IN LISTS dependencies)
    if(dependency STREQUAL "engine_sdl" AND NOT layer STREQUAL "app")
      message(FATAL_ERROR "${layer} links engine_sdl, which only app/ may link")
    endif()
    list(FIND CORVANE_LAYERS "${dependency}" their_rank)
    if(their_rank GREATER_EQUAL own_rank)
      message(FATAL_ERROR "${layer} links ${dependency}, which does not come before it")
    endif()
  endforeach()
endfunction()

# One static library per top-level folder; sources are every .cpp under it (or the SOURCES
# given), except those under the subfolders named by EXCLUDE (which build libraries of their own).
# LAYER is the folder's place in CORVANE_LAYERS (by default the library's name); DEPS may name
# only libraries of the folders before it.
function(corvane_library name)
  cmake_parse_arguments(ARG "" "LAYER" "DEPS;EXCLUDE;SOURCES" ${ARGN})
  if(NOT ARG_LAYER)
    set(ARG_LAYER "${name}")
  endif()
  corvane_check_links("${ARG_LAYER}" "${ARG_DEPS}")
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  endif()
  foreach(folder IN LISTS ARG_EXCLUDE)
    set(prefix "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/")
    string(LENGTH "${prefix}" prefix_length)
    set(kept "")
    foreach(source IN LISTS sources)
      string(SUBSTRING "${source}" 0 ${prefix_length} head)
      if(NOT head STREQUAL prefix)
        list(APPEND kept "${source}")
      endif()
    endforeach()
    set(sources ${kept})
  endforeach()
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  add_dependencies(${name} corvane_layers)
endfunction()

# The include order of cmake/layers.cmake, checked when the build is configured and again by every
# build in which a source changed, so an include of a later folder fails the build.
function(corvane_layer_check)
  set(script "${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake")
  set(scanned "")
  foreach(top IN LISTS CORVANE_LAYERS ITEMS tests bench tools)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${top}/*.h"
         "${PROJECT_SOURCE_DIR}/${top}/*.cpp")
    list(APPEND scanned ${found})
  endforeach()
  execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${PROJECT_SOURCE_DIR} -P "${script}"
                  RESULT_VARIABLE status ERROR_VARIABLE report)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${report}")
  endif()
  set(stamp "${PROJECT_BINARY_DIR}/corvane_layers.stamp")
  add_custom_command(OUTPUT "${stamp}"
                     COMMAND "${CMAKE_COMMAND}" -DROOT=${PROJECT_SOURCE_DIR} -DSTAMP=${stamp}
                             -P "${script}"
                     DEPENDS ${scanned} "${script}" "${PROJECT_SOURCE_DIR}/cmake/layers.cmake"
                     COMMENT "Checking that each folder includes only the folders before it"
                     VERBATIM)
  add_custom_target(corvane_layers ALL DEPENDS "${stamp}")
endfunction()

# One test executable per tests/ subfolder, registered with CTest test by test. EXCLUDE names
# sources of the folder that an executable of their own builds.
function(corvane_test_folder name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources "${CMAKE_CURRENT_SOURCE_DIR}/${excluded}")
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} test_support GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES TIMEOUT 120)
endfunction()
