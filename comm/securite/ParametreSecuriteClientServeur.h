#pragma once
// TParametreSecuriteClientServeur: the client/server security settings of the controller, kept
// in one settings text ("version 1.0;NiveauSecurite:3;BOOLEAN:GererParInterdiction:1;..."),
// persisted in the settings file (section "PARAMETRESSECURITECLIENTSERVEUR"), applied to the
// blacklist and the presence-request limit (neither owned), and a daily HTML connection log
// written at each tick of its timer. A settings text is checked whole before anything changes:
// a text that fails is refused with EConvertError and the stored text, ranges and level stay.
// Counted object (Creer + Ref). Main thread only.
#include <memory>

#include "comm/interfaces/FournisseurLogStatistiques.h"
#include "comm/securite/BlackListageClientServeur.h"
#include "comm/securite/LimitationDemandeDePresence.h"
#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/parametres/PersistanceParametresApplicatif.h"

class TTimer;

// The setters save the settings file before anything changes: one that cannot be saved raises
// (EWriteError) and the values stay those of the file.
struct IAdminParametresSecuriteClientServeur : IInterface {
  DECLARE_IID(IAdminParametresSecuriteClientServeur, "{099109C2-DB67-4269-B8E5-31B2164AEE5B}")
  virtual String GetParametres() = 0;
  virtual String GetInfosSurveillance() = 0;
  virtual void SetParametres(const String& ATexte) = 0;
  virtual bool GetModePasDeBlacklistage() = 0;
  virtual void SetModePasDeBlacklistage(bool AValeur) = 0;
  virtual bool GetModeBlacklistageMachine() = 0;
  virtual void SetModeBlacklistageMachine(bool AValeur) = 0;
  virtual Integer GetNiveauSecurite() = 0;
  virtual void SetNiveauSecurite(Integer ANiveau) = 0;
};

DECLARE_OBTENIR(IAdminParametresSecuriteClientServeur)

class TParametreSecuriteClientServeur : public TObjetInterfacable,
                                        public IAdminParametresSecuriteClientServeur,
                                        public IFournisseurLogStatistiques {
  DECLARE_CLASS(TParametreSecuriteClientServeur, TObjetInterfacable)
  INTERFACES(TParametreSecuriteClientServeur, TObjetInterfacable, IAdminParametresSecuriteClientServeur,
             IFournisseurLogStatistiques)

 public:
  static constexpr const char16_t* kNomSection = u"PARAMETRESSECURITECLIENTSERVEUR";

  // ASettings may be none (nothing persisted). AConnexionLegere: "Connexion" costs 1 point.
  TParametreSecuriteClientServeur(Ref<IPersistanceParametresApplicatif> AParametres, bool AConnexionLegere,
                                  THorloge AHorloge = HorlogeSysteme());

  // The blacklist and the limiter receive the values of the current level at once (level 3 until
  // a settings text is read).
  void AttacherBlacklist(TClassBlackListageClientServeur* ABlacklist);
  void AttacherLimitation(TClassLimitationDemandeDePresence* ALimitation);
  // Reads the section and applies the text stored there; a stored text that fails its check is
  // left aside and the current settings stay (nothing is raised). Without a section (a fresh
  // install) the current settings apply all the same, and the section holding them goes into the
  // settings document, written with its next save.
  void LireParametres();
  // Where the connection log goes: <application folder>/<journals>/<logs>/yyyy-mm-dd.log.
  void DefinirDossiers(const String& ADossierApplication, const String& ADossierJournaux, const String& ADossierLog);

  // IAdminParametresSecuriteClientServeur
  String GetParametres() override { return FTexte; }
  String GetInfosSurveillance() override;
  void SetParametres(const String& ATexte) override;
  bool GetModePasDeBlacklistage() override { return FModePasDeBlacklistage; }
  void SetModePasDeBlacklistage(bool AValeur) override;
  bool GetModeBlacklistageMachine() override { return FModeMachine; }
  void SetModeBlacklistageMachine(bool AValeur) override;
  Integer GetNiveauSecurite() override { return FNiveau; }
  // Stored, applied only by the next settings text or mode change.
  void SetNiveauSecurite(Integer ANiveau) override { FNiveau = ANiveau; }

  // IFournisseurLogStatistiques: the previous day's connection log, "ConnexionsTCP".
  String FichierVeille() override;
  String NomStatistiques() override { return u"ConnexionsTCP"; }

  bool GetGererParInterdiction() const { return FGererParInterdiction; }
  bool GetFiltrageDesApplications() const { return FFiltrageDesApplications; }
  bool TimerLogActif() const { return FTimerLogActif; }
  Integer IntervalleTimerLog() const { return FIntervalleTimerLog; }
  // The log file of that day.
  String CheminLog(TDateTime ADate) const;
  // One tick of the timer: appends a block to the day's log. Never raises.
  void EcrireLogConnexions();

  // Checks a settings text without applying it; raises EConvertError naming what is wrong.
  static void VerifierTexteParametres(const String& ATexte);
  // The kind of a name ("ParametreSecuriteClientServeur_AdresseClient"...); 0 for any other text.
  static TypeParametreSecuriteClientServeur GenreDeNom(const String& ANom);
  // The name of a kind as the text writes it; that of the error kind outside 0 .. 9.
  static String NomDeGenre(Cardinal AGenre);

 protected:
  ~TParametreSecuriteClientServeur() override;

 private:
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

  String TexteInitial() const;
  void Appliquer(const String& ATexte);
  void AppliquerNiveau();
  void AppliquerLimitesPresence();
  void ArmerTimer();
  // Writes these values into the section and saves the file: raises when it cannot be saved
  // (the values in memory then stay those of the file).
  void SauverSection(const String& ATexte, bool APasDeBlacklistage, bool AMachine);
  void RemplirSection(const String& ATexte, bool APasDeBlacklistage, bool AModeMachine);

  Ref<IPersistanceParametresApplicatif> FParametres;
  TClassBlackListageClientServeur* FBlacklist = nullptr;
  TClassLimitationDemandeDePresence* FLimitation = nullptr;
  String FTexte;
  String FDossierApplication;
  String FDossierJournaux = u"Journaux";
  String FDossierLog = u"connexions_controleur";
  bool FConnexionLegere;
  bool FModePasDeBlacklistage = false;
  bool FModeMachine = false;
  std::unique_ptr<TTimer> FTimer;
  bool FTimerLogActif = false;
  Integer FIntervalleTimerLog = 1800000;
  bool FGererParInterdiction = true;
  bool FFiltrageDesApplications = false;
  Integer FNiveau = 3;
  Integer FLimiteMachine = 0;  // the level's machine limit, before the mode multipliers
  THorloge FHorloge;
};
