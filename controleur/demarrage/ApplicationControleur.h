#pragma once
// The upper levels of the class chain, down to the controller: the database level (errors of the
// checkable objects), the common level (checks, interlocutor registry, commit mode, single
// instance), the graphical level (message stack, assertion handler, data-folder rights), the SV
// level (journals and their categories) and the controller, which creates, publishes, starts and
// at the end withdraws every component in a fixed order. Without windows (no display, or the
// service switch) the steps that make windows are skipped. Main thread.
#include <array>
#include <functional>
#include <memory>

#include "controleur/demarrage/ApplicationKelvane.h"
#include "controleur/demarrage/InstanceUnique.h"
#include "foundation/serialisation/Resultat.h"
#include "internet/majclient/DemarrageClientSvcMaj.h"

class TDeclencheurErreurEssai;
class TServeurControleur;

// What start-up asks of the user-base manager (created through TComposantsControleur under
// "TGestionBaseUtilisateurs" and published under IGestionBaseUtilisateurs and
// IGestionNetBaseUtilisateurs).
struct IDemarrageBaseUtilisateurs : IInterface {
  DECLARE_IID(IDemarrageBaseUtilisateurs, "{6F0E2C54-93B1-4D7A-8C25-1E4A7B9D03F6}")
  // Creates the in-memory base.
  virtual void Preparer() = 0;
  // 0 no file name, 1 loaded, 2 loaded after a repair that deleted the administrative users,
  // 3 opening failed, 4 created, 5 other failure, 6 loaded but the step after failed.
  virtual Byte Ouvrir(bool ACreer) = 0;
  virtual void Liberer() = 0;
};

// What start-up asks of the HTTP console (created through TComposantsControleur under
// "TAdministrationHttpControleurSV", kept by the controller and not published).
struct IDemarrageConsoleHttp : IInterface {
  DECLARE_IID(IDemarrageConsoleHttp, "{CBDDE152-A3E1-40C7-97C4-C519C325FBCA}")
  // Listens only when the web-administration settings say so; APortDefaut unless the command
  // line or the settings give another port.
  virtual void Start(bool ARpcLitteral, const String& APortDefaut) = 0;
  virtual void Stop() = 0;
};

// The program's hints (created through TComposantsControleur under "THintManager" when a display
// is there, kept by the application and not published): the hint manager of the application,
// whose hints stay until the mouse moves, and the manager that chooses their windows.
struct IBullesAide : IInterface {
  DECLARE_IID(IBullesAide, "{3C9A5E17-84D2-4B6F-A0E3-5D71C28B94FA}")
  // The balloon by default, the rounded white hint for the lists; the manager becomes the
  // handler of the application's hints.
  virtual void Configurer() = 0;
};

class TApplicationDBKelvane : public TApplicationKelvaneVcl {
  DECLARE_CLASS(TApplicationDBKelvane, TApplicationKelvaneVcl)

 public:
  // Subscribes to the errors of the checkable objects, until destruction.
  TApplicationDBKelvane(Ref<IInformationApplication> AInformationApplication, Ref<IContexteExecution> AContexte);
  ~TApplicationDBKelvane() override;
  virtual void SurErreurService(Ref<IResultat> AResultat);

 private:
  void RelayerErreurService(IResultat* AResultat) { SurErreurService(Ref<IResultat>(AResultat)); }
};

class TApplicationCommuneKelvane : public TApplicationDBKelvane {
  DECLARE_CLASS(TApplicationCommuneKelvane, TApplicationDBKelvane)

 public:
  using TApplicationDBKelvane::TApplicationDBKelvane;
  void Initialize() override;
  void LancerApplication() override;
  void Finalize() override;

  virtual String GetNomCommercial() { return String(); }
  virtual void VerifierVersionWindows() {}
  virtual void VerifierMoteurXml();
  // The short date form of the user's locale when a date written in it reads back, else
  // "dd/MM/yyyy".
  virtual void VerifierFormatDateCourt();
  bool IsModeExclusifInfo(Byte AInfo);
  bool ChangeModeExclusif(bool AOn, const String& AChaineCommande, bool AbSilencieux);
  virtual bool ChangeModeExclusif(bool, Integer, bool, const String&, bool) { return true; }
  virtual void GestionContexteTestsUnitaires(bool) {}

  // At most ANombreMax copies under ANom (lock files in the run folder); otherwise the stop
  // reason "too many instances", the message shown (journalled without windows) when
  // AAfficherMessage, and EAbort.
  void VerifierNombreInstances(bool AAfficherMessage, const String& ANom, Integer ANombreMax);

  // Service switch on the command line.
  static bool ModeService();

 protected:
  std::unique_ptr<TInstanceUnique> FInstance;
};

class TApplicationCommuneGraphique : public TApplicationCommuneKelvane {
  DECLARE_CLASS(TApplicationCommuneGraphique, TApplicationCommuneKelvane)

 public:
  using TApplicationCommuneKelvane::TApplicationCommuneKelvane;
  void Initialize() override;
  void Finalize() override;
  void SurErreurService(Ref<IResultat> AResultat) override;
  // In the wait screen with its trace, left on screen until the user closes it, once the widget
  // library installed it (DefinirAfficheurMessage); else the class library's box.
  void AfficherMessage(const String& ATitre, const String& AMessage) override;
  using TAfficheurMessage = void (*)(const String& ATitreApplication, const String& ATitre, const String& AMessage);
  static void DefinirAfficheurMessage(TAfficheurMessage AAfficheur);

  // The base of the data folders: per-user data for a user run, common data for the service.
  static Byte BaseDonnees();
  // Without a display or with the service switch.
  static bool SansAffichage();
  bool SansFenetre() const override { return SansAffichage(); }
  // The elevated correction of a folder's rights (the administration tool run with the rights,
  // asked to open the folder to the users), installed by the program's windows. Start-up offers it
  // when a data folder cannot be used and its user sees the question; none installed: not offered.
  using TCorrectionDroitsDossier = std::function<void(const String& ADossier)>;
  static void DefinirCorrectionDroitsDossier(TCorrectionDroitsDossier ACorrection);
  // No window can show any more: every message goes to the journal from here on.
  void SurPerteAffichage() override;

 private:
  // True when the user accepted and the correction ran (whatever it achieved).
  bool ProposerCorrectionDroits(const String& ADossier);
  // The skinned handler answers the messages: a question reaches a user.
  bool FMessagesAffiches = false;
};

class TApplicationSV : public TApplicationCommuneGraphique {
  DECLARE_CLASS(TApplicationSV, TApplicationCommuneGraphique)

 public:
  using TApplicationCommuneGraphique::TApplicationCommuneGraphique;
  void Initialize() override;
  void LancerApplication() override;
  void Finalize() override;
  // Into the event journals, as an anomaly of the application (when they are published).
  void JournaliserEchec(const String& AInfos, const String& AMessage) override;
  // An error of the start that does not end it: the anomaly (JournaliserEchec) and a line
  // "[Erreur] AMessage" of the program's journal (the standard error), which a box does not write.
  void SignalerErreur(const String& AInfos, const String& AMessage);
  // "Affichage perdu" in the event journals (category "Application", a warning), then the
  // messages to the journal.
  void SurPerteAffichage() override;
  virtual void ConfigurerBullesAide();
  virtual Byte CreerRaccourciServeurDonnees(Byte) { return 3; }
  virtual Byte CreerRaccourciServeurSecondaire(Byte) { return 3; }

 private:
  Ref<IBullesAide> FBullesAide;
};

class TApplicationControleur : public TApplicationSV {
  DECLARE_CLASS(TApplicationControleur, TApplicationSV)

 public:
  TApplicationControleur(Ref<IInformationApplication> AInformationApplication, Ref<IContexteExecution> AContexte);
  ~TApplicationControleur() override;

  void Initialize() override;
  void LancerApplication() override;
  void TerminerApplication() override;
  void Finalize() override;
  String GetNomCommercial() override;

  TServeurControleur* Serveur() const { return FModuleServeur.get(); }
  // The counts of connected clients by kind, from the server's connected-clients table.
  std::array<Integer, 10> NombresClientsConnectes() const;

 private:
  // "Contrôleur SV <major>", once: before any file is opened, so that a second copy leaves the
  // first one's files alone.
  void VerifierInstanceUnique();
  // The main update client's answer: the program must end to install a pending update.
  bool VerifierMiseAJourEnAttente();

  std::unique_ptr<TServeurControleur> FModuleServeur;
  // The tests' unexpected error, when the environment asks for it.
  std::unique_ptr<TDeclencheurErreurEssai> FDeclencheurErreurEssai;
  Ref<IDemarrageConsoleHttp> FAdministrationADistance;
  // The remote-administration manager (its pipe open), published while the program runs.
  Ref<IInterface> FAdministrationTube;
  Ref<IDemarrageBaseUtilisateurs> FBaseUtilisateurs;
  Ref<IInterface> FFichePrincipale;
  // The mark of this run in the data folder (TemoinExecution.h), once made.
  String FTemoinExecution;
  bool FServiceNTDemarre = false;
};
