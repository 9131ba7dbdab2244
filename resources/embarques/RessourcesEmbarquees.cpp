/*
 * Maps upper-cased resource names to uncopied views of their bytes; registration and lookup fold
 * case alike.
 */
#include "resources/embarques/RessourcesEmbarquees.h"

#include <map>

#include "foundation/support/String.h"

namespace {

// Built on the first call, so registrations made by other sources' static initialisers find the
// map ready, whatever order they run in.
std::map<String, std::string_view>& Registre() {
  static std::map<String, std::string_view> registre;
  return registre;
}

}  // namespace

void EnregistrerFichiersEmbarques(const TFichierEmbarque* ATable, std::size_t ANombre) {
  for (std::size_t i = 0; i < ANombre; ++i)
    Registre().emplace(UpperCase(Utf8Decode(ATable[i].Nom)),
                       std::string_view(reinterpret_cast<const char*>(ATable[i].Donnees), ATable[i].Taille));
}

std::optional<std::string_view> TRessourcesEmbarquees::Chercher(std::u16string_view ANom) {
  auto it = Registre().find(UpperCase(ANom));
  if (it == Registre().end()) return std::nullopt;
  return it->second;
}
