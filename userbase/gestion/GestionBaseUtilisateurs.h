#pragma once
// TGestionBaseUtilisateurs: the owner of the live user base (its object model and network
// database) and of the path of its file "SrvLicSV.profils" in the application data folder. It
// creates and frees the pair, loads the file at start-up (creating it when missing), saves it,
// replaces it by another file, exports the base into a stream and imports a stream by replacing or
// merging. Published as IGestionBaseUtilisateurs and IGestionNetBaseUtilisateurs.
//
// An unreadable file is never overwritten: it is renamed aside under a dated name (given in the
// message) before a new file is made; a file of a later version or of another product is left
// untouched (result 3). A merge runs in one base transaction, and a replacing import reads into a
// temporary pair first: a failing merge or import leaves the live base as it was. The whole base
// exported in a sliced work is exported a slice at a time, the base free to change between two
// slices: an export that finds it changed begins again in one go, so that what it
// gives is the base as it was at one moment.
// Main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "foundation/invocation/InvocateurMultiple.h"
#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/serialisation/Formatter.h"
#include "foundation/support/Stream.h"
#include "userbase/netbase/InstanciateurBasesUTI.h"
#include "userbase/notification/AccesBaseUtilisateurs.h"

struct IDossierSpecial;
class TExecutionEnTranches;

#define SOLVARA_EVENEMENT_BU(Nom, ...) \
  struct Nom##_Marque;                 \
  using Nom = TEvenement<const Nom##_Marque*, __VA_ARGS__>;

// Raised with a null first argument at the end of Instancier, and at the start of Liberer.
SOLVARA_EVENEMENT_BU(TEvenementCreationBaseUtilisateurs, TBaseXiUTI*, TNetBaseUTI*)
SOLVARA_EVENEMENT_BU(TEvenementLiberationBaseUtilisateurs, TBaseXiUTI*, TNetBaseUTI*)

// The results of Charger.
enum TypeResultatChargementBU : Integer {
  RCB_PasDeFichier = 0,
  RCB_Charge = 1,
  RCB_Recree = 2,
  RCB_Echec = 3,
  RCB_Cree = 4,
  RCB_CreationImpossible = 5,
  RCB_EnregistrementImpossible = 6,
};

// The base name and extension of the user-base file.
inline constexpr char16_t kNomFichierBaseUtilisateurs[] = u"SrvLicSV.profils";

struct IGestionBaseUtilisateurs : IInterface {
  DECLARE_IID(IGestionBaseUtilisateurs, "{56456DC1-F35D-45B6-9B82-E6DA9D29EDFE}")
  virtual TBaseXiUTI* BaseXiUTI() = 0;
};
DECLARE_OBTENIR(IGestionBaseUtilisateurs)

struct IGestionNetBaseUtilisateurs : IGestionBaseUtilisateurs {
  DECLARE_IID(IGestionNetBaseUtilisateurs, "{783C5CAB-2AAC-4BDD-9289-F35B5E566B7A}")
  virtual TNetBaseUTI* NetBaseUTI() = 0;
  virtual String GetNomFichier() = 0;
  virtual void SetNomFichier(const String& ANomFichier) = 0;
  virtual TGestionnaireInvocateursMultiples* GestionnaireInvocateurs() = 0;
  virtual void Instancier() = 0;
  virtual void Liberer() = 0;
  virtual void CreerBasesTemporaires(std::unique_ptr<TBaseXiUTI>& ABase, std::unique_ptr<TNetBaseUTI>& ANetBase) = 0;
  virtual Integer Charger(bool AEnregistrer) = 0;
  virtual void ExporterVersFlux(TStream* AFlux, bool ASansUtilisateurs) = 0;
  // The same, the base held as it is when the export begins: a sliced export writes the records
  // changed between two slices as they were then. AAuDebut runs as each try takes the base (so
  // that the caller holds back what it sends after that moment); true when the bytes are those
  // of the base at the last such moment and changes made since may not be in them, false when
  // they are those of the base as it is at the end.
  virtual bool ExporterTenuVersFlux(TStream* AFlux, bool ASansUtilisateurs, const std::function<void()>& AAuDebut) = 0;
  virtual void ImporterDepuisFlux(TStream* AFlux, bool ARemplacer) = 0;
  virtual bool RemplacerFichier(const String& ANomFichierSource) = 0;
  virtual bool Enregistrer() = 0;
  virtual void FusionnerDepuisFlux(IBinaryFormatter* AFormateur) = 0;
  virtual TStream* FluxFichier() = 0;
  // The size of the base's file as it stands, its journal not folded in (nothing is written); 0
  // without an open file.
  virtual Int64 TailleFichier() = 0;
};
DECLARE_OBTENIR(IGestionNetBaseUtilisateurs)

class TGestionnaireResultatVerrouillageFichierUTI;

// It also answers IAccesBaseUtilisateurs, what the client/server layer reaches of the live base
// (the tables, the mode byte; after a change received from the network the base is saved as after
// any change made outside a transaction).
class TGestionBaseUtilisateurs : public TObjetInterfacable, public IGestionNetBaseUtilisateurs, public IAccesBaseUtilisateurs {
  DECLARE_CLASS(TGestionBaseUtilisateurs, TObjetInterfacable)
  INTERFACES(TGestionBaseUtilisateurs, TObjetInterfacable, IGestionBaseUtilisateurs, IGestionNetBaseUtilisateurs,
             IAccesBaseUtilisateurs)

 public:
  // The path is set only when both the name and the special folders are given: the common
  // application data folder joined with the name. The manager of events is not owned.
  TGestionBaseUtilisateurs(Ref<IInstanciateurBasesUTI> AInstanciateur, const String& ANomFichier,
                           const Ref<IDossierSpecial>& ADossierSpecial, TGestionnaireInvocateursMultiples* AGestionnaireInvocateurs);
  ~TGestionBaseUtilisateurs() override;

  TBaseXiUTI* BaseXiUTI() override { return FBase.get(); }
  TNetBaseUTI* NetBaseUTI() override { return FNetBase.get(); }
  String GetNomFichier() override { return FNomFichier; }
  void SetNomFichier(const String& ANomFichier) override { FNomFichier = ANomFichier; }
  TGestionnaireInvocateursMultiples* GestionnaireInvocateurs() override { return FGestionnaireInvocateurs; }
  void Instancier() override;
  void Liberer() override;
  void CreerBasesTemporaires(std::unique_ptr<TBaseXiUTI>& ABase, std::unique_ptr<TNetBaseUTI>& ANetBase) override;
  Integer Charger(bool AEnregistrer) override;
  void ExporterVersFlux(TStream* AFlux, bool ASansUtilisateurs) override { ExporterEnTranches(AFlux, ASansUtilisateurs, nullptr); }
  bool ExporterTenuVersFlux(TStream* AFlux, bool ASansUtilisateurs, const std::function<void()>& AAuDebut) override {
    return ExporterEnTranches(AFlux, ASansUtilisateurs, &AAuDebut);
  }
  void ImporterDepuisFlux(TStream* AFlux, bool ARemplacer) override;
  bool RemplacerFichier(const String& ANomFichierSource) override;
  bool Enregistrer() override;
  // The save after a load: a journal left beside a current file by the last stop is kept as it is
  // (the file and its records hold the base, the next commits follow them, and its bound writes
  // the base whole when passed), else Enregistrer. A large base written whole would hold the
  // start for seconds for nothing.
  bool EnregistrerApresChargement();
  void FusionnerDepuisFlux(IBinaryFormatter* AFormateur) override;
  TStream* FluxFichier() override;
  Int64 TailleFichier() override;

  // IAccesBaseUtilisateurs (none of the tables without a live base).
  Byte ModeBase() override { return FBase ? FBase->Mode() : 0; }
  TXiUtilisateur* XiUtilisateur() override { return FBase ? FBase->XiUtilisateurs() : nullptr; }
  TXiGroupeUtilisateurs* XiGroupeUtilisateurs() override { return FBase ? FBase->XiGroupes() : nullptr; }
  TXiAffectationUtilisateur* XiAffectationUtilisateur() override { return FBase ? FBase->XiAffectations() : nullptr; }
  TXiServeurDonnees* XiServeurDonnees() override { return FBase ? FBase->XiServeursDonnees() : nullptr; }
  TXiServeurSecondaire* XiServeurSecondaire() override { return FBase ? FBase->XiServeursSecondaires() : nullptr; }
  TXiBrisquel* XiBrisquel() override { return FBase ? FBase->XiBrisquel() : nullptr; }
  bool NetXiPresent() override;
  void AvantModificationNetXi(TypeGenreModifBU, Cardinal) override {}
  void ApresModificationNetXi(TypeGenreModifBU, Cardinal) override {
    if (FNetBase) FNetBase->EnregistrementImmediat();
  }

  // Opening a file: 0 opened, 1 locked (the lock message), 2 unreadable, 3 refused as it stands
  // (a later version or another product: never to be replaced).
  Integer OuvrirFichier(const String& ANomFichier, const TModeOuvertureFichierDynArray& AModes, String& AMessage);
  // A new empty file at the path; false with the message.
  bool CreerFichier(String& AMessage);

 private:
  // The unreadable file renamed aside under a dated name; false with the message when it cannot be.
  bool MettreDeCote(String& ANouveauNom, String& AMessage);
  // The export itself, once.
  void Exporter(TStream* AFlux, bool ASansUtilisateurs);
  // The tries of an export a slice at a time (held when AAuDebut is given); whether it was held.
  bool ExporterEnTranches(TStream* AFlux, bool ASansUtilisateurs, const std::function<void()>* AAuDebut);

  // A sliced export (ExecutionEnTranches.h) that found the base changed is made again, sliced once
  // more (a change made by hand during an export holds the loop no longer than a slice), then, at
  // the last try, in one go: a base that changes again and again (an import) costs one whole
  // export and the slices made before, never more. A held export is made again only for what it
  // cannot hold (the header, the file written again, a table in a transaction).
  static constexpr int kEssaisExportEnTranches = 3;
  // The sliced works exporting the base now (waiting between two slices, or running).
  std::vector<TExecutionEnTranches*> FExportsEnTranches;

  Ref<IInstanciateurBasesUTI> FInstanciateur;
  String FNomFichier;
  std::unique_ptr<TBaseXiUTI> FBase;
  std::unique_ptr<TNetBaseUTI> FNetBase;
  TGestionnaireInvocateursMultiples* FGestionnaireInvocateurs;
  std::unique_ptr<TGestionnaireResultatVerrouillageFichierUTI> FVerrouillage;
};
