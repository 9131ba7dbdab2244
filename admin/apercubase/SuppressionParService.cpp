/*
 * Finds which service deletes the articles of a table and calls it. SuppressionDe does the
 * matching and returns a function, empty when the base, its proxy list or the table does not
 * qualify. Both public functions go through it, so the answer to "is it possible" and the deletion
 * itself rest on the same rules.
 */
#include "admin/apercubase/SuppressionParService.h"

#include <functional>

#include "comm/proxies/ListeProxies.h"
#include "foundation/serialisation/FormatSerialisation.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "userbase/base/BaseXiUTI.h"
#include "userbase/services/InterfacesServicesServeurs.h"
#include "userbase/services/InterfacesServicesUTI.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiServeurSecondaire.h"
#include "userbase/tables/XiUtilisateur.h"

RESOURCESTRING(SuppressionParService_RS_SansService, u"La table %s n'a pas de service de suppression");
RESOURCESTRING(SuppressionParService_RS_ServiceAbsent, u"Le service de suppression de la table %s est absent");

namespace {

template <class I>
std::function<void(Cardinal)> Suppression(TListeProxiesServicesInvocables* AListe, const String& ATable) {
  // The service is looked up when the function runs, not when it is built. The list is captured as
  // a plain pointer and must outlive the function; the table's name is copied.
  return [AListe, ATable](Cardinal N) {
    Ref<I> service = AListe->GetServiceParType<I>();
    if (!service) throw Exception(Format(SuppressionParService_RS_ServiceAbsent.Texte(), {ATable}));
    service->Supprimer(N);
  };
}

// The deletion of ATable's articles through its service; empty when it has none.
std::function<void(Cardinal)> SuppressionDe(TBaseXi* ABase, const TXiClientServeur_* ATable) {
  auto* base = dynamic_cast<TBaseXiUTI*>(ABase);
  if (base == nullptr || ATable == nullptr) return {};
  auto* liste = dynamic_cast<TListeProxiesServicesInvocables*>(ObjetDeInterface(base->GetListeProxies().get()));
  if (liste == nullptr) return {};
  const String nom = ATable->ClassName();
  // Compares addresses, not classes: a table of the same class that belongs to another base does
  // not match.
  const auto est = [ATable](const TXiClientServeur_* ATableBase) { return ATableBase == ATable; };
  if (est(base->XiUtilisateurs())) return Suppression<IServiceUtilisateur>(liste, nom);
  if (est(base->XiGroupes())) return Suppression<IServiceGroupeUtilisateurs>(liste, nom);
  if (est(base->XiAffectations())) return Suppression<IServiceAffectationUtilisateur>(liste, nom);
  if (est(base->XiServeursDonnees())) return Suppression<IServiceServeurDonnees>(liste, nom);
  if (est(base->XiServeursSecondaires())) return Suppression<IServiceServeurSecondaire>(liste, nom);
  return {};
}

}  // namespace

bool SuppressionParServicePossible(TBaseXi* ABase, const TXiClientServeur_* ATable) {
  // Tells only that the table has a known kind of service. If the list cannot supply it,
  // SupprimerParService still raises the "absent" message.
  return static_cast<bool>(SuppressionDe(ABase, ATable));
}

void SupprimerParService(TBaseXi* ABase, TXiClientServeur_* ATable, Cardinal ANumero) {
  const std::function<void(Cardinal)> supprimer = SuppressionDe(ABase, ATable);
  // A null table also ends up here, with an empty name in the message.
  if (!supprimer) throw Exception(Format(SuppressionParService_RS_SansService.Texte(), {ATable ? ATable->ClassName() : String()}));
  supprimer(ANumero);
}
