/*
 * Keeps the user groups reachable by name, by authorisation level and by online account, and gives
 * new groups their starting values. Only the name index is unique.
 */
#include "userbase/tables/XiGroupeUtilisateurs.h"

#include "userbase/tables/XiBrisquel.h"

namespace {
constexpr Cardinal DelaiDeconnexionParDefaut = 7200;  // two hours
}

TXiGroupeUtilisateurs_Base::TXiGroupeUtilisateurs_Base(TXiBrisquel* AXiBrisquel) : FXiBrisquel(AXiBrisquel) {
  FIndexNom = Index({u"Nom"}, true);
  FIndexAutorisations = Index({u"Autorisations"}, false);
  FIndexBrisquel = Index({u"NumeroBrisquel"}, false);
}

void TXiGroupeUtilisateurs_Base::InitialiserArticle(TypeGroupeUtilisateurs& ARecord) {
  ARecord.Autorisations = GA_Modif;
  ARecord.DeconnexionAuto = false;
  // Set although automatic disconnection is off, so that switching it on starts from 7200 s and
  // not from 0.
  ARecord.DelaiDeconnexion = DelaiDeconnexionParDefaut;
  ARecord.Synchronise = true;
}

void TXiGroupeUtilisateurs_Base::DeclarerReferencements() {
  // True accepts a null number: a group may have no online account.
  DeclarerReferencement(u"NumeroBrisquel", FXiBrisquel, true);
}

Cardinal TXiGroupeUtilisateurs::ChercherParNom(std::u16string_view ANom) {
  TypeGroupeUtilisateurs cle = Cle();
  cle.Nom = ANom;
  return ChercherParCle(IndexNom(), cle);
}

// Judges by the group's level, not by the remembered administration number, so more than one group
// can answer true.
bool TXiGroupeUtilisateurs::EstGroupeAdministration(Cardinal ANumero) const {
  const TypeGroupeUtilisateurs* g = Donnees(ANumero);
  if (g == nullptr) throw EExceptionArticleInexistant(this, ANumero);
  return g->Autorisations == GA_Admin;
}
