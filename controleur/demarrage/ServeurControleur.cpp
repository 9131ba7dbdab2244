/*
 * Builds the controller's server module and drives it through start-up and shutdown: the settings
 * are read into the server, its ports are checked, then it is activated, through the publication
 * facade when one was created. The facade, the service guard, the confirmation and the tracer are
 * handed out as plain interface references; only the facade is also kept here, because activation
 * needs it. They all work on the one server of the module, which is therefore freed last. The
 * registry of interlocutors is published on its own and has to be there before the interlocutors
 * are registered.
 */
#include "controleur/demarrage/ServeurControleur.h"

#include <algorithm>

#include "application/messagerie/ServiceProfilsMessagerie.h"
#include "application/miseenservice/ControleurServiceNTServeurTCP.h"
#include "application/miseenservice/GestionPublicationControleur.h"
#include "application/verrouillage/VerrouillageAdministration.h"
#include "comm/erreurs/ExceptionReseau.h"
#include "comm/interlocuteurs/GestionnaireInterlocuteurs.h"
#include "comm/ip/CommunicationTcpServeur.h"
#include "comm/login/GestionnaireLoginServeur.h"
#include "comm/moduleserveur/ModuleServeurControleurSV.h"
#include "comm/serveur/Serveur.h"
#include "comm/utilisateur/GestionUtilisateurConnecte.h"
#include "controleur/demarrage/ControleurClientsConnectesAvantDesactivation.h"
#include "controleur/demarrage/Publications.h"
#include "foundation/support/String.h"
#include "userbase/notification/AccesBaseUtilisateurs.h"
#include "web/traceurtcp/TraceurEvenementsTcp.h"

// The start-up's publications name these interfaces by copies of their identifiers
// (Publications.h sits below their declarations): each copy stays the identifier it stands for.
static_assert(GuidsControleur::IServeur == IServeur::iid);
static_assert(GuidsControleur::IGestionUtilisateurConnecte == IGestionUtilisateurConnecte::iid);
static_assert(GuidsControleur::IAccesBaseUtilisateurs == IAccesBaseUtilisateurs::iid);
static_assert(GuidsControleur::IGestionnaireInterlocuteurs == IGestionnaireInterlocuteurs::iid);
static_assert(GuidsControleur::ITraceurEvenementsTcp == ITraceurEvenementsTcp::iid);
static_assert(GuidsControleur::IPersistanceParametresApplicatif == IPersistanceParametresApplicatif::iid);
static_assert(GuidsControleur::IGestionPublicationControleur == IGestionPublicationControleur::iid);
static_assert(GuidsControleur::IControleurServiceNT == IControleurServiceNT::iid);
static_assert(GuidsControleur::IVerrouillageAdministrationAuthentification ==
              IVerrouillageAdministrationAuthentification::iid);
static_assert(GuidsControleur::IUtilisateurConnecte == IUtilisateurConnecte::iid);
static_assert(GuidsControleur::IGestionProfilsMessagerie == IGestionProfilsMessagerie::iid);


// FServeur is a plain pointer into the module, which owns the server. It is read from FModule, so
// FModule has to stay declared before it in the class.
TServeurControleur::TServeurControleur(Ref<IPersistanceParametresApplicatif> AParametres, const String& ADossier)
    : FModule(CreerPossede<TModuleServeurControleurSV>(std::move(AParametres), nullptr, ADossier)),
      FServeur(FModule->Serveur()) {}

IInterface* TServeurControleur::ServeurPublie() const { return static_cast<IServeur*>(FModule->Serveur()); }

// The order matters: the server is stopped while the module still exists, then the facade, which
// was given a reference to that server, is let go, and the module goes last. FServeur dangles from
// then on.
TServeurControleur::~TServeurControleur() {
  Desactiver();
  FPublication = nullptr;
  FModule.reset();
}

void TServeurControleur::EnregistrerInterlocuteurs() {
  Ref<TListeProxiesServicesInvocables> services(Creer<TListeProxiesServicesApplicatifServeur>());
  // The messaging profiles, when published (the list holds the service through its proxy).
  Ref<IGestionProfilsMessagerie> profils;
  if (EssayerObtenirIGestionProfilsMessagerie(profils)) Creer<TServiceProfilsMessagerie>(services.get(), profils);
  // The broadcast interlocutors 2, 8 and 4: only 8 offers services.
  Ref<IGestionnaireInterlocuteurs> registre = ObtenirIGestionnaireInterlocuteurs();
  // Each interlocutor is registered under the same number it is created with; all three send
  // through the same server.
  registre->Ajouter({2}, CreerInterlocuteurDiffusionTCP(2, nullptr, nullptr, Ref<ICommuniquantReseau>(FServeur)));
  registre->Ajouter({8}, CreerInterlocuteurDiffusionTCP(8, nullptr, services, Ref<ICommuniquantReseau>(FServeur)));
  registre->Ajouter({4}, CreerInterlocuteurDiffusionTCP(4, nullptr, nullptr, Ref<ICommuniquantReseau>(FServeur)));
}

// The kept reference is a bare IInterface; Activer asks it for IGestionPublicationControleur
// again. A second call replaces the facade that Activer will use.
Ref<IInterface> TServeurControleur::CreerPublication(Ref<IStockageParametresConnexionServeur> AStockage) {
  Ref<IGestionPublicationControleur> publication(
      Creer<TGestionPublicationControleur>(Ref<IServeur>(FModule->Serveur()), std::move(AStockage)));
  FPublication = Ref<IInterface>(publication.get());
  return FPublication;
}

Ref<IInterface> TServeurControleur::CreerGardeServiceNT() {
  Ref<IControleurServiceNT> garde(Creer<TControleurServiceNTServeurTCP>(FServeur->GestionnaireEvenements()));
  return Ref<IInterface>(garde.get());
}

// The counts are taken when the confirmation asks for them, not now. The lambda holds this
// object's address, so the confirmation must not ask once this object is gone.
Ref<IInterface> TServeurControleur::CreerConfirmationAvantDesactivation() {
  Ref<IControleurClientsConnectesAvantDesactivation> confirmation(
      Creer<TControleurClientsConnectesAvantDesactivationSVControleur>(FServeur,
                                                                       [this] { return NombresClientsConnectes(); }));
  return Ref<IInterface>(confirmation.get());
}

Ref<IInterface> TServeurControleur::CreerTraceur(const String& ATemplate,
                                                 Ref<IPersistanceParametresApplicatif> AParametres) {
  // The login lines come from the login manager installed before the tracer, when there is one.
  TGestionnaireLoginServeur* login = TGestionnaireLoginServeur::Publie();
  Ref<ITraceurEvenementsTcp> traceur(Creer<TTraceurEvenementsTcp>(
      FServeur, login ? &login->GetGestionnaireInvocateurs() : nullptr, nullptr, ATemplate, std::move(AParametres)));
  return Ref<IInterface>(traceur.get());
}

// The adapter wraps the server itself, so what AParametres reads lands directly in the server and
// nothing has to be copied back.
void TServeurControleur::LireParametres(IStockageParametresConnexionServeur& AParametres) {
  TParametresConnexionIServeur parametres(*FModule->Serveur());
  AParametres.Lire(parametres);
}

String TServeurControleur::MotifPortsIncorrects() const { return MotifPortsPublicationIncorrects(*FModule->Serveur()); }

// Only a network exception becomes a reason; any other exception reaches the caller. Without a TCP
// communication there is no port to test, and the answer is empty.
String TServeurControleur::MotifPortTcpPris() const {
  if (FServeur->CommunicationTcp() == nullptr) return String();
  try {
    FServeur->CommunicationTcp()->VerifierPortLibre();
  } catch (const EExceptionReseau& e) {
    return e.Message();
  }
  return String();
}

// The settings are read first because the port check looks at the values held by the server, not
// at AParametres. After a refusal the server therefore keeps the ports just read, though it was
// not activated.
bool TServeurControleur::Activer(IStockageParametresConnexionServeur& AParametres) {
  LireParametres(AParametres);
  if (!MotifPortsIncorrects().empty()) return false;
  // The enabled protocols are the server's own (UDP when the settings allow it).
  TypeContexteActivation contexte;
  if (Ref<IGestionPublicationControleur> publication = Supports<IGestionPublicationControleur>(FPublication.get()))
    return publication->MettreEnServiceAuDemarrage(contexte);
  // Reached when no facade was created: the server is then activated directly.
  return FModule->Serveur()->Activer(contexte);
}

// False also when the server was already stopped, since this call then took nothing out of
// service. The answer comes from the server's state afterwards, so an exception thrown once the
// server is inactive still gives true.
bool TServeurControleur::Desactiver() {
  if (!FServeur || !FServeur->EstActif()) return false;
  try {
    TypeContexteDesactivation contexte;
    contexte.VerifierClients = false;
    FServeur->Desactiver(contexte, true);
  } catch (...) {
  }
  return !FServeur->EstActif();
}

// The "0" stands for a missing TCP communication; otherwise the number is the one that
// communication holds, without asking whether the server is active.
String TServeurControleur::PortTcp() const {
  return FServeur->CommunicationTcp() ? IntToStr(FServeur->CommunicationTcp()->PortNum()) : String(u"0");
}

// Slots 0 to 3 count the four program kinds and slots 4 to 9 the users by GenreUtilisateur, capped
// at 5. A client of user kind 2 goes to slot 4 + 2 = 6; one of kind 7 is capped to 5 and goes to
// slot 9, so the index never leaves the array.
std::array<Integer, 10> TServeurControleur::NombresClientsConnectes() const {
  std::array<Integer, 10> nombres{};
  if (!FServeur || FServeur->CommunicationTcp() == nullptr) return nombres;
  TXiClientConnecte& table = FServeur->CommunicationTcp()->TableClientConnecte();
  for (Integer ident : table.Idents()) {
    const TypeClientIP* client = table.TrouverDIdent(ident);
    // An identifier that no longer leads to an entry is left out of the counts.
    if (client == nullptr) continue;
    switch (client->GenreClient) {
      case GP_Serveur: ++nombres[0]; break;
      case GP_ServeurHttp: ++nombres[1]; break;
      case GP_ServiceWeb: ++nombres[2]; break;
      case GP_Relais: ++nombres[3]; break;
      case GP_Client: ++nombres[4 + std::min<Byte>(client->GenreUtilisateur, 5)]; break;
      // Other kinds are not counted, so the sum of the slots can be lower than the number of
      // clients in the table.
      default: break;
    }
  }
  return nombres;
}

void PublierGestionnaireInterlocuteurs() {
  Ref<IGestionnaireInterlocuteurs> interlocuteurs(Creer<TGestionnaireInterlocuteurs>());
  Publier({IGestionnaireInterlocuteurs::iid}, interlocuteurs.get());
}

void ViderInterlocuteurs() {
  Ref<IGestionnaireInterlocuteurs> interlocuteurs;
  if (EssayerObtenirIGestionnaireInterlocuteurs(interlocuteurs)) interlocuteurs->Vider();
}
