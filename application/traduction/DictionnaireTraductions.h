#pragma once
// The dictionary of translated pairs: every translated text of the language module by name, joined
// to the identifiers the program's map gives the names. It answers the program's resource-string
// lookups. Every operation takes the dictionary's lock; lookups may come from any thread.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "application/traduction/IndexParIdRessource.h"
#include "application/traduction/ModuleDeRessources.h"
#include "foundation/support/Types.h"

// Told of a change of language module, in the order listeners were added.
class INotifiableChangementDeLangue {
 public:
  // Prepares for the module; false refuses it.
  virtual bool AvantChangementDeModule(const TModuleDeRessources& AModule) = 0;
  // The module is now in force.
  virtual void ApresChangementDeModule(const TModuleDeRessources& AModule) = 0;

 protected:
  virtual ~INotifiableChangementDeLangue() = default;
};

struct TTraduction {
  String Cle;
  Integer IdRessource = 0;
  THandleModule Module = 0;
  String Valeur;
};

// Owns its translations; finds them by lower-cased name and by (identifier, module).
class TTableTraductions {
 public:
  TTraduction* ParCle(std::u16string_view ACle) const;
  TTraduction* ParIdRessource(Integer AId, THandleModule AModule) const;
  // False when the name is already there (ignoring case): the first value stays.
  bool Ajouter(TTraduction ATraduction);
  // Gives the translation its identifier and module and files it under them.
  void AffecterIdRessource(TTraduction& ATraduction, Integer AId, THandleModule AModule);
  std::size_t Nombre() const { return FParCle.size(); }
  void PourChaque(const std::function<void(TTraduction&)>& AAction);

 private:
  // Found by a view too: a lookup by an ASCII name lower-cases it on the stack, without a copy.
  struct THachageNom {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view ANom) const { return std::hash<std::u16string_view>{}(ANom); }
  };
  std::unordered_map<String, std::unique_ptr<TTraduction>, THachageNom, std::equal_to<>> FParCle;
  TIndexParIdRessource FParId;
};

// A resource-string map and the module it describes.
struct TCarteModule {
  String Texte;
  THandleModule Module = HandleProgramme;
};

class TDictionnaireTraductions : public INotifiableChangementDeLangue {
 public:
  // The translations of AModule (none: the program itself) completed from the maps. Raises
  // "Chaîne de ressource dupliquée NAME" for a name a map defines twice.
  TDictionnaireTraductions(const TModuleDeRessources* AModule, std::vector<TCarteModule> ACartes);
  ~TDictionnaireTraductions() override;

  // Empty when absent.
  String TraductionDeCle(std::u16string_view ACle);
  String TraductionDeRessource(Integer AId, THandleModule AModule);
  // Calls APersonnaliser with every value in turn, which may rewrite it.
  void PersonnaliserTraductions(const std::function<void(String&)>& APersonnaliser);
  // False for the program itself; else the string 65535 of the program and the module's locale
  // are translated.
  bool ModuleDeRessourcesValide();
  THandleModule Module();
  // Puts the table in force for the program's resource strings.
  void Installer();

  bool AvantChangementDeModule(const TModuleDeRessources& AModule) override;
  void ApresChangementDeModule(const TModuleDeRessources& AModule) override;

  // The maps of the program: the development map file when one is given, then the built-in map.
  static std::vector<TCarteModule> CartesDuProgramme(const String& ANomFichierDrc = String());

 private:
  static std::unique_ptr<TTableTraductions> Construire(const std::string& AChaines, const std::vector<TCarteModule>& ACartes);

  std::mutex FSectionCritique;
  std::vector<TCarteModule> FCartes;
  std::unique_ptr<TTableTraductions> FTraductions;
  THandleModule FModule = HandleProgramme;
  std::unique_ptr<TTableTraductions> FNouvellesTraductions;
  THandleModule FNouveauModule = 0;
};
