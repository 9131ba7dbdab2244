/*
 * Finds or creates the built-in users and groups and gives the numbers of the supervisor, the
 * guest and the administration group to their tables. Each article is looked up before it is
 * created, so a later run finds the earlier ones again, and AChercherSeulement stops after the
 * lookup. Creations go through ICreationArticlesUtilisateurs, their exceptions turned into 0. The
 * group steps take their rights from the virtual DroitsParDefaut, which lets the SV class change
 * the rights without repeating the steps.
 */
#include "userbase/initiaux/GestionnaireArticlesInitiauxUTI.h"

#include "foundation/support/ResourceString.h"
#include "userbase/initiaux/DroitsParDefaut.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiUtilisateur.h"

RESOURCESTRING(Const_BaseUtilisateurs_RS_UtilisateurSuperviseur, u"Superviseur");
RESOURCESTRING(Const_BaseUtilisateurs_RS_UtilisateurInvite, u"Invité");
RESOURCESTRING(Const_BaseUtilisateurs_RS_NomGroupeAdministration, u"Administration");
RESOURCESTRING(Const_BaseUtilisateurs_RS_NomGroupeModification, u"Modification");
RESOURCESTRING(Const_BaseUtilisateurs_RS_NomGroupeConsultation, u"Consultation");

namespace {

constexpr char16_t LoginSuperviseur[] = u"SPR";
constexpr char16_t LoginInvite[] = u"INV";

// A creation refused by a check or by the table leaves the base without that article.
template <class F>
Cardinal CreerSansException(F ACreer) {
  // Zero is also what the lookups give when nothing matches, so callers test one value for both
  // cases. The error text is lost here.
  try {
    return ACreer();
  } catch (const std::exception&) {
    return 0;
  }
}

// Connexions(true, false) allows GCM_QUILLO and refuses GCM_VIESCOLAIRE.
TypeConnexionAutoriseeGenreClientMetier Connexions(bool AQuillo, bool AVieScolaire) {
  TypeConnexionAutoriseeGenreClientMetier c{};
  c[GCM_QUILLO] = AQuillo;
  c[GCM_VIESCOLAIRE] = AVieScolaire;
  return c;
}

}  // namespace

TGestionnaireArticlesInitiauxUTI::TGestionnaireArticlesInitiauxUTI(TBaseXi* ABase,
                                                                   Ref<ICreationArticlesUtilisateurs> ACreation)
    : FBase(ABase), FCreation(std::move(ACreation)) {}

TXiUtilisateur* TGestionnaireArticlesInitiauxUTI::Utilisateurs() const { return FBase->GetTable<TXiUtilisateur>(); }

TXiGroupeUtilisateurs* TGestionnaireArticlesInitiauxUTI::Groupes() const {
  return FBase->GetTable<TXiGroupeUtilisateurs>();
}

Cardinal TGestionnaireArticlesInitiauxUTI::TrouverOuCreerUtilisateur(bool AChercherSeulement, const String& ACivilite,
                                                                     const String& ANom, const String& APrenom,
                                                                     const TypeLoginChiffre& ALogin,
                                                                     TypeGenreUtilisateur AGenre) {
  // The key holds only the kind: a supervisor whose name or login was changed is still found, and
  // no second one is made.
  TypeUtilisateur cle{};
  cle.GenreUtilisateur = AGenre;
  const Cardinal trouve = TXiUtilisateur::ChercherParCle(Utilisateurs()->IndexGenre(), cle);
  if (trouve != 0 || AChercherSeulement) return trouve;
  return CreerSansException([&] { return FCreation->CreerUtilisateur(ACivilite, ANom, APrenom, ALogin, AGenre); });
}

void TGestionnaireUtilisateursInitiaux::CreerArticlesInitiaux(bool AChercherSeulement) {
  TXiUtilisateur* table = Utilisateurs();
  const Cardinal superviseur =
      TrouverOuCreerUtilisateur(AChercherSeulement, String(), LoadResString(Const_BaseUtilisateurs_RS_UtilisateurSuperviseur),
                                String(), TypeLoginChiffre::DepuisTexte(LoginSuperviseur), GU_SuperUtilisateur);
  // The number is passed on even when it is 0, but only a real article is declared as built in. A
  // supervisor that could not be created does not stop the guest below from being handled.
  table->SetNumeroSuperviseur(superviseur);
  if (superviseur != 0) table->DeclarerArticleParDefaut(superviseur);
  const Cardinal invite =
      TrouverOuCreerUtilisateur(AChercherSeulement, String(), LoadResString(Const_BaseUtilisateurs_RS_UtilisateurInvite),
                                String(), TypeLoginChiffre::DepuisTexte(LoginInvite), GU_Invite);
  table->SetNumeroInvite(invite);
  if (invite != 0) table->DeclarerArticleParDefaut(invite);
}

Cardinal TGestionnaireGroupesUtilisateursInitiaux::TrouverOuCreerGroupe(
    bool AChercherSeulement, TypeGenreAutorisation AAutorisation, const String& ANom,
    const TypeConnexionAutoriseeGenreClientMetier& AConnexionAutorisee, const TypeDroitsGenreClientMetier& ADroits) {
  TXiGroupeUtilisateurs* table = Groupes();
  Cardinal trouve = 0;
  // The level comes before the name so that a renamed administration group is still recognised.
  // Other levels are matched by name alone: an existing group named "Modification" is returned as
  // it stands, its level, connections and rights neither compared nor changed.
  if (AAutorisation == GA_Admin) {
    TypeGroupeUtilisateurs cle{};
    cle.Autorisations = GA_Admin;
    trouve = TXiGroupeUtilisateurs::ChercherParCle(table->IndexAutorisations(), cle);
  }
  if (trouve == 0) trouve = table->ChercherParNom(ANom);
  if (trouve != 0 || AChercherSeulement) return trouve;
  return CreerSansException([&] { return Creation().CreerGroupe(AAutorisation, ANom, AConnexionAutorisee, ADroits); });
}

TypeDroitsGenreClientMetier TGestionnaireGroupesUtilisateursInitiaux::DroitsParDefaut(TypeGenreAutorisation) {
  return TypeDroitsGenreClientMetier{};
}

void TGestionnaireGroupesUtilisateursInitiaux::CreerArticlesInitiaux(bool AChercherSeulement) {
  // DroitsParDefaut is virtual: the same call gives an empty value in this class and the full
  // GA_Admin set in the SV class.
  const Cardinal administration =
      TrouverOuCreerGroupe(AChercherSeulement, GA_Admin, LoadResString(Const_BaseUtilisateurs_RS_NomGroupeAdministration),
                           Connexions(true, true), DroitsParDefaut(GA_Admin));
  TXiGroupeUtilisateurs* table = Groupes();
  table->SetNumeroGroupeAdministration(administration);
  if (administration != 0) table->DeclarerArticleParDefaut(administration);
}

void TGestionnaireGroupesUtilisateursInitiauxSV::CompleterArticlesInitiaux(Cardinal ANombreArticlesAvant) {
  // The count dates from before the initial articles were made, so an administration group just
  // created does not prevent the two others. With 0 articles before, both are looked up and
  // created if missing; with 1 or more, nothing is added, so a group the users deleted or renamed
  // does not come back.
  if (ANombreArticlesAvant != 0) return;
  // The returned numbers are dropped: unlike the administration group, these two are neither
  // remembered by the table nor declared as built in, and a failed creation goes unnoticed.
  TrouverOuCreerGroupe(false, GA_Modif, LoadResString(Const_BaseUtilisateurs_RS_NomGroupeModification),
                       Connexions(true, false), DroitsParDefaut(GA_Modif));
  TrouverOuCreerGroupe(false, GA_Consult, LoadResString(Const_BaseUtilisateurs_RS_NomGroupeConsultation),
                       Connexions(true, false), DroitsParDefaut(GA_Consult));
}

TypeDroitsGenreClientMetier TGestionnaireGroupesUtilisateursInitiauxSV::DroitsParDefaut(TypeGenreAutorisation AAutorisation) {
  return DroitsParDefautNiveau(AAutorisation);
}

// Nothing is looked up or created here. Both managers share the same ACreation and keep the plain
// address of ABase.
void DeclarerGestionnairesArticlesInitiauxControleur(TBaseXi& ABase, const Ref<ICreationArticlesUtilisateurs>& ACreation) {
  ABase.DeclarerGestionnaireArticlesInitiaux(
      TXiUtilisateur::StaticClass(),
      Ref<IGestionnaireArticlesInitiaux>(Creer<TGestionnaireUtilisateursInitiaux>(&ABase, ACreation)));
  ABase.DeclarerGestionnaireArticlesInitiaux(
      TXiGroupeUtilisateurs::StaticClass(),
      Ref<IGestionnaireArticlesInitiaux>(Creer<TGestionnaireGroupesUtilisateursInitiauxSV>(&ABase, ACreation)));
}
