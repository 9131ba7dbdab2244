#pragma once
// The files embedded in the program at build time (its RCDATA resources), found by resource name;
// names are compared without regard to case. The build generates, for each target that embeds
// files (cmake/Embarquement.cmake), a table registered when the program starts; the bytes live as
// long as the program. A name registered twice keeps its first bytes.
#include <cstddef>
#include <optional>
#include <string_view>

struct TFichierEmbarque {
  const char* Nom;  // UTF-8
  const unsigned char* Donnees;
  std::size_t Taille;
};

// Called from the generated sources' static initialisers.
void EnregistrerFichiersEmbarques(const TFichierEmbarque* ATable, std::size_t ANombre);

class TRessourcesEmbarquees {
 public:
  // The bytes of the file of that name, or nothing.
  static std::optional<std::string_view> Chercher(std::u16string_view ANom);
  static bool Existe(std::u16string_view ANom) { return Chercher(ANom).has_value(); }
};
