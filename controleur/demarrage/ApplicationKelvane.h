#pragma once
// The application object and the two base levels of its class chain. TApplicationKelvane drives
// the three phases (Initialize, Run, Finalize: Finalize runs whatever happened before) and owns
// the application's multicast manager; TApplicationKelvaneVcl runs the program's own message loop
// over TApplication (platform/vcl), chains its idle handler after the one installed before, and
// installs the assertion handler. One application object per process (DefinirInstance); main
// thread only.
#include <memory>

#include "application/boucle/BouclePrincipale.h"
#include "application/dossiers/DossierSpecial.h"
#include "foundation/invocation/InvocateurMultiple.h"
#include "foundation/support/ClassInfo.h"
#include "platform/vcl/Application.h"

// Raised to every subscriber when the last Finalize has run.
struct TNotifFermetureApplication_Marque;
using TNotifFermetureApplication = TEvenement<const TNotifFermetureApplication_Marque*>;

class TApplicationKelvane : public TObject {
  DECLARE_CLASS(TApplicationKelvane, TObject)

 public:
  TApplicationKelvane(Ref<IInformationApplication> AInformationApplication, Ref<IContexteExecution> AContexteExecution);
  ~TApplicationKelvane() override;

  // Phases: Initialize; Run unless Initialize raised; Finalize in every case. An exception of
  // the library's family goes to the phase's handler; any other goes on to the caller.
  void Execute();
  // The process ends under a phase without going back to it (the display lost: the widget
  // library ends it from inside the loop): the phases are brought to their end as a stop brings
  // them, the end of Run when Initialize or Run was under way (InterrompreRun), then Finalize;
  // their failures go to their handlers. Nothing once Finalize began or before Execute.
  void TerminerPhasesInterrompues();

  virtual void SurExceptionInitialize(TClass AClasse, const String& AMessage) = 0;
  virtual void SurExceptionRun(TClass AClasse, const String& AMessage) = 0;
  virtual void SurExceptionFinalize(TClass AClasse, const String& AMessage) = 0;
  virtual void AfficherAide(Integer) {}
  virtual String TitreAide(Integer) { return String(); }
  virtual void Initialize();
  virtual void Run() = 0;
  virtual void Finalize();

  // "<TEMP>/Kelvane/<name>-<major>.<minor>-<class>/" (folders created); "/" when TEMP is empty.
  String RepertoireUserTemp();
  Ref<IInvocateurMultiple<TNotifFermetureApplication>> EvenementFermetureApplication();
  TGestionnaireInvocateursMultiples& GestionnaireEvenements() { return *FMulticastEventsManager; }
  const String& Nom() const { return FNom; }
  Integer CompteurInitialisations() const { return FCompteurInitialisations; }

 protected:
  // The end of Run when the process ends under it (Run's own end will never come).
  virtual void InterrompreRun() {}

  std::unique_ptr<TGestionnaireInvocateursMultiples> FMulticastEventsManager;
  String FNom;
  Integer FCompteurInitialisations = 0;

 private:
  enum class TPhase { Aucune, Initialize, Run, Finalize, Terminee };
  TPhase FPhase = TPhase::Aucune;
  // Finalize, its exception to its handler, the phases then over.
  void Finaliser();
};

// The application object of the process: the first one given is registered, later ones are
// ignored. Its owner is the entry's scope, which frees it before the program's static objects
// (and Qt's) are destroyed; its destruction withdraws it.
void DefinirInstance(TApplicationKelvane* AApplication);
// Raises "Kelvane : Application non initialisée" when none is registered.
TApplicationKelvane* GetApplicationKelvane();
bool ApplicationDefinie();

// How an assertion failure is handled (option assertions.asm_int_3 of the library options).
// Never a dialog without windows, and no thread is ever suspended: the failure is journalled.
using TGestionnaireAssertion = void (*)(const String& AMessage, const String& AFichier, Integer ALigne, void* AAdresse);
// Installs AGestionnaire and answers the former one.
TGestionnaireAssertion DefinirGestionnaireAssertion(TGestionnaireAssertion AGestionnaire);
// Hands a failed assertion to the current handler (the journal when none is installed).
void AssertionEchouee(const String& AMessage, const String& AFichier, Integer ALigne, void* AAdresse = nullptr);
#define KV_ASSERT(ACondition, AMessage) \
  ((ACondition) ? void(0) : AssertionEchouee((AMessage), u"" __FILE__, __LINE__, __builtin_return_address(0)))

class TApplicationKelvaneVcl : public TApplicationKelvane {
  DECLARE_CLASS(TApplicationKelvaneVcl, TApplicationKelvane)

 public:
  using TApplicationKelvane::TApplicationKelvane;
  ~TApplicationKelvaneVcl() override;

  void SurExceptionInitialize(TClass AClasse, const String& AMessage) override;
  void SurExceptionRun(TClass AClasse, const String& AMessage) override;
  void SurExceptionFinalize(TClass, const String&) override {}
  void Initialize() override;
  // LancerApplication, then the loop until the application terminates, then TerminerApplication.
  void Run() override;
  void Finalize() override;

  virtual void AfficherMessage(const String& ATitre, const String& AMessage);
  virtual void LancerApplication() {}
  // Stops every application service.
  virtual void TerminerApplication();
  virtual void AvantTerminerApplication() {}

  // The loop of the program (none before Initialize or after Finalize).
  TApplication* Application() const { return FApplication.get(); }
  bool OnIdleActif() const;
  void SetOnIdleActif(bool AValeur);
  // True when the program runs without windows.
  virtual bool SansFenetre() const { return true; }
  // True when a phase failed (EAbort excepted): the program then ends with a failure code.
  bool Echec() const { return FEchec; }
  // A failure that ends the program, for the event journals (nothing at this level: the journals
  // belong to a later level). AInfos is its short title.
  virtual void JournaliserEchec(const String& /*AInfos*/, const String& /*AMessage*/) {}
  // The same for a start that fails, under its title "Échec du lancement".
  void JournaliserEchecLancement(const String& AMessage);
  // The display went away under the windows: told where the program tells things (nothing at
  // this level), before the phases end (TerminerPhasesInterrompues) with no window left to show.
  virtual void SurPerteAffichage() {}

 protected:
  // The loop's end if it ran (AvantTerminerApplication), then TerminerApplication unless Run's
  // own end already began it.
  void InterrompreRun() override;
  // The assertion handler of the graphical level (kept in place of the former one).
  static void GestionAssertion(const String& AMessage, const String& AFichier, Integer ALigne, void* AAdresse);
  void InstallerGestionnaireAssertion();
  void RestaurerGestionnaireAssertion();

 private:
  std::unique_ptr<TApplication> FApplication;
  std::unique_ptr<TBouclePrincipale> FBoucle;
  // Run's end, once: TerminerApplication.
  void TerminerRun();

  TGestionnaireAssertion FAncienGestionnaireAssertion = nullptr;
  bool FGestionnaireAssertionInstalle = false;
  bool FEchec = false;
  bool FBoucleLancee = false;
  bool FRunTermine = false;
};
