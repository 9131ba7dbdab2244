/*
 * Puts a caller check in front of the profile store: each of the four service methods first calls
 * VerifierAppelant, then passes its arguments unchanged to FGestion. The check throws, so a
 * refused call ends before the store is reached. DefinirProxies declares the service under its
 * interface, and ObtenirServiceProfilsMessagerie is the other end, which finds it again in a proxy
 * list.
 */
#include "application/messagerie/ServiceProfilsMessagerie.h"

#include "comm/proxies/ListeProxies.h"
#include "foundation/invocation/ConcentrateurDInterface.h"
#include "comm/proxies/ProxyGeneriqueServiceInvocable.h"
#include "comm/utilisateur/GestionUtilisateurConnecte.h"
#include "foundation/support/ResourceString.h"
#include "userbase/notification/AccesBaseUtilisateurs.h"
#include "userbase/tables/XiUtilisateur.h"

RESOURCESTRING(ServiceProfilsMessagerie_RS_AppelantNonAutorise,
               u"Opération refusée : l'appelant n'a pas les droits nécessaires");

namespace {

// Every kind of client may ask for the service; the calls themselves are checked.
constexpr Cardinal kMasqueTousClients = 0xFFFFFFFFu;

// A call of this process passes; one received on a connection needs it logged in, and, to change
// a profile, logged in as the supervisor.
void VerifierAppelant(bool AModification) {
  Ref<IGestionUtilisateurConnecte> utilisateur;
  if (!EssayerObtenirIGestionUtilisateurConnecte(utilisateur) || !utilisateur) return;
  // Connection 0 stands for a call made inside this process, which needs no login.
  if (utilisateur->GetIdentConnexion() == 0) return;
  // A status below DemandeModif counts as logged in, which is enough for a reading. A status at or
  // above it skips this block and reaches the throw, for readings and changes alike.
  if (utilisateur->GetStatut() < DemandeModif) {
    if (!AModification) return;
    Ref<IAccesBaseUtilisateurs> base;
    // Without the user base or its user table the supervisor cannot be identified, so the change
    // falls through to the refusal.
    if (EssayerObtenirIAccesBaseUtilisateurs(base) && base && base->XiUtilisateur() != nullptr) {
      TXiUtilisateur* utilisateurs = base->XiUtilisateur();
      const Cardinal numero = utilisateurs->NumeroParIdent(utilisateur->GetIdentUtilisateur());
      // The supervisor is recognised by number. The test against 0 keeps a user number of 0 from
      // matching a supervisor number that is also 0.
      if (numero != 0 && numero == utilisateurs->NumeroSuperviseur()) return;
    }
  }
  throw Exception(ServiceProfilsMessagerie_RS_AppelantNonAutorise);
}

}  // namespace

void TServiceProfilsMessagerie::DefinirProxies() {
  DeclarerProxy(Ref<IProxyServiceInvocable>(Creer<TProxyGeneriqueServiceInvocable>(
      TInfoServiceInvocableAuto::Pour<IServiceProfilsMessagerie>(), kMasqueTousClients, false)));
}

TArrayProfilMessagerie TServiceProfilsMessagerie::RecupererListe() {
  VerifierAppelant(false);
  return FGestion->RecupererListe();
}

void TServiceProfilsMessagerie::AjouterProfil(const TypeProfilMessagerie& AProfil) {
  VerifierAppelant(true);
  FGestion->AjouterProfil(AProfil);
}

void TServiceProfilsMessagerie::ModifierProfil(const String& AIdentifiant, const TypeProfilMessagerie& AProfil) {
  // Needed even for an unknown identifier, since the store then adds the profile instead of
  // replacing one.
  VerifierAppelant(true);
  FGestion->ModifierProfil(AIdentifiant, AProfil);
}

void TServiceProfilsMessagerie::SupprimerProfil(const String& AIdentifiant) {
  // Checked first because the store rewrites its section even when no profile matches.
  VerifierAppelant(true);
  FGestion->SupprimerProfil(AIdentifiant);
}

Ref<IServiceProfilsMessagerie> ObtenirServiceProfilsMessagerie(const TListeProxiesServicesInvocables* AListeProxies) {
  // Contient is asked first, so a list without the service gives a null reference that callers
  // must test.
  if (!AListeProxies || !AListeProxies->Contient(IServiceProfilsMessagerie::iid)) return nullptr;
  return AListeProxies->GetServiceParType<IServiceProfilsMessagerie>();
}
