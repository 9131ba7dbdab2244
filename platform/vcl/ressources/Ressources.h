#pragma once
// Resource modules: named data by kind ("RCDATA" for PNG pictures, "BITMAP", "JPEG", "DFM" for
// stored descriptions, "CURSOR", "ICON"...), read from a folder (<folder>/<KIND>/<NAME>, names
// compared without case) or from a Qt .rcc file holding the same tree. A language module, when one
// is loaded, is searched before the program's module. A resource name is never a path: names
// with separators, "..", control characters or a leading dot are refused. A language module is an
// outside file: what it holds may be damaged, and a picture or description that cannot be read
// raises an error naming the resource and its module, never a crash. Main thread only.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/vcl/graphique/Bitmap.h"

class EResourceNotFound : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EResourceInvalide : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One module: a folder or a .rcc file, indexed when opened.
class TModuleRessources {
 public:
  // Raises EResourceInvalide when the folder or file cannot be read as a module.
  static std::unique_ptr<TModuleRessources> OuvrirDossier(const std::string& ADossier);
  static std::unique_ptr<TModuleRessources> OuvrirRcc(const std::string& AFichier);
  // The program's own module, the folder "<executable>.images" its build writes beside it; none
  // when there is no such folder.
  static std::unique_ptr<TModuleRessources> OuvrirModuleProgramme(const std::string& AExecutable);
  ~TModuleRessources();

  const std::string& Nom() const { return FNom; }
  // The bytes of the resource, or nothing when the module has none of that kind and name.
  std::optional<TOctets> Lire(const std::string& AGenre, const std::u16string& ANom) const;
  bool Contient(const std::string& AGenre, const std::u16string& ANom) const;

  struct TImpl;

 private:
  TModuleRessources();
  std::string FNom;
  std::unique_ptr<TImpl> FImpl;
};

// True when ANom may name a resource.
bool NomDeRessourceValide(const std::u16string& ANom);

// The modules of the program: the language module first, then the program's own, opened with the
// instance from beside the running executable when it has one.
class TRessources {
 public:
  static TRessources& Instance();
  void SetModulePrincipal(std::unique_ptr<TModuleRessources> AModule);
  void SetModuleLangue(std::unique_ptr<TModuleRessources> AModule);
  const TModuleRessources* ModuleLangue() const { return FLangue.get(); }

  // The resource from the first module that has it; raises EResourceNotFound ("Ressource %s non
  // trouvée") when none has it or when the name is not a valid resource name.
  TOctets Lire(const std::string& AGenre, const std::u16string& ANom) const;
  std::optional<TOctets> Chercher(const std::string& AGenre, const std::u16string& ANom) const;
  // The module that holds the resource, or none.
  const TModuleRessources* ModuleDe(const std::string& AGenre, const std::u16string& ANom) const;
  // A picture (PNG under "RCDATA" or "PNG", "BITMAP", "JPEG"); a damaged one raises
  // EResourceInvalide naming the resource and its module.
  TBitmap LireImage(const std::string& AGenre, const std::u16string& ANom) const;
  // Forgets both modules.
  void Vider();

 private:
  std::unique_ptr<TModuleRessources> FPrincipal;
  std::unique_ptr<TModuleRessources> FLangue;
};

// The message of a missing resource, with its name.
std::string MessageRessourceNonTrouvee(const std::u16string& ANom);
