# solvara_library(<target> <folder> [libraries...])
# Every .cpp below <folder> (sub-folders with a CMakeLists.txt of their own excluded) goes
# into one static library; headers are included from the project root ("foundation/Guid.h").
function(solvara_library target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARGN})
endfunction()

# solvara_tests(<target> <folder under tests/> [libraries...])
# One GoogleTest binary per subsystem; each test case becomes a CTest test.
function(solvara_tests target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  solvara_link(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "SOLVARA_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data")
endfunction()

# solvara_link(<target> [libraries...])
# Links the project's own libraries whole: their modules register classes, resource strings and
# meta-information in static initialisers that nothing else references.
function(solvara_link target)
  foreach(lib IN LISTS ARGN)
    if(TARGET ${lib})
      get_target_property(type ${lib} TYPE)
    else()
      set(type "")
    endif()
    if(type STREQUAL "STATIC_LIBRARY")
      target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    else()
      target_link_libraries(${target} PRIVATE ${lib})
    endif()
  endforeach()
endfunction()
