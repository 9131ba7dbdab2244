#include "internet/majclient/ClientBasNiveauSvcMaj.h"

#include <algorithm>

#include "application/services/ServiceKelvaneNonReentrant.h"
#include "application/services/ServicesApplication.h"
#include "comm/canal/PointDAttache.h"
#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "internet/majclient/ParamClientSvcMaj.h"

RESOURCESTRING(ImplClientBasNiveauSvcMaj_RS_SvcMajNonConnecte,
               u"La connexion avec le service de mise à jour n'est pas établie.");
RESOURCESTRING(ImplClientBasNiveauSvcMaj_RS_EchangeNonDisponible,
               u"Cette version ne sait pas encore interroger le service de mise à jour.");

namespace {
// Read and write access of the pipe.
constexpr Cardinal GENERIC_READ_WRITE = 0xC0000000u;
}  // namespace

// The connection events of the client's end.
class TAbonneSvcMaj : public TAbonneInterlocuteurServiceCommunication {
  DECLARE_CLASS(TAbonneSvcMaj, TAbonneInterlocuteurServiceCommunication)

 public:
  explicit TAbonneSvcMaj(TClientBasNiveauSvcMaj* AClient) : FClient(AClient) {}
  void SurConnexion(IInterlocuteur*) override {
    if (FClient) FClient->SurConnexion();
  }
  void SurDeconnexion(IInterlocuteur*) override {
    if (FClient) FClient->SurDeconnexion();
  }
  TClientBasNiveauSvcMaj* FClient;  // not counted; cleared by the client when it goes
};

// What a connection waits for: the client sets the flag once the service's end is known; the
// channel service's stop sets it too.
class TParamAppelSynchroneAttenteSvcMaj : public TParamAppelSynchroneServiceCommunication {
  DECLARE_CLASS(TParamAppelSynchroneAttenteSvcMaj, TParamAppelSynchroneServiceCommunication)

 public:
  explicit TParamAppelSynchroneAttenteSvcMaj(TClientBasNiveauSvcMaj* AClient) : FClient(AClient) {}
  void DeclPtrAttenteTerminee(bool* APtrAttenteTerminee) override {
    TParamAppelSynchroneServiceCommunication::DeclPtrAttenteTerminee(APtrAttenteTerminee);
    FClient->FAttenteTerminee = APtrAttenteTerminee;
  }
  void SurArret() override { Terminer(); }
  // A wait that ends by time-out raises nothing: the client stays detached.
  void AttenteTerminee() override { FClient->FAttenteTerminee = nullptr; }

 private:
  TClientBasNiveauSvcMaj* FClient;
};

// The reconnection at idle: at most one start of the channel service per period, measured from
// the client's start, then from each attempt (unsigned differences: the tick wrap is harmless).
class TServiceReconnexionServeurSvcMaj : public TServiceKelvaneNonReentrant {
  DECLARE_CLASS(TServiceReconnexionServeurSvcMaj, TServiceKelvaneNonReentrant)

 public:
  TServiceReconnexionServeurSvcMaj(Ref<IInterlocuteurLocalServiceCommunication> AInterlocuteur, THorlogeTicks AHorloge)
      : FInterlocuteur(std::move(AInterlocuteur)), FHorloge(std::move(AHorloge)), FDerniereTentative(FHorloge()) {}

 protected:
  bool Executer() override {
    const Cardinal maintenant = FHorloge();
    if (static_cast<Cardinal>(maintenant - FDerniereTentative) <= TClientBasNiveauSvcMaj::DELAI_RECONNEXION_MS)
      return true;
    FDerniereTentative = maintenant;
    if (!FInterlocuteur->GetActif()) FInterlocuteur->Demarrer();
    return true;
  }

 private:
  Ref<IInterlocuteurLocalServiceCommunication> FInterlocuteur;
  THorlogeTicks FHorloge;
  Cardinal FDerniereTentative;
};

// ---------------------------------------------------------------------------------------------

TClientBasNiveauSvcMaj::TClientBasNiveauSvcMaj(Ref<IInformationApplication> AInformationApplication,
                                               Ref<IPersistanceParametresApplicatif> AParametres,
                                               const TypeParamClientSvcMajV1& ADefauts, bool ADemarrer,
                                               THorlogeTicks AHorloge)
    : TObjetInterfacable(true),
      FInformationApplication(std::move(AInformationApplication)),
      FFichierParametres(std::move(AParametres)),
      FHorloge(std::move(AHorloge)),
      FDemarrerALaConstruction(ADemarrer) {
  LireParametres(ADefauts);
  FInterlocuteur = CreerInterlocuteurLocalServiceCommunication(
      0,
      Ref<IPointDAttacheCanauxCommunication>(Creer<TPointDAttacheClientTubeNomme>(
          NOM_TUBE_SERVICE_MISE_A_JOUR, GENERIC_READ_WRITE, PIPE_READMODE_MESSAGE, AccesTubesConfigure())),
      TYPE_CLIENT);
  FAbonneInterlocuteur = Ref<TAbonneSvcMaj>(Creer<TAbonneSvcMaj>(this));
  FInterlocuteur->GetAbonnes().AjouterAbonne(FAbonneInterlocuteur.get());
}

void TClientBasNiveauSvcMaj::AfterConstruction() {
  TObjetInterfacable::AfterConstruction();
  // The connection runs the message loop: only once the object is whole.
  if (FDemarrerALaConstruction) Demarrer();
}

TClientBasNiveauSvcMaj::~TClientBasNiveauSvcMaj() {
  try {
    if (FReconnexion) {
      TServicesApplication::Enlever(FReconnexion.get());
      FReconnexion = nullptr;
    }
    if (FInterlocuteur) {
      FInterlocuteur->SetActif(false);
      FAbonneInterlocuteur->FClient = nullptr;
      FInterlocuteur->GetAbonnes().RetirerAbonne(FAbonneInterlocuteur.get());
      FInterlocuteur = nullptr;
    }
  } catch (...) {
  }
}

void TClientBasNiveauSvcMaj::LireParametres(const TypeParamClientSvcMajV1& ADefauts) {
  FParametres = ADefauts;
  if (!FFichierParametres) return;
  if (LireParamClientSvcMaj(FParametres, FFichierParametres->GetRacine())) return;
  EnregistrerParametres();
}

bool TClientBasNiveauSvcMaj::EnregistrerParametres() {
  if (!FFichierParametres) return false;
  EcrireParamClientSvcMaj(FParametres, FFichierParametres->GetRacine());
  return FFichierParametres->Sauvegarder();
}

bool TClientBasNiveauSvcMaj::SetParametres(const TypeParamClientSvcMajV1& AParametres) {
  if (!FFichierParametres) {
    FParametres = AParametres;
    return false;
  }
  // Saved first: a file that cannot be written raises, and the options stay those of the file.
  EcrireParamClientSvcMaj(AParametres, FFichierParametres->GetRacine());
  FFichierParametres->Enregistrer();
  FParametres = AParametres;
  return true;
}

void TClientBasNiveauSvcMaj::AjouterAbonne(IAbonneClientBasNiveauSvcMaj* AAbonne) {
  if (AAbonne != nullptr) FAbonnes.emplace_back(AAbonne);
}

void TClientBasNiveauSvcMaj::RetirerAbonne(IAbonneClientBasNiveauSvcMaj* AAbonne) {
  auto it = std::find_if(FAbonnes.begin(), FAbonnes.end(),
                         [&](const Ref<IAbonneClientBasNiveauSvcMaj>& a) { return a.get() == AAbonne; });
  if (it != FAbonnes.end()) FAbonnes.erase(it);
}

void TClientBasNiveauSvcMaj::Demarrer() {
  if (!FReconnexion) {
    FReconnexion = Ref<TServiceReconnexionServeurSvcMaj>(Creer<TServiceReconnexionServeurSvcMaj>(FInterlocuteur, FHorloge));
    TServicesApplication::Ajouter(FReconnexion.get(), dsiIdle, psiIndifferent, true);
  }
  Connecter();
}

void TClientBasNiveauSvcMaj::Connecter() {
  if (FConnecte) return;
  Ref<TParamAppelSynchroneAttenteSvcMaj> attente(Creer<TParamAppelSynchroneAttenteSvcMaj>(this));
  Ref<IInterlocuteurLocalServiceCommunication> interlocuteur = FInterlocuteur;
  interlocuteur->AjouterAbonneService(attente.get());
  try {
    if (!interlocuteur->GetActif()) interlocuteur->Demarrer();
    // The attachment may already be known when the service was running.
    if (!FConnecte) interlocuteur->AttendreAppelSynchrone(attente.get(), DELAI_CONNEXION_MS, false);
  } catch (...) {
    FAttenteTerminee = nullptr;
    interlocuteur->RetirerAbonneService(attente.get());
    throw;
  }
  FAttenteTerminee = nullptr;
  interlocuteur->RetirerAbonneService(attente.get());
}

void TClientBasNiveauSvcMaj::SurConnexion() {
  FConnecte = true;
  if (FAttenteTerminee != nullptr) {
    *FAttenteTerminee = true;
    FAttenteTerminee = nullptr;
  }
}

void TClientBasNiveauSvcMaj::SurDeconnexion() { FConnecte = false; }

void TClientBasNiveauSvcMaj::Transmettre() {
  if (!FConnecte) throw EAbort(ImplClientBasNiveauSvcMaj_RS_SvcMajNonConnecte);
  throw Exception(ImplClientBasNiveauSvcMaj_RS_EchangeNonDisponible);
}

TypeVersion TClientBasNiveauSvcMaj::ChercherDerniereVersionEx(bool) { Transmettre(); }
bool TClientBasNiveauSvcMaj::VersionDisponible(const TypeVersion&) { Transmettre(); }
bool TClientBasNiveauSvcMaj::ServiceTelechargementAccessible() { Transmettre(); }
String TClientBasNiveauSvcMaj::GetJournal(const TArrayString&, Integer) { Transmettre(); }

// ---------------------------------------------------------------------------------------------

TClientBasNiveauSvcMajGraphique::TClientBasNiveauSvcMajGraphique(Ref<IInformationApplication> AInformationApplication,
                                                                 bool ADemanderAvantArret,
                                                                 const TypeParamClientSvcMajV1& ADefauts,
                                                                 Ref<IPersistanceParametresApplicatif> AParametres,
                                                                 THorlogeTicks AHorloge)
    : TClientBasNiveauSvcMaj(std::move(AInformationApplication), std::move(AParametres), ADefauts, true,
                             std::move(AHorloge)),
      FDemanderAvantArret(ADemanderAvantArret) {}
