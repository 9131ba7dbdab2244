#pragma once
// The update client as the rest of the program sees it: TClientSvcMajGraphique publishes the
// low-level client's options, state and requests as IClientSvcMaj and looks for an update when
// asked; TClientSvcMajGraphiquePrincipal, the controller's own, also answers at start-up whether
// the program must end to install a pending update (IClientSvcMajPrincipal, and
// IDemarrageClientSvcMaj for the start-up sequence). A newer version is offered, downloaded when
// needed and installed on the user's consent (automatic questions answered yes without asking, or
// asked with a delay, by the flags); a proxy that blocks the download is explained in a window of
// the screens (IEcransClientSvcMaj), other errors by their message. Questions and messages go
// through the message stack, never while the application terminates. Counted objects, main
// thread only.
#include "internet/majclient/ClientBasNiveauSvcMaj.h"
#include "internet/majclient/DemarrageClientSvcMaj.h"

struct IClientSvcMajPrincipal : IClientSvcMaj {
  DECLARE_IID(IClientSvcMajPrincipal, "{CF1DFB7B-D17A-451E-BB46-80A42DF4CCC7}")
  // Looks for an update, then answers whether the application has been asked to terminate.
  virtual bool VerifierMiseAJourAuDemarrage(bool AAutomatique) = 0;
};
DECLARE_OBTENIR(IClientSvcMajPrincipal)

class TClientSvcMajGraphique : public TObjetInterfacable, public IClientSvcMaj, public IClientBasNiveauSvcMaj {
  DECLARE_CLASS(TClientSvcMajGraphique, TObjetInterfacable)
  INTERFACES(TClientSvcMajGraphique, TObjetInterfacable, ISourceJournalEvenements, IClientSvcMaj, IClientBasNiveauSvcMaj)

 public:
  // AAccepterSansDemander: automatic questions are answered yes without asking (service mode).
  TClientSvcMajGraphique(Ref<TClientBasNiveauSvcMaj> ABasNiveau, bool AAvertirMotDePasseSPR,
                         bool AAccepterSansDemander, bool ADemanderAvecDelai, Ref<IEcransClientSvcMaj> AEcrans = nullptr);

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

  // The low-level client's subscribers (the remote administration hears a stop for an update).
  void AjouterAbonne(IAbonneClientBasNiveauSvcMaj* AAbonne) override { FBasNiveau->AjouterAbonne(AAbonne); }
  void RetirerAbonne(IAbonneClientBasNiveauSvcMaj* AAbonne) override { FBasNiveau->RetirerAbonne(AAbonne); }

  TClientBasNiveauSvcMaj& BasNiveau() const { return *FBasNiveau; }
  // How questions would be asked: warn about the supervisor's password, consent to automatic
  // questions without asking, ask with a delay.
  bool AvertirMotDePasseSPR() const { return FAvertirMotDePasseSPR; }
  bool AccepterSansDemander() const { return FAccepterSansDemander; }
  bool DemanderAvecDelai() const { return FDemanderAvecDelai; }
  Ref<IEcransClientSvcMaj> Ecrans() const { return FEcrans; }

 protected:
  ~TClientSvcMajGraphique() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

  virtual void VerifierEtProposerMiseAJour(bool AAutomatique);
  virtual void ProposerVersion(const TypeVersion& AVersion, bool AConnexionAutorisee, bool AAutomatique);
  // The user's consent (never while the application terminates).
  virtual bool DemanderAccord(const String& AMessage, bool AAutomatique);
  virtual void AfficherMessage(const String& AMessage);
  // Through the screens when the client has them, else as a message.
  virtual void AfficherExplicationHtml(const String& ATitre, const String& AExplication, const String& AMessageErreur,
                                       const String& AContenuHtml);

 private:
  // Downloads AVersion unless APrete, asks before stopping the program's other copies, installs.
  void Installer(const TypeVersion& AVersion, bool APrete, bool AAutomatique);
  // What an offer tells of the exception being handled: nothing for EAbort, the explanation for a
  // proxy's answer in place of the download, else its message. Other objects go on up.
  void TraiterErreurOffre();

  Ref<TClientBasNiveauSvcMaj> FBasNiveau;
  bool FAvertirMotDePasseSPR;
  bool FAccepterSansDemander;
  bool FDemanderAvecDelai;
  Ref<IEcransClientSvcMaj> FEcrans;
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
