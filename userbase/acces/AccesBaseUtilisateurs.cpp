/*
 * Finds the live user base through the manager registered in the service locator, then hands out
 * its tables and its services. The table getters answer null when there is no manager or no base,
 * while the service routines raise. Nothing is cached: each call starts again from the locator or
 * from the base it is given.
 */
#include "userbase/acces/AccesBaseUtilisateurs.h"

#include "comm/proxies/ListeProxies.h"
#include "foundation/serialisation/FormatSerialisation.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(AccesBaseUtilisateurs_RS_BaseAbsente, u"Aucune base d'utilisateurs n'est instanciée");
RESOURCESTRING(AccesBaseUtilisateurs_RS_ServiceAbsent, u"Le service des utilisateurs n'est pas recensé dans la base");

TBaseXiUTI* GetBaseXiUTI() {
  Ref<IGestionBaseUtilisateurs> gestion;
  if (!EssayerObtenirIGestionBaseUtilisateurs(gestion) || !gestion) return nullptr;
  return gestion->BaseXiUTI();
}

namespace {
template <class T, class F>
T* TableDeBase(F AAcces) {
  // One null test here serves all the table getters; the member pointer says which accessor to
  // call on the base.
  TBaseXiUTI* base = GetBaseXiUTI();
  return base ? (base->*AAcces)() : nullptr;
}
}  // namespace

TXiServeurDonnees* GetXiServeurDonnees() { return TableDeBase<TXiServeurDonnees>(&TBaseXiUTI::XiServeursDonnees); }
TXiServeurSecondaire* GetXiServeurSecondaire() {
  return TableDeBase<TXiServeurSecondaire>(&TBaseXiUTI::XiServeursSecondaires);
}
TXiGroupeUtilisateurs* GetXiGroupeUtilisateurs() { return TableDeBase<TXiGroupeUtilisateurs>(&TBaseXiUTI::XiGroupes); }
TXiUtilisateur* GetXiUtilisateur() { return TableDeBase<TXiUtilisateur>(&TBaseXiUTI::XiUtilisateurs); }
TXiAffectationUtilisateur* GetXiAffectationUtilisateur() {
  return TableDeBase<TXiAffectationUtilisateur>(&TBaseXiUTI::XiAffectations);
}
TXiBrisquel* GetXiBrisquel() { return TableDeBase<TXiBrisquel>(&TBaseXiUTI::XiBrisquel); }

TListeProxiesServicesInvocables* ListeProxiesDeBase(TBaseXiUTI* ABase) {
  if (ABase == nullptr) throw Exception(AccesBaseUtilisateurs_RS_BaseAbsente);
  Ref<IListeProxiesServicesInvocables> liste = ABase->GetListeProxies();
  // The Ref is released on return, so the raw pointer is good only while the base keeps its list.
  return dynamic_cast<TListeProxiesServicesInvocables*>(ObjetDeInterface(liste.get()));
}

void ObtenirIServiceUtilisateur(TBaseXiUTI* ABase, Ref<IServiceUtilisateur>& AService) {
  // Cleared first: without a list the next line assigns nothing, and an old reference would pass
  // the final test.
  AService = nullptr;
  if (TListeProxiesServicesInvocables* proxies = ListeProxiesDeBase(ABase)) AService = proxies->GetServiceParType<IServiceUtilisateur>();
  if (!AService) throw Exception(AccesBaseUtilisateurs_RS_ServiceAbsent);
}
