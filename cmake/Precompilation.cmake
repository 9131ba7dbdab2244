# -DSOLVARA_PCH=ON (the default with clang, so in the sanitizer build of CI): the test binaries share
# one precompiled header, compiled once for all of them, holding GoogleTest, the standard headers the
# tests use most and the foundation's common headers. Every batch of test sources parsed those
# headers again (a few seconds a batch at -O0 under the sanitizers); it now loads them.
#
# The precompiled header is included before every test source, so a test source that forgets an
# include of these headers still compiles here: the g++ build (`make build`) compiles without it
# and catches that. clang refuses a precompiled header compiled with other code-generation options,
# so every test binary is compiled as position-independent code, as those linking Qt already are.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(solvara_pch_defaut ON)
else()
  set(solvara_pch_defaut OFF)
endif()
option(SOLVARA_PCH "Precompile the headers shared by the test binaries" ${solvara_pch_defaut})

set(SOLVARA_ENTETES_TESTS
  <gtest/gtest.h> <gmock/gmock.h>
  <algorithm> <atomic> <chrono> <filesystem> <fstream> <functional> <map> <memory> <optional> <random>
  <set> <sstream> <string> <thread> <vector>
  "${CMAKE_SOURCE_DIR}/foundation/support/Types.h"
  "${CMAKE_SOURCE_DIR}/foundation/support/String.h"
  "${CMAKE_SOURCE_DIR}/foundation/support/Exception.h"
  "${CMAKE_SOURCE_DIR}/foundation/support/ResourceString.h"
  "${CMAKE_SOURCE_DIR}/foundation/support/Format.h")

# The test binaries of the windows (those linking Qt Test) parse Qt's test, widget and painting
# headers and the window layer's most included ones in every batch again: theirs is a second
# precompiled header, the one above with those headers. The others keep the first, which loads
# faster without Qt.
set(SOLVARA_ENTETES_TESTS_FENETRES
  ${SOLVARA_ENTETES_TESTS}
  <QTest> <QApplication> <QCoreApplication> <QGuiApplication> <QWidget> <QWindow> <QLineEdit>
  <QPlainTextEdit> <QPushButton> <QPainter> <QImage> <QMouseEvent> <QTimer>
  "${CMAKE_SOURCE_DIR}/platform/vcl/Application.h"
  "${CMAKE_SOURCE_DIR}/platform/vcl/Timer.h"
  "${CMAKE_SOURCE_DIR}/platform/vcl/controles/Form.h"
  "${CMAKE_SOURCE_DIR}/platform/vcl/standard/Label.h"
  "${CMAKE_SOURCE_DIR}/platform/vcl/standard/Panel.h")

# solvara_entetes_precompilees_tests(<target>): <target> (a test binary) uses the shared precompiled
# header of its kind, made on first use by a target of its own with the flags of the test binaries.
function(solvara_entetes_precompilees_tests target)
  if(NOT SOLVARA_PCH)
    return()
  endif()
  get_target_property(liens ${target} LINK_LIBRARIES)
  if("Qt6::Test" IN_LIST liens)
    set(porteur solvara_entetes_tests_fenetres)
    set(entetes ${SOLVARA_ENTETES_TESTS_FENETRES})
    set(bibliotheques Qt6::Test Qt6::Widgets)
    set(fichier EntetesTestsFenetres.cpp)
  else()
    set(porteur solvara_entetes_tests)
    set(entetes ${SOLVARA_ENTETES_TESTS})
    set(bibliotheques "")
    set(fichier EntetesTests.cpp)
  endif()
  if(NOT TARGET ${porteur})
    set(source ${CMAKE_BINARY_DIR}/generated/${fichier})
    file(CONFIGURE OUTPUT ${source} CONTENT "// Carries the precompiled header of the test binaries.\n")
    add_library(${porteur} OBJECT ${source})
    set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    target_include_directories(${porteur} PRIVATE ${CMAKE_SOURCE_DIR})
    solvara_non_optimise(${porteur})
    solvara_sans_couverture(${porteur})
    target_compile_options(${porteur} PRIVATE -fPIC)
    target_link_libraries(${porteur} PRIVATE GTest::gtest GTest::gmock ${bibliotheques})
    target_precompile_headers(${porteur} PRIVATE ${entetes})
    # No time stamp in the precompiled header, so that ccache can cache what uses it.
    target_compile_options(${porteur} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
  target_compile_options(${target} PRIVATE -fPIC)
  target_precompile_headers(${target} REUSE_FROM ${porteur})
endfunction()

# The libraries have precompiled headers too (the same option): the standard headers and the
# foundation's headers that most of their batches include, which each batch parsed again before its
# own code (at -O0 under the sanitizers the front end is most of a batch's compile). The headers are
# included before every library source, as the tests' are before theirs: the g++ build compiles
# without them and catches a forgotten include.
set(SOLVARA_ENTETES_BIBLIOTHEQUES
  <algorithm> <array> <atomic> <chrono> <cstring> <functional> <map> <memory> <optional> <set>
  <sstream> <string> <string_view> <tuple> <unordered_map> <variant> <vector>
  "${CMAKE_SOURCE_DIR}/foundation/support/Types.h"
  "${CMAKE_SOURCE_DIR}/foundation/support/Macros.h"
  "${CMAKE_SOURCE_DIR}/foundation/support/Guid.h"
  "${CMAKE_SOURCE_DIR}/foundation/support/ClassInfo.h"
  "${CMAKE_SOURCE_DIR}/foundation/support/ClasseFinalisable.h"
  "${CMAKE_SOURCE_DIR}/foundation/support/String.h"
  "${CMAKE_SOURCE_DIR}/foundation/support/Format.h"
  "${CMAKE_SOURCE_DIR}/foundation/support/Exception.h"
  "${CMAKE_SOURCE_DIR}/foundation/support/ResourceString.h"
  "${CMAKE_SOURCE_DIR}/foundation/types/TypeInfo.h"
  "${CMAKE_SOURCE_DIR}/foundation/types/EnsembleDeBits.h"
  "${CMAKE_SOURCE_DIR}/foundation/objets/Interface.h"
  "${CMAKE_SOURCE_DIR}/foundation/objets/ObjetInterfacable.h")

# solvara_entetes_precompilees_bibliotheques(): called once every target is declared and has its
# options (after the fuzz targets marked their libraries and solvara_non_optimise_bibliotheques
# chose each library's level). clang refuses a precompiled header made with other code-generation
# options, so there is one per family of libraries: their own options among -O0 and the coverage
# instrumentation, each made once by a target of its own with those options. Every library is then
# compiled as position-independent code, as those linking Qt already are.
function(solvara_entetes_precompilees_bibliotheques)
  if(NOT SOLVARA_PCH)
    return()
  endif()
  get_property(bibliotheques GLOBAL PROPERTY SOLVARA_BIBLIOTHEQUES)
  foreach(bibliotheque IN LISTS bibliotheques)
    get_target_property(options ${bibliotheque} COMPILE_OPTIONS)
    set(famille "")
    set(options_famille "")
    foreach(option -O0 -fsanitize=fuzzer-no-link)
      if(option IN_LIST options)
        list(APPEND options_famille ${option})
        string(MAKE_C_IDENTIFIER "${option}" nom)
        string(APPEND famille ${nom})
      endif()
    endforeach()
    set(porteur solvara_entetes_bibliotheques${famille})
    if(NOT TARGET ${porteur})
      set(source ${CMAKE_BINARY_DIR}/generated/EntetesBibliotheques${famille}.cpp)
      file(CONFIGURE OUTPUT ${source} CONTENT "// Carries a precompiled header of the libraries.\n")
      add_library(${porteur} OBJECT ${source})
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      target_include_directories(${porteur} PRIVATE ${CMAKE_SOURCE_DIR})
      target_compile_options(${porteur} PRIVATE ${options_famille} -fPIC "SHELL:-Xclang -fno-pch-timestamp")
      target_precompile_headers(${porteur} PRIVATE ${SOLVARA_ENTETES_BIBLIOTHEQUES})
    endif()
    target_compile_options(${bibliotheque} PRIVATE -fPIC)
    target_precompile_headers(${bibliotheque} REUSE_FROM ${porteur})
  endforeach()
endfunction()
cmake_language(DEFER CALL solvara_entetes_precompilees_bibliotheques)
