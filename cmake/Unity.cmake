# -DSOLVARA_UNITY=ON (the build of CI): the libraries and the test binaries are compiled in batches
# of sources, one compiler run per batch, so that the headers and the templates they instantiate are
# compiled once per batch instead of once per source (about half the compile time of a batch's
# sources compiled one by one). The sources of a batch share one translation unit: two sources of
# one library that each define a same-named helper in an anonymous namespace or as a static, or
# that see two different declarations of one name, cannot share a batch. Such a source is named
# below and compiled on its own. The ordinary build compiles every source on its own, so each
# still includes what it uses.
option(SOLVARA_UNITY "Compile the sources in batches (unity build)" OFF)
# Larger batches parse the shared headers fewer times, but more sources then share a translation
# unit and must not clash; the sources compile at 16 as well (-DSOLVARA_UNITY_BATCH=16 checks it).
# docs/ci.md gives the times of both sizes.
set(SOLVARA_UNITY_BATCH 8 CACHE STRING "Sources per batch of the unity build")
if(SOLVARA_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${SOLVARA_UNITY_BATCH})
  # g++ takes a source included by a batch for a header, and reports its classes that use types of
  # its anonymous namespace, which only a header could share.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
  endif()
endif()

# Sources compiled on their own, relative to the source root.
set(SOLVARA_SOURCES_HORS_LOTS
  application/outils/ModesOutils.cpp
  application/outils/ParamInstallationHebergee.cpp
  application/services/ReveilBoucle.cpp
  # The lists' scroll style beside the memo's (two declarations of one name).
  controleur/interface/BullesAideControleur.cpp
  foundation/parametres/PersistanceParametresApplicatif.cpp
  foundation/serialisation/CustomFormateur.cpp
  foundation/serialisation/ObjetSerialisable.cpp
  platform/skinpack/SkinDateEdit.cpp
  platform/soap/SoapWriter.cpp
  platform/vcl/graphique/Jpeg.cpp
  reports/cibles/ProtectionPDF.cpp
  userbase/services/ServicesServeursUTI.cpp
  userbase/services/ServicesUTI.cpp
  tests/application/TraitementDiffereTest.cpp
  tests/comm/CommunicationIpTest.cpp
  tests/comm/CommunicationTcpServeurTest.cpp
  tests/foundation/SerialisateurParametreTest.cpp
  tests/foundation/TypeListeTest.cpp
  tests/store/fichier/NetBaseTest.cpp
)

# solvara_hors_lots([sources...]): marks those of the sources named above (called from the folder
# that declares their target, where the property applies).
function(solvara_hors_lots)
  if(NOT SOLVARA_UNITY)
    return()
  endif()
  foreach(source IN LISTS ARGN)
    file(RELATIVE_PATH relatif ${CMAKE_SOURCE_DIR} ${source})
    if(relatif IN_LIST SOLVARA_SOURCES_HORS_LOTS)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
