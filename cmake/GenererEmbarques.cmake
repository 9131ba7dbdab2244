# cmake -DLISTE=<list file> -DSORTIE=<source> -P GenererEmbarques.cmake
# Writes a source holding the bytes of every file of the list ("name|path" lines) and registering
# them under their names when the program starts.
file(STRINGS ${LISTE} lignes)
set(donnees "")
set(table "")
set(index 0)
foreach(ligne IN LISTS lignes)
  string(FIND "${ligne}" "|" barre)
  string(SUBSTRING "${ligne}" 0 ${barre} nom)
  math(EXPR debut "${barre} + 1")
  string(SUBSTRING "${ligne}" ${debut} -1 chemin)
  file(READ "${chemin}" hexa HEX)
  string(LENGTH "${hexa}" longueur)
  math(EXPR taille "${longueur} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," octets "${hexa}")
  string(APPEND donnees "const unsigned char d${index}[] = {${octets}0};\n")
  string(APPEND table "    {\"${nom}\", d${index}, ${taille}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${SORTIE}.tmp "// Generated from ${LISTE}: do not edit.
#include \"resources/embarques/RessourcesEmbarquees.h\"

namespace {
${donnees}
const TFichierEmbarque KTable[] = {
${table}};
const bool KEnregistre = (EnregistrerFichiersEmbarques(KTable, sizeof(KTable) / sizeof(KTable[0])), true);
}  // namespace
")
file(RENAME ${SORTIE}.tmp ${SORTIE})
