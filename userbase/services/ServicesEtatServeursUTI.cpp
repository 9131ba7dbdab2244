/*
 * Records the run state of data servers and secondary servers (stopped, launched, in service) and
 * ties a launched server to the machine it runs on. Each state method checks the caller, checks
 * that the article may be modified, reads it, tests the sender and the current state, then writes
 * the article and notifies the change. The sender is either the controller, recognised only in a
 * call without a connection, or a connection whose announced addresses are checked against its
 * real one. A launch also marks the connection in the published TCP server. The two last functions
 * let the controller stop a server through the same services.
 */
#include "userbase/services/ServicesEtatServeursUTI.h"

#include <algorithm>
#include <optional>

#include "comm/fil/IPAddress.h"
#include "comm/fil/UtilitairesReseau.h"
#include "comm/utilisateur/GestionUtilisateurConnecte.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "userbase/notification/NotificationChangementsBU.h"
#include "userbase/services/ObtenirServicesServeurs.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiServeurSecondaire.h"

RESOURCESTRING(ServicesEtatServeursUTI_RS_ArretImpossible, u"Impossible d'arrêter ce Serveur depuis ce poste !?!?!?");
RESOURCESTRING(ServicesEtatServeursUTI_RS_ServiceAbsent, u"Service non recensé %s");
RESOURCESTRING(ServicesEtatServeursUTI_RS_EmetteurInconnu, u"Émetteur inconnu");
RESOURCESTRING(ServicesEtatServeursUTI_RS_DejaLance, u"Serveur données déjà lancé");
RESOURCESTRING(ServicesEtatServeursUTI_RS_ChargementImpossible, u"Impossible de charger ce planning depuis ce poste !");
RESOURCESTRING(ServicesEtatServeursUTI_RS_ServeurArrete, u"Impossible de mettre en service un Serveur arrêté");
RESOURCESTRING(ServicesEtatServeursUTI_RS_MiseEnServiceImpossible,
               u"Impossible de mettre en service ce Serveur depuis ce poste !?!?!?");

namespace {

constexpr Cardinal kMasqueServicesUTI = 16;

// A static local is built on first use, so the replacement source can be set at any moment of
// start-up.
std::function<std::vector<String>()>& FonctionAdressesMachine() {
  static std::function<std::vector<String>()> fonction;
  return fonction;
}

std::vector<String> AdressesMachine() {
  const auto& fonction = FonctionAdressesMachine();
  return fonction ? fonction() : AdressesIPLocales();
}

bool EstBoucleLocale(const TIPAddress& AAdresse) { return (static_cast<Cardinal>(AAdresse.GetAddressBytes()) & 0xFFu) == 127; }

// Addresses are compared once parsed, not as text; a text that does not parse matches nothing.
bool Contient(const std::vector<String>& ATextes, const TIPAddress& AAdresse) {
  return std::any_of(ATextes.begin(), ATextes.end(), [&](const String& t) {
    const std::optional<TIPAddress> a = TIPAddress::Parse(t);
    return a && *a == AAdresse;
  });
}

// Whether the announced addresses of a connection may be believed: they hold its real remote
// address; for a peer on the loopback, every one of them is this machine's.
bool AnnonceCredible(const TypeClientIP& AClient) {
  const TIPAddress reelle(static_cast<Integer>(AClient.Adresse.sin_addr.s_addr));
  if (!EstBoucleLocale(reelle)) return Contient(AClient.AdressesIpLocales, reelle);
  const std::vector<String> machine = AdressesMachine();
  // On the loopback the real address tells nothing about the network ones, hence the comparison
  // with this machine's list. One foreign or unreadable entry rejects the whole announcement.
  return std::all_of(AClient.AdressesIpLocales.begin(), AClient.AdressesIpLocales.end(), [&](const String& t) {
    const std::optional<TIPAddress> a = TIPAddress::Parse(t);
    return a && (EstBoucleLocale(*a) || Contient(machine, *a));
  });
}

// The connection the current call runs for, 0 for a call of this process.
Integer ConnexionAppelante() {
  Ref<IGestionUtilisateurConnecte> utilisateur;
  if (!EssayerObtenirIGestionUtilisateurConnecte(utilisateur) || !utilisateur) return 0;
  return static_cast<Integer>(utilisateur->GetIdentConnexion());
}

// IdentConnexionControleur stands for the controller only in its own calls.
bool EstControleur(Integer AIdentConnexion) { return AIdentConnexion == IdentConnexionControleur && ConnexionAppelante() == 0; }

// Turns every refusal of AdressesDeLaConnexion into the same exception, whether the connection is
// unknown, belongs to someone else or announces addresses that are not believed.
std::vector<String> AdressesEmetteur(Integer AIdentConnexion) {
  std::vector<String> adresses;
  if (!AdressesDeLaConnexion(AIdentConnexion, adresses)) throw Exception(ServicesEtatServeursUTI_RS_EmetteurInconnu);
  return adresses;
}

Ref<IServeur> ServeurPublie() {
  Ref<IServeur> serveur;
  if (!EssayerObtenirIServeur(serveur)) return nullptr;
  return serveur;
}

}  // namespace

// An empty function brings back the addresses found by AdressesIPLocales.
void DefinirAdressesMachineLocale(std::function<std::vector<String>()> AAdresses) { FonctionAdressesMachine() = std::move(AAdresses); }

// The output is cleared first and filled only on success, so a false answer leaves it empty.
bool AdressesDeLaConnexion(Integer AIdentConnexion, std::vector<String>& AAdresses) {
  AAdresses.clear();
  const Integer appelante = ConnexionAppelante();
  // A remote caller may name only its own connection; a call of this process may name any.
  if (appelante != 0 && appelante != AIdentConnexion) return false;
  Ref<IServeur> serveur = ServeurPublie();
  TypeClientIP client;
  if (!serveur || !serveur->TrouverClientConnecte(AIdentConnexion, client)) return false;
  if (!AnnonceCredible(client)) return false;
  AAdresses = client.AdressesIpLocales;
  return true;
}

bool AssocierPosteHote(TypeParametresPublication& AParametres, const std::vector<String>& AAdresses, const String& ANomPosteHote) {
  for (const String& stockee : AParametres.AdressesIPLocale) {
    const std::optional<TIPAddress> a = TIPAddress::Parse(stockee);
    if (!a || !Contient(AAdresses, *a)) return false;
  }
  // Done only after the loop has accepted every stored address. An empty host name keeps the name
  // already recorded.
  AParametres.AdressesIPLocale = AAdresses;
  if (!ANomPosteHote.empty()) AParametres.NomMachineLocal = ANomPosteHote;
  return true;
}

// ---- Data servers ----

void TServiceEtatServeurDonnees::DefinirProxies() {
  // The method and parameter names must match the interface exactly: LierParametreNumero raises on
  // a name the description does not have, so renaming one in the interface means renaming it here.
  DeclarerService<IServiceEtatServeurDonnees>(kMasqueServicesUTI, [this](IInfoServiceInvocable* d) {
    for (const char16_t* methode : {u"ServeurDonneesArrete", u"ServeurDonneesLance", u"ServeurDonneesEnService"})
      LierParametreNumero(d, methode, u"ANumeroServeurDonnees", Base()->XiServeursDonnees());
  });
}

void TServiceEtatServeurDonnees::ServeurDonneesArrete(Cardinal ANumeroServeurDonnees, Integer AIdentConnexion) {
  VerifierAppelantServicesUTI(Base(), DASU_EtatServeur);
  TXiServeurDonnees* table = Base()->XiServeursDonnees();
  VerifierModificationAutorisee(table, ANumeroServeurDonnees);
  TypeServeurDonnees s = table->LireArticle(ANumeroServeurDonnees);
  // Tested before the state, so that anyone but the controller is refused even when the server is
  // already stopped.
  if (!EstControleur(AIdentConnexion)) throw Exception(ServicesEtatServeursUTI_RS_ArretImpossible);
  // A repeated stop succeeds without a write or a notification.
  if (s.Etat == ES_Arrete) return;
  s.Etat = ES_Arrete;
  table->ModifierArticle(ANumeroServeurDonnees, s);
  NotifierChangementServeursDonnees(table, GM_Modification, s.Ident);
}

void TServiceEtatServeurDonnees::ServeurDonneesLance(Cardinal ANumeroServeurDonnees, Integer AIdentConnexion,
                                                     const String& ANomPosteHote) {
  VerifierAppelantServicesUTI(Base(), DASU_EtatServeur);
  TXiServeurDonnees* table = Base()->XiServeursDonnees();
  VerifierModificationAutorisee(table, ANumeroServeurDonnees);
  TypeServeurDonnees s = table->LireArticle(ANumeroServeurDonnees);
  // The sender is identified before the state is looked at, so an unknown one gets that error
  // rather than learning that the server is already launched.
  const std::vector<String> adresses = AdressesEmetteur(AIdentConnexion);
  if (s.Etat == ES_Lance) throw Exception(ServicesEtatServeursUTI_RS_DejaLance);
  // AssocierPosteHote works on the copy read above; a refusal leaves the table untouched.
  if (!AssocierPosteHote(s.ParametresPublication, adresses, ANomPosteHote))
    throw Exception(ServicesEtatServeursUTI_RS_ChargementImpossible);
  s.Etat = ES_Lance;
  table->ModifierArticle(ANumeroServeurDonnees, s);
  NotifierChangementServeursDonnees(table, GM_Modification, s.Ident);
  // Comes last, once the launch is recorded, so a refused launch never marks the connection.
  // Without a published server the step is skipped.
  if (Ref<IServeur> serveur = ServeurPublie()) serveur->DefinirServeurDonneesConnexion(AIdentConnexion, s.Ident);
}

void TServiceEtatServeurDonnees::ServeurDonneesEnService(Cardinal ANumeroServeurDonnees, Integer AIdentConnexion) {
  VerifierAppelantServicesUTI(Base(), DASU_EtatServeur);
  TXiServeurDonnees* table = Base()->XiServeursDonnees();
  VerifierModificationAutorisee(table, ANumeroServeurDonnees);
  TypeServeurDonnees s = table->LireArticle(ANumeroServeurDonnees);
  // Both other states are accepted: a server already in service is written and notified again.
  if (s.Etat == ES_Arrete) throw Exception(ServicesEtatServeursUTI_RS_ServeurArrete);
  // The addresses are dropped; the call is there for the exception it raises when the connection
  // cannot be identified.
  if (!EstControleur(AIdentConnexion)) AdressesEmetteur(AIdentConnexion);
  s.Etat = ES_EnService;
  table->ModifierArticle(ANumeroServeurDonnees, s);
  NotifierChangementServeursDonnees(table, GM_Modification, s.Ident);
}

// ---- Secondary servers ----

void TServiceEtatServeurSecondaire::DefinirProxies() {
  DeclarerService<IServiceEtatServeurSecondaire>(kMasqueServicesUTI, [this](IInfoServiceInvocable* d) {
    for (const char16_t* methode : {u"ServeurSecondaireArrete", u"ServeurSecondaireLance", u"ServeurSecondaireEnService"})
      LierParametreNumero(d, methode, u"ANumeroServeurSecondaire", Base()->XiServeursSecondaires());
  });
}

// Follows the same rules as the stop of a data server: the controller alone, and nothing written
// when already stopped.
void TServiceEtatServeurSecondaire::ServeurSecondaireArrete(Cardinal ANumeroServeurSecondaire, Integer AIdentConnexion) {
  VerifierAppelantServicesUTI(Base(), DASU_EtatServeur);
  TXiServeurSecondaire* table = Base()->XiServeursSecondaires();
  VerifierModificationAutorisee(table, ANumeroServeurSecondaire);
  TypeServeurSecondaire s = table->LireArticle(ANumeroServeurSecondaire);
  if (!EstControleur(AIdentConnexion)) throw Exception(ServicesEtatServeursUTI_RS_ArretImpossible);
  if (s.Etat == ES_Arrete) return;
  s.Etat = ES_Arrete;
  table->ModifierArticle(ANumeroServeurSecondaire, s);
  NotifierChangementServeursSecondaires(table, GM_Modification, s.Ident);
}

// Differs from the data server's launch in two ways: the controller may launch too, and a server
// already launched is accepted again.
void TServiceEtatServeurSecondaire::ServeurSecondaireLance(Cardinal ANumeroServeurSecondaire, Integer AIdentConnexion,
                                                           const String& ANomPosteHote) {
  VerifierAppelantServicesUTI(Base(), DASU_EtatServeur);
  TXiServeurSecondaire* table = Base()->XiServeursSecondaires();
  VerifierModificationAutorisee(table, ANumeroServeurSecondaire);
  TypeServeurSecondaire s = table->LireArticle(ANumeroServeurSecondaire);
  std::vector<String> adresses;
  if (!EstControleur(AIdentConnexion)) adresses = AdressesEmetteur(AIdentConnexion);
  // Without a host name the stored addresses and name are left alone and no match is required. The
  // controller brings no addresses, so if it gives a name it is accepted only while no address is
  // stored; otherwise the launch is refused.
  if (!ANomPosteHote.empty() && !AssocierPosteHote(s.ParametresPublication, adresses, ANomPosteHote))
    throw Exception(ServicesEtatServeursUTI_RS_ChargementImpossible);
  s.Etat = ES_Lance;
  table->ModifierArticle(ANumeroServeurSecondaire, s);
  NotifierChangementServeursSecondaires(table, GM_Modification, s.Ident);
  if (Ref<IServeur> serveur = ServeurPublie()) serveur->DefinirServeurSecondaireConnexion(AIdentConnexion, s.Ident);
}

void TServiceEtatServeurSecondaire::ServeurSecondaireEnService(Cardinal ANumeroServeurSecondaire, Integer AIdentConnexion) {
  VerifierAppelantServicesUTI(Base(), DASU_EtatServeur);
  TXiServeurSecondaire* table = Base()->XiServeursSecondaires();
  VerifierModificationAutorisee(table, ANumeroServeurSecondaire);
  // Stricter than for a data server, where an identified connection may also do this.
  if (!EstControleur(AIdentConnexion)) throw Exception(ServicesEtatServeursUTI_RS_MiseEnServiceImpossible);
  TypeServeurSecondaire s = table->LireArticle(ANumeroServeurSecondaire);
  // Only ES_Lance leads to service, so a second request for a server already in service raises,
  // unlike for a data server.
  if (s.Etat != ES_Lance) throw Exception(ServicesEtatServeursUTI_RS_ServeurArrete);
  s.Etat = ES_EnService;
  table->ModifierArticle(ANumeroServeurSecondaire, s);
  NotifierChangementServeursSecondaires(table, GM_Modification, s.Ident);
}

// ---- The controller's own stops ----

void ArreterServeurDonneesParControleur(TBaseXiUTI* ABase, Cardinal ANumeroServeurDonnees) {
  Ref<IServiceEtatServeurDonnees> service;
  ObtenirIServiceEtatServeurDonnees(ABase, service);
  if (!service) throw Exception(Format(ServicesEtatServeursUTI_RS_ServiceAbsent.Texte(), {String(u"IServiceEtatServeurDonnees")}));
  // As the controller itself: no connection in the connected user's context.
  const TContexteSuperviseurConnecte controleur;
  // The context object must live until this call returns. With no connection in it, the caller
  // check lets the call through and EstControleur accepts the identifier; under a remote caller's
  // connection the same identifier would be refused.
  service->ServeurDonneesArrete(ANumeroServeurDonnees, IdentConnexionControleur);
}

void ArreterServeurSecondaireParControleur(TBaseXiUTI* ABase, Cardinal ANumeroServeurSecondaire) {
  Ref<IServiceEtatServeurSecondaire> service;
  ObtenirIServiceEtatServeurSecondaire(ABase, service);
  if (!service) throw Exception(Format(ServicesEtatServeursUTI_RS_ServiceAbsent.Texte(), {String(u"IServiceEtatServeurSecondaire")}));
  // As the controller itself: no connection in the connected user's context.
  const TContexteSuperviseurConnecte controleur;
  // Needs the controller context just as the data server's stop does, and exceptions of the
  // service pass on to the caller.
  service->ServeurSecondaireArrete(ANumeroServeurSecondaire, IdentConnexionControleur);
}
