/*
 * Maps integer identifiers to interlocutors, so that a caller holding only the identifier can
 * reach the proxy list. One interlocutor may be registered under several identifiers in a single
 * call. The free function at the end goes through the published registry, not a given instance.
 */
#include "comm/interlocuteurs/GestionnaireInterlocuteurs.h"

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(GestionnaireInterlocuteurs_RS_Doublon, u"Doublons non autorisés");

void TGestionnaireInterlocuteurs::Ajouter(const std::vector<Integer>& AIdentifiants, const Ref<IInterlocuteur>& AInterlocuteur) {
  // Every check runs before the first insertion, so a refusal leaves the map untouched. The inner
  // loop catches repeats within the call: {5, 7, 5} raises at i = 2, j = 0, though 5 is not in the
  // map yet.
  for (std::size_t i = 0; i < AIdentifiants.size(); ++i) {
    if (FInterlocuteurs.count(AIdentifiants[i]) != 0) throw EListError(GestionnaireInterlocuteurs_RS_Doublon);
    for (std::size_t j = 0; j < i; ++j)
      if (AIdentifiants[j] == AIdentifiants[i]) throw EListError(GestionnaireInterlocuteurs_RS_Doublon);
  }
  for (Integer identifiant : AIdentifiants) FInterlocuteurs.emplace(identifiant, AInterlocuteur);
}

bool TGestionnaireInterlocuteurs::Trouver(Integer AIdentifiant, Ref<IInterlocuteur>& AInterlocuteur) {
  const auto it = FInterlocuteurs.find(AIdentifiant);
  AInterlocuteur = it == FInterlocuteurs.end() ? nullptr : it->second;
  return AInterlocuteur != nullptr;
}

void TGestionnaireInterlocuteurs::Vider() {
  for (auto& [identifiant, interlocuteur] : FInterlocuteurs) {
    interlocuteur->GetListeProxies().Vider();
    interlocuteur->GetGestionnaireInvocateursMultiplesCS().ViderListeProxies();
  }
  FInterlocuteurs.clear();
}

TListeProxiesServicesInvocables* ListeProxiesInterlocuteur(Integer AIdentifiant) {
  Ref<IGestionnaireInterlocuteurs> registre;
  Ref<IInterlocuteur> interlocuteur;
  // The pointer returned owns nothing: the local references end with this call.
  if (!EssayerObtenirIGestionnaireInterlocuteurs(registre) || !registre->Trouver(AIdentifiant, interlocuteur)) return nullptr;
  return &interlocuteur->GetListeProxies();
}
