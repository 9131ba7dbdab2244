#pragma once
// The resource module of a language: a data file of the program's own format, never code.
//   "SOLVARA-MODULE-RESSOURCES 1" LF, then sections "<NAME> <size>" LF <size bytes> LF
// Sections: "CHAINES" (the translated texts, UTF-8: <chaine cle="NAME">VALUE</chaine> or
// <chaine cle="NAME"/>, XML entities) and "DRC" (the map of the program the module was made for,
// Windows-1252, see CarteRessources.h), so the module holds its strings by name and identifier.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/support/Types.h"

// Handle of a module: the program itself, or a loaded language module.
using THandleModule = std::uintptr_t;
constexpr THandleModule HandleProgramme = 1;

class TModuleDeRessources {
 public:
  using TTraceur = std::function<void(const String&)>;
  TModuleDeRessources(String ANomFichier, TTraceur ATraceur = nullptr);

  const String& NomFichier() const { return FNomFichier; }
  // Reads the file as data; false (traced) when it is missing or malformed.
  bool Charger();
  bool Charge() const { return FCharge; }
  // Distinct for every loaded module of the process.
  THandleModule Handle() const { return FHandle; }
  // The section's bytes, empty when absent.
  std::string Section(const std::string& ANom) const;

  // The file image of a module with those sections; raises nothing.
  static std::string Composer(const std::map<std::string, std::string>& ASections);
  // The sections of a file image; none for a malformed one (bad signature, a size beyond the end).
  static std::optional<std::map<std::string, std::string>> Decomposer(std::string_view AImage);

 private:
  void Tracer(const String& ATexte) const;

  String FNomFichier;
  TTraceur FTraceur;
  bool FCharge = false;
  THandleModule FHandle = 0;
  std::map<std::string, std::string> FSections;
};

// The "CHAINES" text of (name, value) pairs: self-closed for an empty value.
std::string ComposerChaines(const std::vector<std::pair<String, String>>& ATraductions);
// Reads "CHAINES": each element in order, name and value entity-decoded, line breaks of the value
// as CR LF.
void LireChaines(std::string_view AChaines, const std::function<void(const String&, const String&)>& AElement);
