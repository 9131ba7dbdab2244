# Files embedded in the program at build time: the program's RCDATA resources. Each embedded file
# is registered under its resource name (resources/embarques) by a source generated from the
# files, rebuilt when one of them changes.

# solvara_embarquer(<target> <name> <file> [<name> <file>...])
# The target links resources_embarques (directly or through a library that does).
function(solvara_embarquer target)
  set(args ${ARGN})
  set(liste "")
  set(fichiers "")
  while(args)
    list(POP_FRONT args nom fichier)
    get_filename_component(fichier "${fichier}" ABSOLUTE)
    string(APPEND liste "${nom}|${fichier}\n")
    list(APPEND fichiers "${fichier}")
  endwhile()
  # One generated source per call: a target may embed several sets.
  get_property(numero GLOBAL PROPERTY SOLVARA_EMBARQUES_${target})
  if(NOT numero)
    set(numero 0)
  endif()
  math(EXPR suivant "${numero} + 1")
  set_property(GLOBAL PROPERTY SOLVARA_EMBARQUES_${target} ${suivant})
  set(dossier ${CMAKE_CURRENT_BINARY_DIR}/embarques)
  set(fichier_liste ${dossier}/${target}_${numero}.liste)
  # Rewritten only when it changes, so that a new configuration rebuilds nothing.
  file(WRITE ${fichier_liste}.nouveau "${liste}")
  configure_file(${fichier_liste}.nouveau ${fichier_liste} COPYONLY)
  set(sortie ${dossier}/${target}_${numero}.cpp)
  add_custom_command(
    OUTPUT ${sortie}
    COMMAND ${CMAKE_COMMAND} -DLISTE=${fichier_liste} -DSORTIE=${sortie}
            -P ${CMAKE_SOURCE_DIR}/cmake/GenererEmbarques.cmake
    DEPENDS ${fichiers} ${fichier_liste} ${CMAKE_SOURCE_DIR}/cmake/GenererEmbarques.cmake
    COMMENT "Embedding the files of ${target}" VERBATIM)
  # Each embedded set names its tables alike: it is compiled on its own, never in a batch.
  set_source_files_properties(${sortie} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  target_sources(${target} PRIVATE ${sortie})
endfunction()

# The resource name of a published web file: the instance, "_", the path under wwwroot with every
# separator and "." made "_", in upper case, then "+" made "_PLUS_" and "-" made "_MOINS_".
function(solvara_nom_ressource_internet variable instance chemin)
  string(REGEX REPLACE "^wwwroot[/\\\\]" "" chemin "${chemin}")
  string(REGEX REPLACE "[/\\\\.]" "_" chemin "${chemin}")
  string(TOUPPER "${instance}_${chemin}" nom)
  string(REPLACE "+" "_PLUS_" nom "${nom}")
  string(REPLACE "-" "_MOINS_" nom "${nom}")
  set(${variable} ${nom} PARENT_SCOPE)
endfunction()

# solvara_fichiers_internet(<target> <instance> <base folder> <paths under wwwroot...>)
# Embeds the published files <base folder>/wwwroot/<path> under their resource names.
function(solvara_fichiers_internet target instance base)
  set(paires "")
  foreach(chemin IN LISTS ARGN)
    solvara_nom_ressource_internet(nom ${instance} "${chemin}")
    list(APPEND paires ${nom} ${base}/wwwroot/${chemin})
  endforeach()
  solvara_embarquer(${target} ${paires})
endfunction()
