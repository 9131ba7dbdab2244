# Run after each link of a test binary (cmake -P, see cmake/TestsParSuite.cmake): writes the test
# cases the binary holds (`--gtest_list_tests`) into a file CTest reads, as
# `set(cas_essais "Suite.Case;...")`.
#   -DBINAIRE=<test binary> -DSORTIE=<file written> -DDOSSIER=<working folder> -DDELAI=<seconds>
# Listing runs no test: no leak check at its exit (LeakSanitizer's scan took about half of a large
# binary's listing); a setting given in ASAN_OPTIONS still wins.
set(ENV{ASAN_OPTIONS} "detect_leaks=0:$ENV{ASAN_OPTIONS}")
execute_process(COMMAND "${BINAIRE}" --gtest_list_tests
                WORKING_DIRECTORY "${DOSSIER}" TIMEOUT ${DELAI}
                RESULT_VARIABLE statut OUTPUT_VARIABLE sortie ERROR_VARIABLE erreurs)
if(NOT statut EQUAL 0)
  message(FATAL_ERROR "${BINAIRE} --gtest_list_tests failed (${statut}):\n${sortie}${erreurs}")
endif()

# "Suite." opens a suite, "  Case" names one of its cases; a typed or parameterised case is followed
# by a comment (" # GetParam() = ...") holding any text, dropped first, like the characters CMake
# reads as list syntax.
string(REGEX REPLACE " +#[^\n]*" "" sortie "${sortie}")
foreach(signe IN ITEMS ";" "[" "]" "\\")
  string(REPLACE "${signe}" "" sortie "${sortie}")
endforeach()
string(REPLACE "\n" ";" lignes "${sortie}")
set(suite "")
set(cas_essais "")
foreach(ligne IN LISTS lignes)
  if(ligne MATCHES "^([^ .]+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(NOT suite STREQUAL "" AND ligne MATCHES "^  ([^ .]+)$")
    list(APPEND cas_essais "${suite}.${CMAKE_MATCH_1}")
  endif()
endforeach()
set(contenu "set(cas_essais \"${cas_essais}\")\n")
if(EXISTS "${SORTIE}")
  file(READ "${SORTIE}" ancien)
endif()
if(NOT contenu STREQUAL ancien)
  file(WRITE "${SORTIE}" "${contenu}")
endif()
