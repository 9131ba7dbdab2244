#pragma once
// What describes a service of the suite to the service manager: identifier, title, description,
// executable, command line, group and dependencies. The controller's (TParametresServicesNTMonoServeur)
// computes identifier and title from its version: 12.0 gives "CTRLSV120Service" and "Ctrl SV 120".
// Counted objects, immutable; any thread once built.
#include <vector>

#include "application/information/InformationApplication.h"

struct IParametresServicesNT : IInterface {
  DECLARE_IID(IParametresServicesNT, "{EEF86A50-6129-4117-A006-BE19E2768419}")
  virtual String Identifiant() = 0;
  virtual String Titre() = 0;
  virtual String Description() = 0;
  virtual String Executable() = 0;
  virtual String LigneDeCommande() = 0;
  virtual String Groupe() = 0;
  virtual std::vector<String> Dependances() = 0;
};
DECLARE_OBTENIR(IParametresServicesNT)

class TParametresServiceNT : public TObjetInterfacable, public IParametresServicesNT {
  DECLARE_CLASS(TParametresServiceNT, TObjetInterfacable)
  INTERFACES(TParametresServiceNT, TObjetInterfacable, IParametresServicesNT)

 public:
  TParametresServiceNT(const String& AIdentifiant, const String& ADescription, const String& AExecutable,
                       const String& ALigneDeCommande, const String& AGroupe, std::vector<String> ADependances);

  String Identifiant() override { return FIdentifiant; }
  String Titre() override { return TitreService(); }
  String Description() override { return FDescription; }
  String Executable() override { return FExecutable; }
  String LigneDeCommande() override { return FLigneDeCommande; }
  String Groupe() override { return FGroupe; }
  std::vector<String> Dependances() override { return FDependances; }

 protected:
  ~TParametresServiceNT() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);
  // The identifier unless a kind of service names itself otherwise.
  virtual String TitreService() { return FIdentifiant; }

  String FIdentifiant;
  String FDescription;
  String FExecutable;
  String FLigneDeCommande;
  String FGroupe;
  std::vector<String> FDependances;
};

class TParametresServicesNTMonoServeur : public TParametresServiceNT {
  DECLARE_CLASS(TParametresServicesNTMonoServeur, TParametresServiceNT)

 public:
  // Identifier "<name base><major><minor>Service", title "<display base> <major><minor>".
  TParametresServicesNTMonoServeur(Ref<IInformationApplication> AInformationApplication,
                                   std::vector<String> ADependances, const String& AExecutable, const String& AGroupe,
                                   const String& ADescription, const String& ABaseTitre, const String& ABaseNom);

 protected:
  ~TParametresServicesNTMonoServeur() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);
  String TitreService() override { return FTitre; }

 private:
  String FTitre;
};

// The controller's: no dependencies, the executable, group "SOLVARA", bases "Ctrl SV" and "CTRLSV".
Ref<IParametresServicesNT> CreerParametresServicesNT(Ref<IInformationApplication> AInformationApplication);
