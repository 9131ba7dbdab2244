/*
 * Connects the login manager to the controller's network server. The manager reads and updates
 * client records, suspends connections and notifies parents through TServeurLoginKv, which turns
 * these calls into calls on the one server object it holds. InstallerGestionnaireLoginControleur
 * builds the pair, view first, and publishes the manager once it is set up.
 */
#include "comm/login/serveur/ServeurLoginKv.h"

#include "comm/clientserveur/KvClientServeur.h"
#include "comm/interlocuteurs/InterlocuteurReseau.h"
#include "comm/login/ClesIdentification.h"
#include "comm/login/OrdresLogin.h"

namespace {
constexpr Integer InterlocuteurNotificationsLogin = 8;
}  // namespace

bool TServeurLoginKv::LireClientConnecte(Integer AIdentConnexion, TypeClientIP& AClient) {
  return FServeur->TrouverClientConnecte(AIdentConnexion, AClient);
}

void TServeurLoginKv::ModifierClientConnecte(const TypeClientIP& AClient, bool ANotifier) {
  FServeur->ModifierClientConnecte(AClient.IdentConnexion, AClient, ANotifier);
}

Integer TServeurLoginKv::Suspendre(Integer AIdentConnexion) {
  // A client behind a relay waits alone: the relay's other clients are served meanwhile.
  TCommunicationTcpServeur* tcp = TKvClientServeur::CommunicationTcpDe(FServeur.get());
  // 0 stands for "nothing suspended", and Reprendre ignores it, so a caller can hand the value
  // back unchecked.
  return tcp ? tcp->SuspendreClient(AIdentConnexion) : 0;
}

void TServeurLoginKv::Reprendre(Integer AIdentSuspendu) {
  if (TCommunicationTcpServeur* tcp = TKvClientServeur::CommunicationTcpDe(FServeur.get()); tcp && AIdentSuspendu != 0)
    tcp->Reprendre(AIdentSuspendu);
}

void TServeurLoginKv::EnvoyerAuParent(Integer AIdentConnexionParent, std::unique_ptr<TOrdreReseau> AOrdre) {
  Ref<ICommuniquantReseau> communiquant = Supports<ICommuniquantReseau>(FServeur.get());
  // Without a communicating object the notification is dropped: AOrdre is freed on return and the
  // caller is not told.
  if (!communiquant) return;
  AOrdre->SetInterlocuteur(
      CreerInterlocuteurClientUnique(InterlocuteurNotificationsLogin, AIdentConnexionParent, ProtocoleTcp, communiquant));
  AOrdre->SetReponseAttendue(false);
  AOrdre->Envoyer(0);
}

TLoginControleur::~TLoginControleur() {
  // The manager was built on *Serveur, so it goes while that object still exists.
  Gestionnaire.reset();
  Serveur.reset();
}

std::unique_ptr<TLoginControleur> InstallerGestionnaireLoginControleur(Ref<IServeur> AServeur, const TSourceTablesLogin& ATables) {
  auto r = std::make_unique<TLoginControleur>();
  // Read before the next line moves AServeur away; afterwards the reference can no longer be used.
  TClassBlackListageClientServeur* blackliste = AServeur->BlackListe();
  r->Serveur = std::make_unique<TServeurLoginKv>(std::move(AServeur));
  r->Gestionnaire = std::make_unique<TGestionnaireLoginServeur>(*r->Serveur, blackliste);
  r->Gestionnaire->AjouterIdentificateursControleur(ATables);
  // The identifications the searches keep up with, measured on the keys of the base as loaded.
  if (TXiUtilisateur* utilisateurs = ATables().Utilisateurs)
    r->Gestionnaire->DimensionnerBudget(TClesIdentification::De(*utilisateurs).MesurerRecherches());
  DeclarerOrdresLogin();
  TGestionnaireLoginServeur::Publier(r->Gestionnaire.get());
  return r;
}
