#pragma once
// The choice and loading of the language module, and the process-wide dictionary that serves the
// program's resource strings.
//
// The language file, named after the executable with the extension ".lng", in the application
// folder, read once (Windows-1252, lines separated by CR LF), holds lines "KEY=module file":
// KEY is a locale ("fr-FR"), a language ("fr") or "Defaut"; the first line that matches and whose
// module exists (or can be fetched) wins. "CheminMiseAJour=<https URL>", on any line but the
// first, gives where newer modules are fetched.
#include <functional>
#include <memory>
#include <vector>

#include "application/traduction/DictionnaireTraductions.h"
#include "application/traduction/MiseAJourModule.h"
#include "application/traduction/ModuleDeRessources.h"

class TChangementDeLangue {
 public:
  using TTraceur = TModuleDeRessources::TTraceur;
  // ADossierApplication ends with "/".
  TChangementDeLangue(String ADossierApplication, String ANomFichierLng);
  TChangementDeLangue(const TChangementDeLangue&) = delete;
  TChangementDeLangue& operator=(const TChangementDeLangue&) = delete;
  ~TChangementDeLangue();

  // The one of the process (the executable's language file), created on first use.
  static TChangementDeLangue& Instance();

  // The language file's text, read once; empty when missing or unreadable.
  const String& ConfigLng();
  // The update location; empty when the file has none or it is not an HTTPS address.
  String EmplacementMiseAJour();
  // The module file for the locale ("" for none: the "Defaut" line decides). Empty when the
  // language file is empty; raises "Fichier .lng incorrect" when no line is taken.
  String NomModulePourLaLocale(const String& ALocale, bool AVerifierPresence);
  // Updates the file from the update location (failures ignored), loads it as data, asks the
  // listeners, and puts it in force for the program. False when the module was not loaded or a
  // listener refused it.
  bool ChargerModuleDeRessources(const String& AChemin, const TTraceur& ATraceur = nullptr);
  bool ChargerModuleDeRessourcesPourLaLocale(const String& ALocale, const TTraceur& ATraceur = nullptr);
  // The module in force, none before one was loaded.
  const TModuleDeRessources* ModuleCourant() const { return FModuleCourant; }

  void AjouterNotifiable(INotifiableChangementDeLangue* ANotifiable);
  void EnleverNotifiable(INotifiableChangementDeLangue* ANotifiable);

  // CA certificates trusted for the update location (tests); the system's when empty.
  void DefinirFichierAutorites(std::string AFichier) { FFichierAutorites = std::move(AFichier); }

 private:
  String FDossierApplication;
  String FNomFichierLng;
  std::vector<INotifiableChangementDeLangue*> FListeNotifiables;
  bool FConfigLngLu = false;
  String FCacheConfigLng;
  std::string FFichierAutorites;
  // Loaded modules stay loaded until the end.
  std::vector<std::unique_ptr<TModuleDeRessources>> FModules;
  const TModuleDeRessources* FModuleCourant = nullptr;
};

// The process-wide dictionary: created on first use on the main thread, with the language module
// of locale "" loaded first; none on another thread or while it is being created.
TDictionnaireTraductions* GetDictionnaire();
// Drops the process-wide dictionary (end of the program, tests).
void FinaliserDictionnaire();
// Start-up check: raises "Installation incorrecte : impossible de charger le module de
// ressources." when no valid language module is in force.
void VerifierModuleDeRessources();
// A resource string of the program by identifier: its translation, else its built-in text.
String ChaineDeRessource(Integer AId);
