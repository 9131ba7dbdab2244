#pragma once
// The update client as the rest of the program sees it: TClientSvcMajGraphique publishes the
// low-level client's options, state and requests as IClientSvcMaj and looks for an update when
// asked; TClientSvcMajGraphiquePrincipal, the controller's own, also answers at start-up whether
// the program must end to install a pending update (IClientSvcMajPrincipal, and
// IDemarrageClientSvcMaj for the start-up sequence). Messages go through the message stack,
// never while the application terminates. Counted objects, main thread only.
#include "internet/majclient/ClientBasNiveauSvcMaj.h"
#include "internet/majclient/DemarrageClientSvcMaj.h"

struct IClientSvcMajPrincipal : IClientSvcMaj {
  DECLARE_IID(IClientSvcMajPrincipal, "{CF1DFB7B-D17A-451E-BB46-80A42DF4CCC7}")
  // Looks for an update, then answers whether the application has been asked to terminate.
  virtual bool VerifierMiseAJourAuDemarrage(bool AAutomatique) = 0;
};
DECLARE_OBTENIR(IClientSvcMajPrincipal)

class TClientSvcMajGraphique : public TObjetInterfacable, public IClientSvcMaj {
  DECLARE_CLASS(TClientSvcMajGraphique, TObjetInterfacable)
  INTERFACES(TClientSvcMajGraphique, TObjetInterfacable, ISourceJournalEvenements, IClientSvcMaj)

 public:
  // AAccepterSansDemander: automatic questions are answered yes without asking (service mode).
  TClientSvcMajGraphique(Ref<TClientBasNiveauSvcMaj> ABasNiveau, bool AAvertirMotDePasseSPR,
                         bool AAccepterSansDemander, bool ADemanderAvecDelai);

  // A page of the service's journal, loaded into a new document (raises when the service cannot
  // give it or its text is not XML).
  DomDocument GetPage(const TArrayString& ACategories, Integer APage) override;
  bool EstConnecte() override { return FBasNiveau->EstConnecte(); }
  bool ServiceTelechargementAccessible() override { return FBasNiveau->ServiceTelechargementAccessible(); }
  TypeParamClientSvcMajV1 GetParametres() override { return FBasNiveau->GetParametres(); }
  // Raises when the settings file could not be written (the options stay applied in memory).
  void SetParametres(const TypeParamClientSvcMajV1& AParametres) override;
  Ref<IInformationApplication> GetInformationApplication() override { return FBasNiveau->GetInformationApplication(); }
  TypeVersion GetDerniereVersionConnue() override { return FBasNiveau->GetDerniereVersionConnue(); }
  void Demarrer() override { FBasNiveau->Demarrer(); }
  void Connecter() override { FBasNiveau->Connecter(); }
  // With the option "latest version" the service is asked, otherwise the last version known is
  // offered.
  void RechercherMiseAJour() override;

  TClientBasNiveauSvcMaj& BasNiveau() const { return *FBasNiveau; }
  // How questions would be asked: warn about the supervisor's password, consent to automatic
  // questions without asking, ask with a delay.
  bool AvertirMotDePasseSPR() const { return FAvertirMotDePasseSPR; }
  bool AccepterSansDemander() const { return FAccepterSansDemander; }
  bool DemanderAvecDelai() const { return FDemanderAvecDelai; }

 protected:
  ~TClientSvcMajGraphique() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

  virtual void VerifierEtProposerMiseAJour(bool AAutomatique);
  virtual void ProposerVersion(const TypeVersion& AVersion, bool AConnexionAutorisee, bool AAutomatique);

 private:
  // Whether AVersion is ready on the machine is the service's answer: what this build cannot
  // obtain ends the offer (silently for EAbort, and when ASilencieux).
  void Offrir(const TypeVersion& AVersion, bool AAutomatique, bool ASilencieux);
  void AfficherMessage(const String& AMessage);

  Ref<TClientBasNiveauSvcMaj> FBasNiveau;
  bool FAvertirMotDePasseSPR;
  bool FAccepterSansDemander;
  bool FDemanderAvecDelai;
};

class TClientSvcMajGraphiquePrincipal : public TClientSvcMajGraphique,
                                        public IClientSvcMajPrincipal,
                                        public IDemarrageClientSvcMaj {
  DECLARE_CLASS(TClientSvcMajGraphiquePrincipal, TClientSvcMajGraphique)
  INTERFACES(TClientSvcMajGraphiquePrincipal, TClientSvcMajGraphique, IClientSvcMajPrincipal, IDemarrageClientSvcMaj)

 public:
  using TClientSvcMajGraphique::TClientSvcMajGraphique;

  bool VerifierMiseAJourAuDemarrage(bool AAutomatique) override;

  // One implementation for both IClientSvcMaj of the object.
  DomDocument GetPage(const TArrayString& ACategories, Integer APage) override {
    return TClientSvcMajGraphique::GetPage(ACategories, APage);
  }
  bool EstConnecte() override { return TClientSvcMajGraphique::EstConnecte(); }
  bool ServiceTelechargementAccessible() override { return TClientSvcMajGraphique::ServiceTelechargementAccessible(); }
  TypeParamClientSvcMajV1 GetParametres() override { return TClientSvcMajGraphique::GetParametres(); }
  void SetParametres(const TypeParamClientSvcMajV1& AParametres) override {
    TClientSvcMajGraphique::SetParametres(AParametres);
  }
  Ref<IInformationApplication> GetInformationApplication() override {
    return TClientSvcMajGraphique::GetInformationApplication();
  }
  TypeVersion GetDerniereVersionConnue() override { return TClientSvcMajGraphique::GetDerniereVersionConnue(); }
  void Demarrer() override { TClientSvcMajGraphique::Demarrer(); }
  void Connecter() override { TClientSvcMajGraphique::Connecter(); }
  void RechercherMiseAJour() override { TClientSvcMajGraphique::RechercherMiseAJour(); }

 protected:
  ~TClientSvcMajGraphiquePrincipal() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);
};
