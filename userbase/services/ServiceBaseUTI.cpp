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

[[noreturn]] void LeverArticleParDefaut() {
  Ref<TResultatBaseArticleParDefaut> resultat(Creer<TResultatBaseArticleParDefaut>());
  resultat->CreerException()->Raise();
  throw Exception(resultat->GetMessage());
}

}  // namespace

void TServiceBase::VerifierModificationAutorisee(TXiClientServeur_* ATable, Cardinal N) {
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

bool AppelDistantServicesUTI() {
  Ref<IGestionUtilisateurConnecte> utilisateur;
  return EssayerObtenirIGestionUtilisateurConnecte(utilisateur) && utilisateur && utilisateur->GetIdentConnexion() != 0;
}

void VerifierAppelantServicesUTI(TBaseXiUTI* ABase, TypeDroitAppelServicesUTI ADroit) {
  Ref<IGestionUtilisateurConnecte> utilisateur;
  if (!EssayerObtenirIGestionUtilisateurConnecte(utilisateur) || !utilisateur) return;
  const Cardinal connexion = utilisateur->GetIdentConnexion();
  if (connexion == 0) return;
  const bool logue = utilisateur->GetStatut() < DemandeModif;
  if (logue) {
    // A server process of the suite (the kind its login was granted for) acts for its own users.
    Ref<IServeur> serveur;
    TypeClientIP client;
    if (EssayerObtenirIServeur(serveur) && serveur && serveur->TrouverClientConnecte(static_cast<Integer>(connexion), client) &&
        client.EstLogue()) {
      switch (client.GenreClientLogue()) {
        case GP_Serveur:
        case GP_ServeurHttp:
          return;
        case GP_Relais:
        case GP_ServiceWeb:
          if (ADroit != DASU_Gestion) return;
          break;
        default:
          break;
      }
    }
    if (ADroit == DASU_EtatServeur) throw Exception(ServicesBaseUtilisateurs_RS_AppelantNonAutorise);
    const Cardinal numero = ABase->XiUtilisateurs()->NumeroParIdent(utilisateur->GetIdentUtilisateur());
    if (numero != 0 && ABase->EstAdministrateur(numero)) return;
  }
  throw Exception(ServicesBaseUtilisateurs_RS_AppelantNonAutorise);
}
