# Read by CTest when it starts (see cmake/TestsParSuite.cmake): declares the tests of one GoogleTest
# binary from the list of its cases written after its link (cmake/ListeCasTests.cmake).
#
# solvara_inscrire_binaire(<target> <binary> <case list file> <limit> <PAR_SUITE|PAR_CAS>
#                          <environment> <working folder> [cases run on their own...])
# PAR_SUITE: one test per suite, "<target>:<Suite>", running `--gtest_filter=Suite.*` in one
# process (a failed case shows by its name in the test's output). PAR_CAS: one test per case,
# "Suite.Case". In both, a case named among the last arguments is a test of its own, "Suite.Case",
# and its suite's test leaves it out. Every test has the time limit given.
#
# SOLVARA_LANCEUR_TESTS in the environment of `ctest` runs every test binary through that command
# (e.g. "/usr/bin/time -a -o cpu.txt -f '%U %S %C'" for the CPU time of each test).
#
# The sanitizers' run-time settings of every test, also read by the programs a test starts (they
# inherit its environment); settings given to `ctest` in ASAN_OPTIONS come after them and win.
# AddressSanitizer keeps freed blocks poisoned in a quarantine of 16 MB instead of 256 MB: a use
# after free is still caught while the block is among the last 16 MB freed (a test touches a
# dangling pointer soon after the free), and a test that frees a lot reuses its memory instead of
# faulting fresh pages in (about a fifth of the page faults of a window test, where a page fault
# costs the most of the system time).
set(solvara_options_sanitizers
    "ASAN_OPTIONS=string_prepend:quarantine_size_mb=16:thread_local_quarantine_size_kb=256:")
cmake_policy(VERSION 3.20)

function(solvara_inscrire_binaire cible binaire fichier_cas limite mode environnement dossier)
  if(NOT EXISTS "${fichier_cas}")
    add_test("${cible}_NOT_BUILT" "${cible}_NOT_BUILT")
    return()
  endif()
  set(cas_essais "")
  include("${fichier_cas}")
  set(a_part ${ARGN})
  if(DEFINED ENV{SOLVARA_LANCEUR_TESTS})
    separate_arguments(lanceur UNIX_COMMAND "$ENV{SOLVARA_LANCEUR_TESTS}")
    set(binaire ${lanceur} "${binaire}")
  endif()
  set(suites "")
  set(essais "")
  foreach(cas IN LISTS cas_essais)
    string(REGEX MATCH "^(.*)\\.([^.]*)$" _ "${cas}")
    set(suite "${CMAKE_MATCH_1}")
    if(mode STREQUAL "PAR_CAS" OR cas IN_LIST a_part)
      add_test("${cas}" ${binaire} "--gtest_filter=${cas}")
      set_tests_properties("${cas}" PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
      list(APPEND essais "${cas}")
      if(cas IN_LIST a_part)
        list(APPEND "exclus_${suite}" "${cas}")
      endif()
    elseif(NOT CMAKE_MATCH_2 MATCHES "^DISABLED_" AND NOT suite MATCHES "(^|/)DISABLED_")
      if(NOT DEFINED "nombre_${suite}")
        list(APPEND suites "${suite}")
        set("nombre_${suite}" 0)
      endif()
      math(EXPR "nombre_${suite}" "${nombre_${suite}} + 1")
    endif()
  endforeach()
  foreach(suite IN LISTS suites)
    set(filtre "${suite}.*")
    if(DEFINED "exclus_${suite}")
      string(REPLACE ";" ":" exclus "${exclus_${suite}}")
      string(APPEND filtre "-${exclus}")
    endif()
    set(nom "${cible}:${suite}")
    add_test("${nom}" ${binaire} "--gtest_filter=${filtre}")
    list(APPEND essais "${nom}")
    # Skipped only when every case of the suite was: a case passed or failed beside skipped ones
    # decides the result.
    set(cas_suite "${nombre_${suite}} tests")
    if(nombre_${suite} EQUAL 1)
      set(cas_suite "1 test")
    endif()
    set_tests_properties("${nom}" PROPERTIES
                         SKIP_REGULAR_EXPRESSION "\\[  PASSED  \\] 0 tests\\.\n\\[  SKIPPED \\] ${cas_suite}, listed below")
  endforeach()
  foreach(essai IN LISTS essais)
    set_tests_properties("${essai}" PROPERTIES TIMEOUT "${limite}" ENVIRONMENT "${environnement}"
                         ENVIRONMENT_MODIFICATION "${solvara_options_sanitizers}" WORKING_DIRECTORY "${dossier}")
  endforeach()
endfunction()
