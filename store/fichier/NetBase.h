#pragma once
// TNetBase: the network database, the persistent side of one set of tables. It owns its file
// object, the named data stored in the file, the versions of the base, its identifier and the
// state word that holds both its construction options and the phases of its long operations
// (phase n is bit n). Opening tries the open modes in order; reading refuses a file written by a
// later version before any data is read; commits append their commands to the file.
#include <map>
#include <memory>
#include <vector>

#include "comm/interfaces/ListeProxiesServicesInvocables.h"
#include "store/fichier/FichierNetBase.h"
#include "store/modele/BaseXi.h"
#include "store/netbase/InfosNetBase.h"
#include "store/netbase/NetXi.h"

// Phases and options of the state word.
enum : Cardinal {
  kPhaseLecture = 0,            // reading the content
  kPhaseEcriture = 1,           // writing
  kPhaseCreation = 2,           // creating a base: each mode opens or creates the file
  kPhaseConversionForcee = 3,   // construction option: read as an older base
  kPhaseEnvoiPartiel = 8,       // partial sending of the file object on
  kPhaseLectureFlux = 11,       // reading from a stream
  kPhaseLectureComplete = 12,   // cancels the new-content reading mode
  kPhaseEcritureFichier = 14,   // writing the base file itself
  kPhaseChargee = 15,           // loaded
  kPhaseRejeuCommandes = 16,    // the commands of the file are replayed
};
constexpr Cardinal kEtatOuvrirOuCreer = 0x400;
constexpr Cardinal kEtatIdentifiantMasque = 0x2000;

// Told the mode chosen when the file opens, and each mode that failed with the next one to try
// (0 after the last).
class IEcouteurOuverture {
 public:
  virtual void ModeChoisi(TypeModeOuvertureFichier AMode) = 0;
  virtual void ModeEchoue(TypeModeOuvertureFichier AMode, TypeModeOuvertureFichier ASuivant) = 0;

 protected:
  ~IEcouteurOuverture() = default;
};

// Asked to convert a base whose commands an older version recorded; true when it did.
class IGestionnaireConversion {
 public:
  virtual bool Convertir(const String& ANomFichier, Byte AProduit, const TypeVersion& AVersionLue) = 0;

 protected:
  ~IGestionnaireConversion() = default;
};

// The formatter classes of the bases of this program (TNetDatabaseFormatter writes and reads).
TListeNetFormatterClass* ListeFormateursNetBase();

class TNetBase : public TObjetInterfacable,
                 public IBaseFichierNet,
                 public IInfosNetBase,
                 public IContexteSerialisation,
                 public IResolutionNetDonnee,
                 public IReceveurCommandes,
                 public IControleBase {
  DECLARE_CLASS(TNetBase, TObjetInterfacable)
  INTERFACES(TNetBase, TObjetInterfacable, IBaseFichierNet, IInfosNetBase, IContexteSerialisation, IResolutionNetDonnee,
             IControleBase)

 public:
  // AEtat: the construction options of the state word. The file object comes from
  // CreerFichierNetBase once the object is constructed.
  explicit TNetBase(Cardinal AEtat = 0, TListeNetFormatterClass* AFormateurs = ListeFormateursNetBase());
  ~TNetBase() override;
  void AfterConstruction() override;

  TFichierNetBase* GetFichierNetBase() const { return FFichier.get(); }
  TListeNetFormatterClass* Formateurs() const { return FFormateurs; }
  const String& GetIdentifiant() const { return FIdentifiant; }
  const String& GetNomBase() const { return FNomBase; }
  TypeModeOuvertureFichier GetModeOuverture() const { return FMode; }
  void SetEcouteurOuverture(IEcouteurOuverture* AEcouteur) { FEcouteur = AEcouteur; }
  void SetGestionnaireConversion(IGestionnaireConversion* AGestionnaire) { FConversion = AGestionnaire; }
  bool EstChargee() const { return (FEtat & (1u << kPhaseChargee)) != 0; }

  // --- the object model (not owned): the table data created afterwards belong to it
  virtual void SetBaseXi(TBaseXi* AModele) {
    FModele = AModele;
    AppliquerListeProxies();
  }
  TBaseXi* GetBaseXi() const { return FModele; }
  // The proxy lists of the object model: the local one, and an alternative that is used instead
  // when set. The model gets the local list while it is forced (ForcerListeProxiesLocale nests),
  // else the list in use; not for a copy's clone (state 0x200).
  void SetListeProxies(const Ref<IListeProxiesServicesInvocables>& AListe);
  void SetListeProxiesAlternative(const Ref<IListeProxiesServicesInvocables>& AListe);
  void ForcerListeProxiesLocale(bool AForcer);
  Ref<IListeProxiesServicesInvocables> GetListeProxiesEnCours() const {
    return FProxiesAlternatifs ? FProxiesAlternatifs : FProxiesLocaux;
  }
  const Ref<IListeProxiesServicesInvocables>& GetListeProxiesLocale() const { return FProxiesLocaux; }

  // --- data
  // Stores the datum (owned) under its name, a later one of the same name replacing it, and
  // registers it with the file object.
  void AjouterNetDonnee(TCustomNetDonnee* ADonnee);
  // Frees every datum (the tables keep their content).
  void OublierNetDonnees();
  const std::vector<TNetXi*>& NetXis() const { return FNetXis; }

  // --- versions
  TypeVersion GetVersion() const { return FVersionContenu; }
  TypeVersion GetVersionEcrite() const { return FVersionEcrite; }
  void SetVersionApplication(const TypeVersion& AVersion) { FVersionApplication = AVersion; }
  // Keeps the version; a new identifier when the base moves to a later minor version; the data
  // are made again for a version that differs beyond its fourth number.
  void SetVersion(const TypeVersion& AVersion, bool ALue);
  void NouvelIdentifiant();
  bool ConvertisseursActifs() const { return FConvertisseurs; }

  // --- phases
  void DebuterPhase(Cardinal APhase);
  void FinirPhase(Cardinal APhase);
  Cardinal GetOptions() const { return FEtat; }

  // --- long operations
  // The name through the file object (which takes its extension); false when it refuses it.
  bool SetNomBase(const String& ANom);
  // 1 accepts, 0 leaves the answer to the detection code, -1 refuses (AMessage).
  virtual Integer VerifierVersionLisible(Integer ACode, TNetFormatterClass AClasse, const TypeVersion& AVersion,
                                         Byte AProduit, String& AMessage);
  // Tries each mode in order (the default modes when none); true when one succeeded.
  virtual bool OuvrirFichier(const TModeOuvertureFichierDynArray& AModes, IEcouteurOuverture* AEcouteur);
  // Creates the file (folders included) and writes the new base into it.
  void CreerBase(const String& ANomFichier, TModeOuvertureFichierDynArray AModes = {});
  // Reads the base from its file; raises EExceptionNet (refused before reading),
  // EExceptionAbandonLecture (read abandoned) and leaves the base closed on failure.
  void LireBaseDepuisFichiers(const String& ANomFichier, TModeOuvertureFichierDynArray AModes = {},
                              IEcouteurOuverture* AEcouteur = nullptr);
  // Writes the whole base into the target (one stream) or, with none, into its file.
  void EcrireBase(IBinaryFormatter* ACible = nullptr);
  // Appends the commands recorded since the last commit to the file; they are on disk when it
  // returns (EExceptionEcritureFichier otherwise).
  void ValiderCommandes();
  bool DemanderFlush();
  // Flushes the file when it was written since; a physical failure closes the base and raises
  // EExceptionArretServeurNecessaire.
  void Flush();
  void FermerBase();

  // --- IBaseFichierNet
  String GetNomFichier() override;
  TypeVersion GetVersionApplication() override;
  String GetIdentifiantBase() override;
  Cardinal GetFlags() override { return FFlags; }
  Integer NombreNetDonnees() override;
  TObjetSerialisable* GetNetDonnee(Integer AIndice) override;
  String NomNetDonnee(Integer AIndice) override;
  TObjetSerialisable* GetNetDonneeParNom(const String& ANom) override;
  void EnteteLue(const TypeEnteteNetBase& AEntete, Byte AProduit, const TypeVersion& AVersion) override;
  void EcrireParametres(IFormatter*) override {}
  void LireParametres(IFormatter*) override {}

  // --- IInfosNetBase
  Byte GetProduitLu() override { return FProduitLu; }
  TypeVersion GetVersionLue() override { return FVersionLue; }
  TypeVersion GetVersionContenu() override { return FVersionContenu; }
  Cardinal GetEtat() override { return FEtat; }
  Integer GetValeurConstruction() override { return 0; }
  bool GetModeLectureNouveauContenu() override;
  bool GetFlag0() override { return (FFlags & 1) != 0; }
  bool GetFlag1() override { return (FFlags & 2) != 0; }
  void SetFlag0(bool AValeur) override { FFlags = AValeur ? FFlags | 1 : FFlags & ~1u; }
  void SetFlag1(bool AValeur) override { FFlags = AValeur ? FFlags | 2 : FFlags & ~2u; }

  // --- IReceveurCommandes
  void AjouterCommande(TypeCommandeSerialisee ACommande) override { FCommandes.push_back(std::move(ACommande)); }

  // --- IControleBase: both off at creation; the owner of the base switches them
  bool GetEnregistrementCommandes() override { return FEnregistrementCommandes; }
  void SetEnregistrementCommandes(bool AValeur) override { FEnregistrementCommandes = AValeur; }
  bool GetBaseActive() override { return FBaseActive; }
  void SetBaseActive(bool AValeur) override { FBaseActive = AValeur; }

 protected:
  // The file object (the user base gives a TNetFichierParametresUtilisateurs).
  virtual std::unique_ptr<TFichierNetBase> CreerFichierNetBase();
  // Creates the data of the content version; nothing here.
  virtual void CreerNetDonnees() {}
  virtual TModeOuvertureFichierDynArray ModesParDefaut();
  // Told each phase that begins and ends (after the state word changed for an end, before for a
  // beginning); nothing here.
  virtual void AnnoncerPhase(Cardinal APhase, bool ADebut) {}
  // A table datum of the base, recording its changes for the next commit.
  TNetXiTrans* CreerNetXiTrans(const String& ANom, TXiClientServeur_* ATable);

 private:
  void LireBase();

  void AppliquerListeProxies();

  Cardinal FEtat;
  TBaseXi* FModele = nullptr;
  Ref<IListeProxiesServicesInvocables> FProxiesLocaux;
  Ref<IListeProxiesServicesInvocables> FProxiesAlternatifs;
  Integer FForcageProxiesLocaux = 0;
  bool FEnregistrementCommandes = false;
  bool FBaseActive = false;
  TListeNetFormatterClass* FFormateurs;
  std::unique_ptr<TFichierNetBase> FFichier;
  String FIdentifiant;
  Cardinal FFlags = 0;
  TypeVersion FVersionApplication;
  TypeVersion FVersionContenu;
  TypeVersion FVersionLue;
  TypeVersion FVersionEcrite;
  Byte FProduitLu = 0;
  Byte FProduitClasse = 0;
  String FNomBase;
  TypeModeOuvertureFichier FMode = GOF_Aucun;
  bool FDemandeFlush = false;
  bool FConvertisseurs = false;
  IEcouteurOuverture* FEcouteur = nullptr;
  IGestionnaireConversion* FConversion = nullptr;
  std::map<String, TCustomNetDonnee*> FDonnees;
  std::vector<TNetXi*> FNetXis;
  std::vector<TypeCommandeSerialisee> FCommandes;
};
