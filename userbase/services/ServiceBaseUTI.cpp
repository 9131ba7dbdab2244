/*
 * Decides who may call the user-base services and guards the articles they change. Two entry
 * points share one rule, AppelAutorise: ConnexionAutoriseeServicesUTI applies it to a connection
 * record before any call, and VerifierAppelantServicesUTI applies it during a call, reading the
 * connected-user context and raising on refusal. The article checks test existence first, then ask
 * the table whether it permits the change.
 */
#include "userbase/services/ServiceBaseUTI.h"

#include "comm/proxies/ListeProxies.h"
#include "comm/serveur/Serveur.h"
#include "comm/utilisateur/GestionUtilisateurConnecte.h"
#include "foundation/support/ResourceString.h"
#include "store/netbase/NetResultat.h"
#include "store/netbase/SerialisateursArticle.h"
#include "userbase/tables/XiUtilisateur.h"

RESOURCESTRING(ServicesBaseUtilisateurs_RS_AppelantNonAutorise,
               u"Opération refusée : l'appelant n'a pas les droits nécessaires");
RESOURCESTRING(ServicesBaseUtilisateurs_RS_ParametreInconnu, u"Paramètre %s de %s inconnu");

TServiceBase::TServiceBase(TListeProxiesServicesInvocables* AListe, TBaseXiUTI* ABase)
    : TServiceInvocable(AListe), FBase(ABase), FGestInvocateursCS(ABase->GestionnaireInvocateursMultiples()) {}

namespace {

// Raise() is expected to leave by an exception; the throw after it keeps the [[noreturn]] promise,
// with the same message, should Raise() return.
[[noreturn]] void LeverArticleParDefaut() {
  Ref<TResultatBaseArticleParDefaut> resultat(Creer<TResultatBaseArticleParDefaut>());
  resultat->CreerException()->Raise();
  throw Exception(resultat->GetMessage());
}

}  // namespace

void TServiceBase::VerifierModificationAutorisee(TXiClientServeur_* ATable, Cardinal N) {
  // Existence comes first, so that a missing number gets its own exception and the table is asked
  // only about a live article.
  ATable->VerifierExistence(N, false);
  if (!ATable->ModificationAutorisee(N)) LeverArticleParDefaut();
}

void TServiceBase::VerifierSuppressionAutorisee(TXiClientServeur_* ATable, Cardinal N) {
  ATable->VerifierExistence(N, false);
  if (!ATable->SuppressionAutorisee(N)) LeverArticleParDefaut();
}

void TServiceBase::LierParametreNumero(IInfoServiceInvocable* ADescription, const String& AMethode, const String& AParametre,
                                       TXiClientServeur_* ATable) {
  if (!DeclarerSerialisateurNumeroArticle(ADescription, AMethode, AParametre, ATable))
    throw Exception(Format(ServicesBaseUtilisateurs_RS_ParametreInconnu.Texte(), {AParametre, AMethode}));
}

Ref<ITransactionBase> TServiceBaseTransactionnel::CreerTransaction() { return Base()->CreerTransaction(false); }

// A missing context, a null one and connection 0 all count as a local call.
bool AppelDistantServicesUTI() {
  Ref<IGestionUtilisateurConnecte> utilisateur;
  return EssayerObtenirIGestionUtilisateurConnecte(utilisateur) && utilisateur && utilisateur->GetIdentConnexion() != 0;
}

namespace {

// The process kind is tried first, then the user's own rights. For example GP_Relais passes at
// once for DASU_Brisquel, but for DASU_Gestion it leaves the switch and passes only if its user is
// an administrator.
bool AppelAutorise(TBaseXiUTI* ABase, TypeDroitAppelServicesUTI ADroit, TypeGenreProcess AGenreLogue, Cardinal AIdentUtilisateur) {
  // A server process of the suite (the kind its login was granted for) acts for its own users.
  switch (AGenreLogue) {
    case GP_Serveur:
    case GP_ServeurHttp:
      return true;
    case GP_Relais:
    case GP_ServiceWeb:
      if (ADroit != DASU_Gestion) return true;
      break;
    default:
      break;
  }
  // The four server kinds have already returned true for this right, so whoever gets here is
  // refused before the administrator test can let him in.
  if (ADroit == DASU_EtatServeur) return false;
  // An identifier with no user in the table gives number 0, which is refused.
  const Cardinal numero = ABase->XiUtilisateurs()->NumeroParIdent(AIdentUtilisateur);
  return numero != 0 && ABase->EstAdministrateur(numero);
}

}  // namespace

// The order of the tests matters: a null base or a connection that is not logged in gives false
// before the base is used.
bool ConnexionAutoriseeServicesUTI(TBaseXiUTI* ABase, TypeDroitAppelServicesUTI ADroit, const TypeClientIP& AClient) {
  return ABase && AClient.EstLogue() && AppelAutorise(ABase, ADroit, AClient.GenreClientLogue(), AClient.IdentUtilisateur);
}

// Returning normally means the call is allowed; every refusal ends at the single throw at the
// bottom.
void VerifierAppelantServicesUTI(TBaseXiUTI* ABase, TypeDroitAppelServicesUTI ADroit) {
  Ref<IGestionUtilisateurConnecte> utilisateur;
  if (!EssayerObtenirIGestionUtilisateurConnecte(utilisateur) || !utilisateur) return;
  const Cardinal connexion = utilisateur->GetIdentConnexion();
  if (connexion == 0) return;
  // A context whose status has reached DemandeModif skips the rule altogether and is refused,
  // administrator or not.
  if (utilisateur->GetStatut() < DemandeModif) {
    Ref<IServeur> serveur;
    TypeClientIP client;
    // The kind comes from the server's record of the connection, not from the call. When no server
    // is published or the connection is not found, GP_Inconnu leaves only the administrator test,
    // and so refuses DASU_EtatServeur.
    const TypeGenreProcess genre =
        EssayerObtenirIServeur(serveur) && serveur && serveur->TrouverClientConnecte(static_cast<Integer>(connexion), client)
            ? client.GenreClientLogue()
            : GP_Inconnu;
    if (AppelAutorise(ABase, ADroit, genre, utilisateur->GetIdentUtilisateur())) return;
  }
  throw Exception(ServicesBaseUtilisateurs_RS_AppelantNonAutorise);
}
