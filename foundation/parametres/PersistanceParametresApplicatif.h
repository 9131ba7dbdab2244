#pragma once
// One XML settings file (".xcfg") held in memory as a DOM document: components find or create
// their section under the root "ROOT", stamp versions, and the whole document is saved back.
// Loading and saving happen under the file's cross-process lock (VerrouFichier.h); a save replaces
// the file atomically and creates its folder; a file that is not XML or whose root is not "ROOT"
// (any letter case) is renamed aside, journalled, and replaced by an empty document in memory.
// Counted object: created by the Creer... functions, held through Ref. Main thread only; the
// document in memory is not guarded.
#include <functional>
#include <optional>

#include "foundation/objets/Interface.h"
#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/parametres/NiveauDossierSpecial.h"
#include "foundation/parametres/RecuperateurConfiguration.h"
#include "foundation/serialisation/Version.h"
#include "platform/xml/DomDocument.h"

class TVerrouFichier;

struct IPersistanceParametresApplicatif : IInterface {
  DECLARE_IID(IPersistanceParametresApplicatif, "{82CD5F7D-0452-4735-A581-B3FB0563599B}")
  // False when the file could not be written (or its lock not taken); the document is unchanged.
  virtual bool Sauvegarder() = 0;
  // Saves the document for a caller that must know: when the file cannot be written the document
  // is reloaded from the file (what memory holds is again what the file holds; unsaved changes of
  // every section are dropped) and EWriteError is raised with the file and the reason (journalled).
  virtual void Enregistrer() = 0;
  // Reloads the document from the file, discarding unsaved changes. Raises EVerrouFichier when the
  // lock cannot be taken in time (the document in memory is then kept).
  virtual void Charger() = 0;
  virtual DomNode GetRacine() = 0;
  // The section in the file (version from its "VERSION", 1 when absent or not a number), else in
  // the configuration model (ADepuisModele true); false when neither holds it.
  virtual bool ChercherSection(const String& ANomSection, DomNode& ASection, bool& ADepuisModele, Integer& AVersion) = 0;
  // The section under the root, created at the end when absent; with AReinitialiser an existing
  // one is removed first. A version other than 0 is written in its "VERSION".
  virtual DomNode ObtenirSection(const String& ANomSection, Integer AVersion, bool AReinitialiser) = 0;
  // The root's "VERSION" ("12.0.2"); the empty version when absent; EConvertError when malformed.
  virtual TypeVersion GetVersionFichier() = 0;
  // An empty document (declaration and "ROOT"), saved.
  virtual void Reinitialiser() = 0;
  virtual TypeNiveauDossierSpecial GetNiveau() = 0;
};

class TPersistanceParametresApplicatif : public TObjetInterfacable, public IPersistanceParametresApplicatif {
  DECLARE_CLASS(TPersistanceParametresApplicatif, TObjetInterfacable)
  INTERFACES(TPersistanceParametresApplicatif, TObjetInterfacable, IPersistanceParametresApplicatif)

 public:
  // A path naming a file; a folder (ending with "/") gets the executable's name with ".xcfg"; no
  // path gives the executable's own path with ".xcfg". Level NDS_Societe.
  static Ref<IPersistanceParametresApplicatif> Creer(const String& AChemin, Ref<IRecuperateurConfiguration> ASource);
  // "config.xcfg" in the folder of that level.
  static Ref<IPersistanceParametresApplicatif> CreerDansDossier(const String& ADossier, TypeNiveauDossierSpecial ANiveau,
                                                                Ref<IRecuperateurConfiguration> ASource);
  // The executable's name with ".xcfg" in the application's folder; level NDS_Application.
  static Ref<IPersistanceParametresApplicatif> CreerPourExecutable(const String& ADossierApplication,
                                                                   Ref<IRecuperateurConfiguration> ASource);

  // Where the application's version comes from at each save (the application frame sets it);
  // without it, or when it answers none, the root's "VERSION" is left as it is.
  using TSourceVersion = std::function<std::optional<TypeVersion>()>;
  static void DefinirSourceVersion(TSourceVersion ASource);

  TPersistanceParametresApplicatif(const String& ANomFichier, TypeNiveauDossierSpecial ANiveau,
                                   Ref<IRecuperateurConfiguration> ASource);

  const String& NomFichier() const { return FNomFichier; }

  bool Sauvegarder() override;
  void Enregistrer() override;
  void Charger() override;
  DomNode GetRacine() override;
  bool ChercherSection(const String& ANomSection, DomNode& ASection, bool& ADepuisModele, Integer& AVersion) override;
  DomNode ObtenirSection(const String& ANomSection, Integer AVersion, bool AReinitialiser) override;
  TypeVersion GetVersionFichier() override;
  void Reinitialiser() override;
  TypeNiveauDossierSpecial GetNiveau() override { return FNiveau; }

  void AfterConstruction() override;

 protected:
  ~TPersistanceParametresApplicatif() override;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  static DomDocument DocumentVide();
  // Saves the document; the journalled reason of a failure, empty on success.
  String SauvegarderDocument();

  TypeNiveauDossierSpecial FNiveau;
  Ref<IRecuperateurConfiguration> FRecuperateur;
  DomDocument FDocument;
  DomDocument FDocumentModele;
  bool FModeleDemande = false;
  String FNomFichier;
  std::unique_ptr<TVerrouFichier> FVerrou;
};
