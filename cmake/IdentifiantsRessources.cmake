# Gives every resource string of the program its numeric identifier and writes them as a C++ table.
# cmake -DROOT=<source tree> "-DFOLDERS=<folders>" -DOUTPUT=<file.cpp> -P IdentifiantsRessources.cmake
# The names declared with RESOURCESTRING in the folders' sources are sorted by name and numbered
# from 65535 down: the same sources always give the same identifiers. A name declared in several
# places gets one identifier.
set(names "")
foreach(folder IN LISTS FOLDERS)
  file(GLOB_RECURSE files ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.h)
  foreach(f IN LISTS files)
    if(f MATCHES "/foundation/support/ResourceString\\.h$")
      continue()
    endif()
    file(READ ${f} content)
    string(REGEX MATCHALL "RESOURCESTRING\\([ \t\r\n]*[A-Za-z_][A-Za-z0-9_]*[ \t\r\n]*," found "${content}")
    foreach(m IN LISTS found)
      string(REGEX REPLACE "RESOURCESTRING\\([ \t\r\n]*([A-Za-z_][A-Za-z0-9_]*)[ \t\r\n]*," "\\1" name "${m}")
      if(name MATCHES "_RS_")
        list(APPEND names ${name})
      endif()
    endforeach()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names COMPARE STRING)

set(text "// Written by the build from the program's sources; do not edit.\n")
string(APPEND text "#include \"application/traduction/CarteRessources.h\"\n\n")
string(APPEND text "const std::vector<TIdentifiantRessource>& IdentifiantsRessources() {\n")
string(APPEND text "  static const std::vector<TIdentifiantRessource> table = {\n")
set(id 65535)
foreach(name IN LISTS names)
  string(APPEND text "      {u\"${name}\", ${id}},\n")
  math(EXPR id "${id} - 1")
endforeach()
string(APPEND text "  };\n  return table;\n}\n")

# Only a changed table touches the file, so that an unchanged one compiles nothing again.
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE ${OUTPUT} "${text}")
