# -DSOLVARA_SANITIZE=ON: every library, test and program of the build folder is compiled with the
# address and undefined-behaviour sanitizers. With clang the libraries also carry the coverage
# instrumentation of libFuzzer (-fsanitize=fuzzer-no-link), and the fuzz targets are built in the
# same folder over the same libraries: one sanitizer build serves both the tests and the fuzzers.
option(SOLVARA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
set(SOLVARA_FUZZ OFF)
if(SOLVARA_SANITIZE)
  add_compile_options(-O1 -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(-fsanitize=fuzzer-no-link)
    set(SOLVARA_FUZZ ON)
    # Every test binary links most of the libraries whole: LLVM's linker does it several times
    # faster than the default one.
    find_program(SOLVARA_LLD ld.lld)
    if(SOLVARA_LLD)
      add_link_options(-fuse-ld=lld)
    endif()
  endif()
endif()

# solvara_non_optimise(<target>): the own sources of a test binary or fuzz target are compiled at
# -O0 in the sanitizer build (the last -O on the command line wins), the libraries they drive
# staying at -O1. They mostly call the libraries, so they run about as fast, and test sources, heavy
# with GoogleTest's macros and templates, compile in about half the time.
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
