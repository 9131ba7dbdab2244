/*
 * Sets the supervisor's password from its hexadecimal scrambled form and records the outcome in
 * the administration journal. The text is decoded and its length tested first; the change itself
 * then runs under the supervisor's connected context. A refusal is turned into an exception so
 * that it takes the same failure path as an error raised below.
 */
#include "web/superviseur/ServiceASGestionUtilisateursImpl.h"

#include "comm/proxies/ProxyGeneriqueServiceInvocable.h"
#include "comm/utilisateur/GestionUtilisateurConnecte.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "userbase/acces/AccesBaseUtilisateurs.h"
#include "userbase/acces/FacadesUtilisateur.h"
#include "userbase/tables/XiUtilisateur.h"
#include "web/journaux/AdminServeurJournalEvenement.h"

RESOURCESTRING(ImplServiceASGestionUtilisateurs_RS_MotDePasseTropCourt, u"Le mot de passe doit comprendre au moins %d caractères");
RESOURCESTRING(ImplServiceASGestionUtilisateurs_RS_SuccesModificationMdpSPR, u"Attribution du mot de passe SPR");
RESOURCESTRING(ImplServiceASGestionUtilisateurs_RS_EchecModificationMdpSPR, u"Echec lors de l'attribution du mot de passe SPR");

namespace {

constexpr Cardinal kClientAdministration = 0x80;

// Without an administration journal the message is dropped and nothing is raised, so the password
// change does not depend on it.
void Journaliser(Integer AStatut, const String& AMessage) {
  Ref<IAdminJournalEvenement> journal;
  if (EssayerObtenirIAdminJournalEvenement(journal) && journal) journal->AjouterEvenement(u"HIST", AStatut, AMessage);
}

}  // namespace

void TServiceASGestionUtilisateurs::AffecterMotDePasseSPR(const String& AMotDePasseHexa) {
  TypeMotDePasseChiffre motDePasse;
  motDePasse.DepuisHexa(AMotDePasseHexa);
  // The length is taken on the unscrambled value, in characters, not on the hexadecimal text.
  if (NombreCaracteres(motDePasse.GetValeur()) < static_cast<std::size_t>(kLongueurMinimaleMotDePasseSPR))
    throw Exception(Format(ImplServiceASGestionUtilisateurs_RS_MotDePasseTropCourt.Texte(), {kLongueurMinimaleMotDePasseSPR}));
  try {
    TXiUtilisateur* utilisateurs = GetXiUtilisateur();
    const Cardinal superviseur = utilisateurs ? utilisateurs->NumeroSuperviseur() : 0;
    // A refused change (no live base, no supervisor) is a failure like one that raises.
    bool modifie = false;
    {
      // The administration tool acts for the supervisor; the context of the moment comes back after.
      TContexteSuperviseurConnecte superviseurConnecte;
      // The block ends before the outcome is journalled, so the supervisor's context covers this
      // call alone.
      modifie = ModifierMotDePasseUtilisateur(superviseur, motDePasse, true);
    }
    if (!modifie)
      throw Exception(ImplServiceASGestionUtilisateurs_RS_EchecModificationMdpSPR);
    Journaliser(0, ImplServiceASGestionUtilisateurs_RS_SuccesModificationMdpSPR);
  } catch (...) {
    // Also catches the refusal raised above, so both kinds of failure are journalled here.
    Journaliser(2, ImplServiceASGestionUtilisateurs_RS_EchecModificationMdpSPR);
    throw;
  }
}

void TServiceASGestionUtilisateurs::DefinirProxies() {
  DeclarerProxy(TProxyGeneriqueServiceInvocable::Pour<IServiceASGestionUtilisateurs>(kClientAdministration, false));
}
