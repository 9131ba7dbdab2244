# solvara_library(<target> <folder> [libraries...])
# The .cpp files of <folder> itself (its sub-folders are libraries of their own) make one static
# library; a folder of headers only makes an interface library. Headers are included from the
# project root ("foundation/support/Guid.h"). The build refuses an include of a folder that is
# neither <folder> nor the folder of a library below it, or that sits in a higher layer of
# SOLVARA_COUCHES (see cmake/CheckIncludes.cmake).
function(solvara_library target folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  set_property(GLOBAL PROPERTY SOLVARA_FOLDER_${target} ${folder})
  set(allowed ${folder})
  foreach(lib IN LISTS ARGN)
    get_property(below GLOBAL PROPERTY SOLVARA_ALLOWED_${lib})
    list(APPEND allowed ${below})
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set_property(GLOBAL PROPERTY SOLVARA_ALLOWED_${target} ${allowed})

  set(stamp ${CMAKE_BINARY_DIR}/layers/${target}.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} "-DALLOWED=${allowed}" "-DLAYERS=${SOLVARA_COUCHES}"
            -DROOT=${CMAKE_SOURCE_DIR} -DSTAMP=${stamp} -P ${CMAKE_SOURCE_DIR}/cmake/CheckIncludes.cmake
    DEPENDS ${sources} ${headers} ${CMAKE_SOURCE_DIR}/cmake/CheckIncludes.cmake
    COMMENT "Checking the includes of ${folder}" VERBATIM)
  add_custom_target(${target}_layers DEPENDS ${stamp})

  solvara_whole(libs ${ARGN})
  if(sources)
    solvara_hors_lots(${sources})
    add_library(${target} STATIC ${sources})
    set_property(GLOBAL APPEND PROPERTY SOLVARA_BIBLIOTHEQUES ${target})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${libs})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${libs})
  endif()
  add_dependencies(${target} ${target}_layers)
endfunction()

# solvara_tests(<target> <folder under tests/> [PAR_CAS] [libraries...])
# One GoogleTest binary per subsystem; each of its suites becomes a CTest test, or each of its cases
# with PAR_CAS, with a time limit (cmake/TestsParSuite.cmake).
function(solvara_tests target folder)
  set(mode PAR_SUITE)
  set(libraries ${ARGN})
  if("PAR_CAS" IN_LIST libraries)
    set(mode PAR_CAS)
    list(REMOVE_ITEM libraries PAR_CAS)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  solvara_hors_lots(${sources})
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  solvara_non_optimise(${target})
  solvara_sans_couverture(${target})
  solvara_sans_pie(${target})
  # Tests find their files from the source root (ccache makes __FILE__ relative to it).
  target_compile_definitions(${target} PRIVATE SOLVARA_RACINE_SOURCES="${CMAKE_SOURCE_DIR}")
  solvara_link(${target} ${libraries})
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
  solvara_entetes_precompilees_tests(${target})
  # Each test has a time limit: the binary's own when tests/CMakeLists.txt names one
  # (SOLVARA_TEST_TIMEOUT_<target>), the default otherwise.
  set(limite ${SOLVARA_TEST_TIMEOUT})
  if(DEFINED SOLVARA_TEST_TIMEOUT_${target})
    set(limite ${SOLVARA_TEST_TIMEOUT_${target}})
  endif()
  solvara_inscrire_tests(${target} ${limite} ${mode} "SOLVARA_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data")
endfunction()

# solvara_whole(<variable> [libraries...])
# The project's static libraries are always linked whole: their modules register classes, resource
# strings and meta-information in static initialisers that nothing else references. Sets
# <variable> to the list with each of them wrapped accordingly.
function(solvara_whole variable)
  set(result "")
  foreach(lib IN LISTS ARGN)
    set(type "")
    if(TARGET ${lib})
      get_target_property(type ${lib} TYPE)
    endif()
    if(type STREQUAL "STATIC_LIBRARY")
      list(APPEND result "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    else()
      list(APPEND result ${lib})
    endif()
  endforeach()
  set(${variable} ${result} PARENT_SCOPE)
endfunction()

# solvara_group(<target> [libraries...]): one name for the libraries of a subsystem.
function(solvara_group target)
  solvara_whole(libs ${ARGN})
  add_library(${target} INTERFACE)
  target_link_libraries(${target} INTERFACE ${libs})
endfunction()

# solvara_link(<target> [libraries...])
function(solvara_link target)
  solvara_whole(libs ${ARGN})
  target_link_libraries(${target} PRIVATE ${libs})
endfunction()
