/*
 * Creates users and groups directly in their tables. Each method makes its checks before it asks
 * for a new article, so a refusal throws with the table unchanged. The checks for a unique kind or
 * level go through an index of the table, where 0 means that nothing matched.
 */
#include "userbase/initiaux/CreationArticlesUtilisateurs.h"

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiUtilisateur.h"

RESOURCESTRING(ServicesBaseUtilisateurs_RS_GenreUniqueExistant, u"Un utilisateur de ce genre \"unique\" existe déjà !!");
RESOURCESTRING(ServicesBaseUtilisateurs_RS_NomObligatoire, u"Un utilisateur doit avoir un nom !!");
RESOURCESTRING(ServicesBaseUtilisateurs_RS_LoginObligatoire, u"Un utilisateur ne peut pas avoir un login vide !!");
RESOURCESTRING(ServicesBaseUtilisateurs_RS_GroupeAdminExistant, u"un groupe utilisateurs de type \"Admin\" existe déjà !!");

TCreationArticlesUtilisateursTables::TCreationArticlesUtilisateursTables(TXiUtilisateur* AUtilisateurs,
                                                                         TXiGroupeUtilisateurs* AGroupes)
    : TObjetInterfacable(true), FUtilisateurs(AUtilisateurs), FGroupes(AGroupes) {}

Cardinal TCreationArticlesUtilisateursTables::CreerUtilisateur(const String& ACivilite, const String& ANom,
                                                               const String& APrenom, const TypeLoginChiffre& ALogin,
                                                               TypeGenreUtilisateur AGenre) {
  // Only GU_Standard may be held by several users. For another kind, the key carries the kind
  // alone, so one existing user of that kind is enough to refuse, whatever its name or login.
  if (AGenre != GU_Standard) {
    TypeUtilisateur cle{};
    cle.GenreUtilisateur = AGenre;
    if (TXiUtilisateur::ChercherParCle(FUtilisateurs->IndexGenre(), cle) != 0)
      throw Exception(ServicesBaseUtilisateurs_RS_GenreUniqueExistant);
  }
  if (ANom.empty()) throw Exception(ServicesBaseUtilisateurs_RS_NomObligatoire);
  if (ALogin.GetValeur().empty()) throw Exception(ServicesBaseUtilisateurs_RS_LoginObligatoire);
  // Fields not assigned below keep the values NouvelArticle gave them; that includes MDPModifiable
  // for kinds other than GU_SuperUtilisateur.
  TypeUtilisateur u = FUtilisateurs->NouvelArticle();
  u.Civilite = ACivilite;
  u.Nom = ANom;
  u.Prenom = APrenom;
  u.LoginUtilisateur = ALogin;
  u.GenreUtilisateur = AGenre;
  if (AGenre == GU_SuperUtilisateur) u.MDPModifiable = true;
  return FUtilisateurs->CreerArticle(u);
}

Cardinal TCreationArticlesUtilisateursTables::CreerGroupe(TypeGenreAutorisation AAutorisation, const String& ANom,
                                                          const TypeConnexionAutoriseeGenreClientMetier& AConnexionAutorisee,
                                                          const TypeDroitsGenreClientMetier& ADroits) {
  // Only the GA_Admin level is limited to one group: a second GA_Modif group passes here. The name
  // is not tested in this method, so a refusal over it comes from CreerArticle.
  if (AAutorisation == GA_Admin) {
    TypeGroupeUtilisateurs cle{};
    cle.Autorisations = GA_Admin;
    if (TXiGroupeUtilisateurs::ChercherParCle(FGroupes->IndexAutorisations(), cle) != 0)
      throw Exception(ServicesBaseUtilisateurs_RS_GroupeAdminExistant);
  }
  TypeGroupeUtilisateurs g = FGroupes->NouvelArticle();
  g.Autorisations = AAutorisation;
  g.Nom = ANom;
  g.ConnexionAutorisee = AConnexionAutorisee;
  g.Droits = ADroits;
  return FGroupes->CreerArticle(g);
}
