# The CTest tests of the GoogleTest binaries (solvara_tests in cmake/Solvara.cmake).
#
# A test process under the sanitizers costs about a quarter of a CPU second to start and end (the
# loader's relocations, LeakSanitizer's scan at exit), and a window test's process also makes its
# application and loads its skin: with a CTest test per case, the suite spent much of its CPU time
# there. Each suite of a binary is therefore one CTest test, "<target>:<Suite>", running
# `--gtest_filter=Suite.*` in one process with the binary's time limit; the output names every case
# and the failed ones (`ctest --output-on-failure`). The cases of a suite must not depend on their
# order nor leave state to one another: `<binary> --gtest_shuffle --gtest_random_seed=N` shows it.
#
# A binary whose cases each start whole programs and run long keeps a test per case, "Suite.Case"
# (option PAR_CAS of solvara_tests), so that its cases spread over the cores and each has the limit.
# In both modes, the cases named in SOLVARA_TESTS_LONGS, SOLVARA_TESTS_LENTS and SOLVARA_TESTS_SEULS
# (tests/CMakeLists.txt: a limit, a cost or a lone run of their own) are tests of their own,
# "Suite.Case", left out of their suite's test (a suite's test named there, "<binary>:<Suite>",
# takes the property as it is).
#
# -DSOLVARA_TESTS_PAR_CAS=ON makes every binary a test per case, as to run one case by its name.
#
# The cases of a binary are listed after each of its links (cmake/ListeCasTests.cmake) and CTest
# declares the tests from that list when it starts (cmake/InscriptionTests.cmake).

option(SOLVARA_TESTS_PAR_CAS "One CTest test per GoogleTest case in every binary" OFF)

# solvara_inscrire_tests(<target> <limit in seconds> <PAR_SUITE|PAR_CAS> <environment>)
function(solvara_inscrire_tests cible limite mode environnement)
  if(SOLVARA_TESTS_PAR_CAS)
    set(mode PAR_CAS)
  endif()
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${cible}")
  set(fichier_cas "${base}_cas.cmake")
  add_custom_command(TARGET ${cible} POST_BUILD
    BYPRODUCTS "${fichier_cas}"
    COMMAND "${CMAKE_COMMAND}" "-DBINAIRE=$<TARGET_FILE:${cible}>" "-DSORTIE=${fichier_cas}"
            "-DDOSSIER=${CMAKE_CURRENT_BINARY_DIR}" -DDELAI=60 -P "${CMAKE_SOURCE_DIR}/cmake/ListeCasTests.cmake"
    VERBATIM)
  solvara_prevoir_cas_a_part()
  file(GENERATE OUTPUT "${base}_inscription.cmake" CONTENT
"include([==[${CMAKE_SOURCE_DIR}/cmake/InscriptionTests.cmake]==])
solvara_inscrire_binaire([==[${cible}]==] [==[$<TARGET_FILE:${cible}>]==] [==[${fichier_cas}]==] ${limite} ${mode}
  [==[${environnement}]==] [==[${CMAKE_CURRENT_BINARY_DIR}]==] \${solvara_cas_a_part})
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_inscription.cmake")
endfunction()

# The cases run on their own are read from the folder's variables once it is wholly read, into a
# file CTest includes before the tests of the binaries.
function(solvara_prevoir_cas_a_part)
  get_property(prevu DIRECTORY PROPERTY SOLVARA_CAS_A_PART_PREVUS)
  if(prevu)
    return()
  endif()
  set_property(DIRECTORY PROPERTY SOLVARA_CAS_A_PART_PREVUS ON)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${CMAKE_CURRENT_BINARY_DIR}/cas_a_part.cmake")
  cmake_language(DEFER CALL solvara_ecrire_cas_a_part)
endfunction()

function(solvara_ecrire_cas_a_part)
  set(cas "")
  foreach(entree IN LISTS SOLVARA_TESTS_LONGS SOLVARA_TESTS_LENTS SOLVARA_TESTS_SEULS)
    string(REGEX REPLACE "=[0-9]+$" "" entree "${entree}")
    list(APPEND cas "${entree}")
  endforeach()
  list(REMOVE_DUPLICATES cas)
  file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/cas_a_part.cmake" "set(solvara_cas_a_part [==[${cas}]==])\n")
endfunction()
