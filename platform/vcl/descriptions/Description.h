#pragma once
// The text form of stored descriptions: "object Nom: TClasse" (or "inherited", "inline"), then
// "Propriete = valeur" lines, child objects and "end". Values: integers (decimal or $hex), floats,
// strings ('a'#233'b', joined by '+'), identifiers, sets [a, b], lists ( ... ), binary data { ... }
// and collections < item ... end >. The reader keeps each line number; malformed text raises
// EDescription with its line, and nesting deeper than 64 levels is refused.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class EDescription : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TProprieteLue;

struct TValeurLue {
  enum TGenre { Entier, Flottant, Chaine, Identifiant, Ensemble, Liste, Binaire, Collection } Genre = Entier;
  int64_t Nombre = 0;
  double Reel = 0;
  std::u16string Texte;                           // Chaine, Identifiant
  std::vector<std::u16string> Elements;           // Ensemble
  std::vector<TValeurLue> Valeurs;                // Liste
  std::vector<uint8_t> Octets;                    // Binaire
  std::vector<std::vector<TProprieteLue>> Items;  // Collection
  int Ligne = 0;
};

struct TProprieteLue {
  std::u16string Nom;  // dotted for sub-properties: "Font.Name"
  TValeurLue Valeur;
  int Ligne = 0;
};

struct TObjetLu {
  enum TGenre { Objet, Herite, EnLigne } Genre = Objet;
  std::u16string Nom;
  std::u16string Classe;
  std::vector<TProprieteLue> Proprietes;
  std::vector<TObjetLu> Enfants;
  int Ligne = 0;
};

// Reads one description (UTF-8 text); raises EDescription with the line of the fault.
TObjetLu LireDescription(const std::string& ATexte);

// Comparison of identifiers, without case for ASCII letters.
bool MemeIdentifiant(const std::u16string& A, const std::u16string& B);
std::string VersUtf8(const std::u16string& ATexte);
