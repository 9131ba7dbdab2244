# -DSOLVARA_SANITIZE=ON: every library, test and program of the build folder is compiled with the
# address and undefined-behaviour sanitizers. With clang the fuzz targets are built in the same
# folder over the same libraries: one sanitizer build serves both the tests and the fuzzers. The
# libraries a fuzz target links also carry the coverage instrumentation of libFuzzer
# (-fsanitize=fuzzer-no-link). With clang every library but the foundation's is compiled at -O0
# (see solvara_non_optimise_bibliotheques below). With g++ every library is at -O1.
option(SOLVARA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
set(SOLVARA_FUZZ OFF)
if(SOLVARA_SANITIZE)
  add_compile_options(-O1 -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(SOLVARA_FUZZ ON)
    # Called at the end of the root folder, once fuzz/ and every other target are declared.
    cmake_language(DEFER CALL solvara_non_optimise_bibliotheques)
    # Every test binary links most of the libraries whole: LLVM's linker does it several times
    # faster than the default one.
    find_program(SOLVARA_LLD ld.lld)
    if(SOLVARA_LLD)
      add_link_options(-fuse-ld=lld)
      # The libraries are thin archives: an index and the paths of their objects, which stay in the
      # build folder, instead of a copy of every object (hundreds of megabytes under the
      # sanitizers). The archiver writes the index itself: no separate ranlib step.
      set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
      set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
      set(CMAKE_CXX_ARCHIVE_FINISH "")
    endif()
  endif()
  # A test binary links most of the libraries whole: about 1.2 GB of memory per link under the
  # sanitizers. At most one link per 4 GiB of the machine's memory at once, whatever the number of
  # jobs, so that the end of the build, where the test binaries link side by side, cannot exhaust it.
  cmake_host_system_information(RESULT solvara_memoire_mib QUERY TOTAL_PHYSICAL_MEMORY)
  math(EXPR solvara_liens "${solvara_memoire_mib} / 4096")
  if(solvara_liens LESS 1)
    set(solvara_liens 1)
  endif()
  set_property(GLOBAL APPEND PROPERTY JOB_POOLS liens=${solvara_liens})
  set(CMAKE_JOB_POOL_LINK liens)
endif()

# solvara_sans_pie(<target>): a test binary, or the program the whole-program tests start again
# and again, is linked as a position-dependent executable in the sanitizer build. Its objects are
# position-independent all the same (the precompiled headers want it); only the link differs: the
# addresses inside the binary are fixed by the linker instead of listed for the loader, which took
# a quarter of each binary (57 of 248 MB, over 9 GB for the hundred test binaries) and made every
# start of it relocate them.
function(solvara_sans_pie target)
  if(SOLVARA_SANITIZE)
    target_link_options(${target} PRIVATE -no-pie)
  endif()
endfunction()

# solvara_non_optimise(<target>): the own sources of a test binary or fuzz target are compiled at
# -O0 in the sanitizer build (the last -O on the command line wins): test sources, heavy with
# GoogleTest's macros and templates, compile in about half the time.
function(solvara_non_optimise target)
  if(SOLVARA_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# solvara_sans_couverture(<target>): the own sources of a test binary carry no coverage
# instrumentation of libFuzzer (only the fuzz targets are guided by it, over the libraries); at -O0
# under the sanitizers it took about a quarter of a test source's compile time.
function(solvara_sans_couverture target)
  if(SOLVARA_FUZZ)
    target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
endfunction()

# solvara_couverture_fuzz([targets...]): the fuzz targets and every project library they link,
# directly or through others, are compiled with the coverage instrumentation that guides libFuzzer.
# The other libraries (the windows, the administration screens, the reports...) are only driven by
# the tests: the instrumentation took about a quarter of their compile time for nothing.
function(solvara_couverture_fuzz)
  set(a_voir ${ARGN})
  set(vus "")
  while(a_voir)
    list(POP_FRONT a_voir cible)
    if(cible IN_LIST vus OR NOT TARGET ${cible})
      continue()
    endif()
    list(APPEND vus ${cible})
    get_target_property(type ${cible} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(alias ${cible} ALIASED_TARGET)
      get_target_property(importe ${cible} IMPORTED)
      if(NOT alias AND NOT importe)
        target_compile_options(${cible} PRIVATE -fsanitize=fuzzer-no-link)
      endif()
    endif()
    set(liens "")
    foreach(propriete LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(valeur ${cible} ${propriete})
      if(valeur)
        list(APPEND liens ${valeur})
      endif()
    endforeach()
    foreach(lien IN LISTS liens)
      # "$<LINK_LIBRARY:WHOLE_ARCHIVE,lib>" (solvara_whole), "$<LINK_ONLY:lib>", "lib::@(dir)".
      string(REGEX REPLACE "^\\$<LINK_LIBRARY:[A-Z_]+,(.+)>$" "\\1" lien "${lien}")
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.+)>$" "\\1" lien "${lien}")
      string(REGEX REPLACE "::@\\(.*\\)$" "" lien "${lien}")
      list(APPEND a_voir ${lien})
    endforeach()
  endwhile()
endfunction()

# solvara_non_optimise_bibliotheques(): called once every target is declared, in the sanitizer
# build with the fuzz targets. The project's libraries are compiled at -O0: code generation at -O1
# under the sanitizers took about half of a library's compile time, a third with the coverage
# instrumentation, and the tests that drive them (windows, dialogues, services over loopback) spend
# their time waiting and in Qt much more than in their code. The foundation's libraries (19 of the
# fuzz targets' 112 batches) keep -O1: every fuzz target runs through its streams, containers and
# formatters, and at -O0 the binary formatters' and the network database's targets made about ten
# times fewer runs in their time (docs/ci.md has the measures).
function(solvara_non_optimise_bibliotheques)
  get_property(bibliotheques GLOBAL PROPERTY SOLVARA_BIBLIOTHEQUES)
  foreach(bibliotheque IN LISTS bibliotheques)
    if(NOT bibliotheque MATCHES "^foundation_")
      target_compile_options(${bibliotheque} PRIVATE -O0)
    endif()
  endforeach()
endfunction()
