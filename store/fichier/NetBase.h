#pragma once
// TNetBase: the network database, the persistent side of one set of tables. It owns its file
// object, the named data stored in the file, the versions of the base, its identifier and the
// state word that holds both its construction options and the phases of its long operations
// (phase n is bit n). Opening tries the open modes in order; reading refuses a file written by a
// later version before any data is read; commits append their commands to the file.
#include <map>
#include <memory>
#include <vector>

#include "store/fichier/EvenementsNetBase.h"
#include "store/fichier/FichierNetBase.h"
#include "store/fichier/Verification.h"
#include "store/interfaces/ListeProxiesServicesInvocables.h"
#include "store/modele/BaseXi.h"
#include "store/modele/DictionnaireConvertisseurs.h"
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
constexpr Cardinal kEtatSansArticlesInitiaux = 0x80;  // also: no verification object after a read
constexpr Cardinal kEtatClone = 0x200;
constexpr Cardinal kEtatOuvrirOuCreer = 0x400;
constexpr Cardinal kEtatIdentifiantMasque = 0x2000;
constexpr Cardinal kEtatSansNotificationControle = 0x40000;
constexpr Cardinal kEtatGarderTablesAbsentes = 0x200000;
constexpr Cardinal kEtatSansEtapeApresLecture = 0x800000;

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
  // AValeurConstruction: the creator's value, reported through IInfosNetBase.
  explicit TNetBase(Cardinal AEtat = 0, TListeNetFormatterClass* AFormateurs = ListeFormateursNetBase(),
                    Integer AValeurConstruction = 0);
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

  // --- around the base (see EvenementsNetBase.h); none of them owned
  // The object model the base stores (not owned); none by default. The transactional base
  // becomes its transaction provider.
  virtual void SetBaseXi(TBaseXi* AModele) {
    FModele = AModele;
    AppliquerListeProxies();
  }
  TBaseXi* GetBaseXi() const { return FModele; }
  // The base's own events.
  IInvocateurMultiple<TEvenementNetBase>* Evenements() const { return FEvenements.get(); }
  // The open/close notifications of the object model (none by default).
  void SetNotificationsOuverture(const Ref<IInvocateurMultiple<TNotifOpenCloseBaseXi>>& AGestionnaire) {
    FNotificationsOuverture = AGestionnaire;
  }
  void SetRecuperationBackup(IRecuperationBackup* ARecuperation) { FRecuperation = ARecuperation; }
  void SetObservateurLecture(IObservateurLecture* AObservateur) { FObservateur = AObservateur; }
  void SetCibleNotification(ICibleNotificationBase* ACible) { FCibleNotification = ACible; }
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
  // The verification object: the previous one is withdrawn from the registry of checkable
  // objects, the new one registered; none withdraws it.
  void SetVerifiable(const Ref<IVerifiable>& AVerifiable);
  IVerifiable* GetVerifiable() const { return FVerifiable.get(); }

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
  // The converters of an older base, from the version check of a read to its end; none otherwise.
  TDictionnaireConvertisseurs* GetConvertisseurs() const { return FConvertisseurs.get(); }
  bool ConvertisseursActifs() const { return FConvertisseurs != nullptr; }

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
  // Tries each mode in order (the default modes when none); true when one succeeded. A mode that
  // opens for writing asks the backup recovery (the one given, else the base's), which may stop
  // the open with EExceptionAbandonPourRecuperationBackup.
  virtual bool OuvrirFichier(const TModeOuvertureFichierDynArray& AModes, IEcouteurOuverture* AEcouteur,
                             IRecuperationBackup* ARecuperation = nullptr);
  // A new base: the creator fills the object model, which gets a new identifier and its initial
  // articles; the file is created (folders included), saved (EnregistrerBase with the user key
  // and the write kind), read back with the user parameters of that key, and saved again.
  void CreerBase(const String& ANomFichier, TModeOuvertureFichierDynArray AModes = {}, ICreateurBase* ACreateur = nullptr,
                 IProgressionNetBase* AProgression = nullptr, const TypeCleUtilisateur* ACle = nullptr,
                 Integer AGenreEcriture = 0);
  // Reads the base from its file; raises EExceptionNet (refused before reading),
  // EExceptionAbandonLecture (read abandoned) and leaves the base closed on failure.
  void LireBaseDepuisFichiers(const String& ANomFichier, TModeOuvertureFichierDynArray AModes = {},
                              IEcouteurOuverture* AEcouteur = nullptr, IProgressionNetBase* AProgression = nullptr,
                              const TypeCleUtilisateur* ACle = nullptr, IRecuperationBackup* ARecuperation = nullptr);
  // Reads a whole base sent as one stream (int32 count then the bytes of a base file) by
  // EcrireDansFormateur: the new content replaces the old (unless phase 12 is set, a read of new
  // content: tables absent from the stream get their initial content, the after-read step runs);
  // with AParametres, the user parameters are read from it. Raises EExceptionAbandonLecture.
  Ref<IErreur> LireBaseDepuisStream(IBinaryFormatter* ASource, IBinaryFormatter* AParametres = nullptr,
                                    IProgressionNetBase* AProgression = nullptr);
  // Writes the whole base into the target (one stream) or, with none, into its file; raises
  // evt_ReussiteEcritureBase or evt_EchecEcritureBase.
  void EcrireBase(IBinaryFormatter* ACible = nullptr, IProgressionNetBase* AProgression = nullptr);
  // evt_DebutEnregistrer, the write, the user parameters (kind 2, or 1 when the base keeps them),
  // evt_FinEnregistrer.
  void EnregistrerBase(const TypeCleUtilisateur& ACle, Integer AGenreEcriture = 0, IProgressionNetBase* AProgression = nullptr);
  // The file as one stream into the target; with the check, the file is reopened when needed.
  void EcrireDansFormateur(IBinaryFormatter* ACible, bool AVerifier);
  // Writes a copy of the base under another name; false with the reason in AResultat.
  bool CopierBaseSous(const String& ANomFichier, bool ASupprimerAvant, Ref<IErreur>& AResultat);
  // A new base of the same class over the same object model, for writing a copy (state 0x200).
  std::unique_ptr<TNetBase> CloneVide();
  // Appends the commands recorded since the last commit to the file; they are on disk when it
  // returns (EExceptionEcritureFichier otherwise).
  void ValiderCommandes();
  bool DemanderFlush();
  // Flushes the file when it was written since; a physical failure closes the base and raises
  // EExceptionArretServeurNecessaire.
  void Flush();
  // Notifies the closing, empties the base and every table of the object model.
  void FermerBase();
  // The current article of every table that has a cursor, saved on its stack, then restored (the
  // restore with the process-wide restore counter raised).
  void SauverCourants();
  void RestaurerCourants();
  // The object model's content reset (and the content-reset step outside the new-content mode).
  virtual void ReinitialiserContenu();
  void ViderBase();

  // --- user parameters, beside the base file
  // "<folder of the base>/<base name without extension, trimmed>".
  String DossierParametresUtilisateur();
  // ".../UTILISATEURS/KK_NNNNNNNN_QQ.util" (".imp" for the import settings); an older name
  // without the qualifier is renamed to it first.
  virtual String NomFichierParametresUtilisateur(const TypeCleUtilisateur& ACle);
  virtual String NomFichierImport(const TypeCleUtilisateur& ACle);
  Ref<IErreur> ChargerParametresUtilisateur(const TypeCleUtilisateur& ACle, IProgressionNetBase* AProgression = nullptr);
  Ref<IErreur> EnregistrerParametresUtilisateur(const TypeCleUtilisateur& ACle, IProgressionNetBase* AProgression = nullptr);
  void FermerAvecParametresUtilisateur(bool AEnregistrer, const TypeCleUtilisateur& ACle,
                                       IProgressionNetBase* AProgression = nullptr);
  // Deletes the base file and, when that worked, every file of the user-parameter folder.
  bool SupprimerFichiersMemeNom();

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
  Integer GetValeurConstruction() override { return FValeurConstruction; }
  bool GetModeLectureNouveauContenu() override;
  bool GetFlag0() override { return (FFlags & 1) != 0; }
  bool GetFlag1() override { return (FFlags & 2) != 0; }
  void SetFlag0(bool AValeur) override { FFlags = AValeur ? FFlags | 1 : FFlags & ~1u; }
  void SetFlag1(bool AValeur) override { FFlags = AValeur ? FFlags | 2 : FFlags & ~2u; }

  // --- IReceveurCommandes
  // Not while reading: what a read builds (the built-in articles of a table absent from the file)
  // is built again by the next read, never replayed on top of it.
  void AjouterCommande(TypeCommandeSerialisee ACommande) override {
    if (!(FEtat & (1u << kPhaseLecture))) FCommandes.push_back(std::move(ACommande));
  }

  // --- IControleBase: both off at creation; the owner of the base switches them
  bool GetEnregistrementCommandes() override { return FEnregistrementCommandes; }
  void SetEnregistrementCommandes(bool AValeur) override { FEnregistrementCommandes = AValeur; }
  bool GetBaseActive() override { return FBaseActive; }
  // Switching it on notifies the notification target.
  void SetBaseActive(bool AActive) override;

 protected:
  // An anomaly of the base in the event journals when they are published (category "Base", heading
  // "Anomalie"); a journal that cannot write changes nothing.
  static void JournaliserAnomalieBase(const String& ATitre, const String& ATexte);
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
  // The same when the content version is at least the table's version of introduction; a table
  // newer than the content is not stored: it only gets Idents, and none is returned.
  TNetXiTrans* CreerNetXiTrans(const String& ANom, TXiClientServeur_* ATable, const TypeVersion& AIntroduction);
  // A new empty base of the same kind over the same object model (CloneVide); the TNetBase
  // itself here.
  virtual TNetBase* CreerBaseVide(Cardinal AEtat);

  // Steps of the long operations that subclasses fill in; nothing, or no error, here.
  virtual Ref<IErreur> AvantLectureBase() { return nullptr; }
  virtual Ref<IErreur> ApresLectureBase() { return nullptr; }
  virtual void ApresChargementBase() {}
  virtual Ref<IErreur> TraiterEtape(TypeEvenementNetBase AEvenement) { return nullptr; }
  virtual bool AutoriserLecture() { return true; }
  virtual bool ApresConversion(const TypeVersion& AVersionLue) { return true; }
  virtual void ApresEchecLecture() {}
  virtual void AvantEcritureBase() {}
  // After each write of the base (unless the state word has 0x40000), the control object is told;
  // nothing here.
  virtual void NotifierControleApresEcriture() {}
  // The customisation's steps: content reset, after-read step (new-content reads), corrective
  // patches (AAncienne: an older base, or conversion forced), post-read check, before emptying.
  virtual void EtapeReinitialisationContenu() {}
  virtual void EtapeApresLecture() {}
  virtual Ref<IErreur> PatchsCorrectifs(bool AAncienne) { return nullptr; }
  virtual Ref<IErreur> ControleApresLecture() { return nullptr; }
  virtual void EtapeAvantVidage() {}
  // The verification object installed after a read (none here).
  virtual Ref<IVerifiable> CreerVerifiable() { return nullptr; }
  // User parameters: whether the base keeps them beside its file (false here), the defaults,
  // and their content (nothing here).
  virtual bool GereParametresUtilisateurs() { return false; }
  virtual bool ParametresUtilisateurParDefautSansFichier() { return true; }
  virtual Ref<IErreur> ParametresUtilisateurParDefaut() { return nullptr; }
  virtual Ref<IErreur> LireParametresUtilisateur(IFormatter* AFormateur) { return nullptr; }
  virtual Ref<IErreur> EcrireParametresUtilisateur(IFormatter* AFormateur) { return nullptr; }
  virtual Ref<IErreur> ApresParametresUtilisateur() { return nullptr; }

  void Lever(TypeEvenementNetBase AEvenement);
  void NotifierOuverture(TypeOperationOuverture AOperation);

 private:
  friend class TFichierNetBase;
  Ref<IErreur> LireBase(IProgressionNetBase* AProgression);
  void EcrireContenu(IBinaryFormatter* ACible, IProgressionNetBase* AProgression);
  void InitialiserNouvelleBase(ICreateurBase* ACreateur);
  void CreerArticlesInitiauxAbsents(const std::vector<String>& ALus, bool AOption, Ref<IErreur>& AResultat);
  // The reader's name translation during a read (none outside).
  void SetTraducteurNoms(TNetFormatter* ATraducteur) { FTraducteur = ATraducteur; }
  String NomFichierUtilisateur(const TypeCleUtilisateur& ACle, const char16_t* AExtension);
  void Observer(IResultat* AResultat);
  void AppliquerListeProxies();
  // The check that ends a read, its errors under "Erreur lecture base".
  void VerifierApresLecture(Ref<IErreur>& AResultat);

  Cardinal FEtat;
  Integer FValeurConstruction;
  bool FEnregistrementCommandes = false;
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
  bool FBaseActive = false;
  std::unique_ptr<TDictionnaireConvertisseurs> FConvertisseurs;
  TNetFormatter* FTraducteur = nullptr;
  IEcouteurOuverture* FEcouteur = nullptr;
  IGestionnaireConversion* FConversion = nullptr;
  IRecuperationBackup* FRecuperation = nullptr;
  IObservateurLecture* FObservateur = nullptr;
  ICibleNotificationBase* FCibleNotification = nullptr;
  TBaseXi* FModele = nullptr;
  Ref<IInvocateurMultiple<TEvenementNetBase>> FEvenements;
  Ref<IInvocateurMultiple<TNotifOpenCloseBaseXi>> FNotificationsOuverture;
  Ref<IVerifiable> FVerifiable;
  // The Ident-only delegates of the tables not stored, with their table.
  std::vector<std::pair<TXiClientServeur_*, Ref<IPersistanceXi>>> FDeleguesIdents;
  Ref<IListeProxiesServicesInvocables> FProxiesLocaux;
  Ref<IListeProxiesServicesInvocables> FProxiesAlternatifs;
  Integer FForcageProxiesLocaux = 0;
  std::map<String, TCustomNetDonnee*> FDonnees;
  std::vector<TNetXi*> FNetXis;
  std::vector<TypeCommandeSerialisee> FCommandes;
};
