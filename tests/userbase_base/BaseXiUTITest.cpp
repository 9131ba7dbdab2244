// The user base object: its tables, the three merge steps and the rights queries.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/support/Exception.h"
#include "foundation/support/String.h"
#include "tests/userbase_base/ArticlesEssai.h"
#include "userbase/base/BaseXiUTI.h"
#include "userbase/initiaux/GestionnaireArticlesInitiauxUTI.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiBrisquel.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiServeurSecondaire.h"
#include "userbase/tables/XiUtilisateur.h"

using namespace essai;

namespace {

struct Detruire {
  void operator()(TBaseXi* ABase) const { delete ABase; }
};
using TBaseUTI = std::unique_ptr<TBaseXiUTI, Detruire>;

// A user base with its built-in articles (supervisor, guest, administration, modification and
// consultation groups).
TBaseUTI NouvelleBase() {
  TBaseUTI base(Creer<TBaseXiUTI>(Byte(1), 0u));
  DeclarerGestionnairesArticlesInitiauxControleur(
      *base, Ref<ICreationArticlesUtilisateurs>(
                 Creer<TCreationArticlesUtilisateursTables>(base->XiUtilisateurs(), base->XiGroupes())));
  EXPECT_FALSE(base->CreerArticlesInitiaux(nullptr, false));
  return base;
}

void Fusionner(TBaseXiUTI& ADest, TBaseXiUTI& ASource) {
  ADest.DesynchroniserTout();
  ADest.FusionnerDepuis(&ASource);
  ADest.SupprimerNonSynchronises();
}

// A base with a data server, two users, a group and two assignments.
struct BaseRemplie {
  TBaseUTI Base = NouvelleBase();
  Cardinal Srv = Serveur(*Base, "srv");
  Cardinal Alice = Utilisateur(*Base, "alice", "Alice");
  Cardinal Bob = Utilisateur(*Base, "bob", "Bob");
  Cardinal Admins = Groupe(*Base, "Chefs", GA_Modif);
  Cardinal AffAlice = Affecter(*Base, Srv, Alice, Admins);
  Cardinal AffBob = Affecter(*Base, Srv, Bob, Base->XiGroupes()->ChercherParNom(u"Consultation"));
};

}  // namespace

TEST(BaseXiUTI, CreatesItsTablesAndViewRequestsInOrder) {
  TBaseUTI base(Creer<TBaseXiUTI>(Byte(1), 0u));
  EXPECT_EQ(base->Mode(), 1);
  ASSERT_EQ(base->NombreTables(), 6);
  const char* attendus[] = {"TXIBRISQUEL", "TXIGROUPEUTILISATEURS", "TXISERVEURDONNEES", "TXISERVEURSECONDAIRE",
                            "TXIUTILISATEUR", "TXIAFFECTATIONUTILISATEUR"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(UpperCase(base->GetTableFromIndex(i)->ClassName()), S(attendus[i])) << i;
  ASSERT_EQ(base->Requetes().size(), 2u);
  EXPECT_EQ(base->Requetes()[0], base->RequetesServeurDonnees());
  EXPECT_EQ(base->RequetesServeurSecondaire()->Secondaires(), base->XiServeursSecondaires());
  // The assignment table refers to the others: a referenced user cannot go.
  BaseRemplie b;
  EXPECT_THROW(b.Base->XiUtilisateurs()->SupprimerArticle(b.Alice), Exception);
}

TEST(BaseXiUTI, MergingIntoAnIdenticalCopyChangesNothing) {
  BaseRemplie source;
  TBaseUTI copie(Creer<TBaseXiUTI>(Byte(1), 0u));
  Fusionner(*copie, *source.Base);
  EXPECT_EQ(Contenu(*copie), Contenu(*source.Base));
  const std::vector<TBytes> avant = Contenu(*copie);
  Fusionner(*copie, *source.Base);
  EXPECT_EQ(Contenu(*copie), avant);
  // Idents given later stay above the Idents taken over.
  const Cardinal n = Utilisateur(*copie, "nouveau", "Nouveau");
  EXPECT_GT(copie->XiUtilisateurs()->IdentParNumero(n), source.Base->XiUtilisateurs()->IdentParNumero(source.Bob));
}

TEST(BaseXiUTI, AMergeTranslatesReferencesAndDeletesWhatTheOtherBaseLacks) {
  BaseRemplie source;
  BaseRemplie dest;  // the same names, other Idents except the built-ins made in the same order
  const Cardinal seul = Utilisateur(*dest.Base, "seul", "Seul");
  const Cardinal supervisor = dest.Base->XiUtilisateurs()->NumeroSuperviseur();
  // A user of another Ident with the same login as a local one updates the local one.
  TypeUtilisateur alice = source.Base->XiUtilisateurs()->LireArticle(source.Alice);
  alice.Email = u"alice@exemple.org";
  alice.Ident = 900;
  source.Base->XiUtilisateurs()->TCustomXi::Modifier(source.Alice, &alice);
  const Cardinal identAliceLocal = dest.Base->XiUtilisateurs()->IdentParNumero(dest.Alice);

  Fusionner(*dest.Base, *source.Base);

  TXiUtilisateur* u = dest.Base->XiUtilisateurs();
  EXPECT_FALSE(u->Existe(seul));
  EXPECT_TRUE(u->Existe(supervisor));  // built-ins survive
  ASSERT_EQ(u->ChercherParLogin(u"alice"), dest.Alice);
  EXPECT_EQ(u->LireArticle(dest.Alice).Email, u"alice@exemple.org");
  EXPECT_EQ(u->IdentParNumero(dest.Alice), identAliceLocal);
  // Alice's assignment from the source points at the local Alice.
  TypeAffectationUtilisateur a{};
  ASSERT_TRUE(dest.Base->XiAffectations()->ChercherEtLireAffectation(dest.Alice, dest.Srv, a));
  EXPECT_EQ(a.NumeroGroupeUtilisateurs, dest.Base->XiGroupes()->ChercherParNom(u"Chefs"));
  EXPECT_EQ(dest.Base->XiAffectations()->GetNombreArticles(), 2u);
  EXPECT_EQ(u->GetNombreArticles(), source.Base->XiUtilisateurs()->GetNombreArticles());
}

TEST(BaseXiUTI, RightsQueries) {
  BaseRemplie b;
  TBaseXiUTI& base = *b.Base;
  const Cardinal spr = base.XiUtilisateurs()->NumeroSuperviseur();
  const Cardinal inv = base.XiUtilisateurs()->NumeroInvite();
  const Cardinal admin = base.XiGroupes()->NumeroGroupeAdministration();
  const Cardinal autre = Serveur(base, "autre");
  ASSERT_NE(spr, 0u);
  ASSERT_NE(inv, 0u);
  ASSERT_NE(admin, 0u);
  Affecter(base, autre, inv, admin);

  // The guest in an administration group is an administrator, not on that server.
  EXPECT_TRUE(base.EstAdministrateur(inv));
  EXPECT_FALSE(base.EstAdministrateurSurServeur(inv, autre));
  EXPECT_EQ(base.AutorisationSurServeur(inv, autre), GA_Admin);
  // The supervisor has the administration group everywhere, assigned or not.
  EXPECT_TRUE(base.EstAdministrateurSurServeur(spr, b.Srv));
  EXPECT_EQ(base.GroupeDeLUtilisateurSurServeur(spr, b.Srv), admin);
  EXPECT_EQ(base.AutorisationSurServeur(spr, autre), GA_Admin);
  EXPECT_TRUE(base.EstSuperviseurOuAffecte(spr));
  // An ordinary user: the group of the assignment, else consultation.
  EXPECT_EQ(base.AutorisationSurServeur(b.Alice, b.Srv), GA_Modif);
  EXPECT_EQ(base.AutorisationSurServeur(b.Alice, autre), GA_Consult);
  EXPECT_FALSE(base.EstAdministrateur(b.Alice));
  EXPECT_TRUE(base.EstSuperviseurOuAffecte(b.Alice));
  TypeGroupeUtilisateurs g{};
  EXPECT_EQ(base.LireGroupeDeLUtilisateurSurServeur(b.Alice, b.Srv, g), b.Admins);
  EXPECT_EQ(g.Nom, u"Chefs");
  // Unknown users and servers never raise.
  EXPECT_EQ(base.AutorisationSurServeur(999, b.Srv), GA_Consult);
  EXPECT_FALSE(base.EstAdministrateur(999));
  EXPECT_FALSE(base.EstAdministrateurSurServeur(999, 999));
  EXPECT_FALSE(base.EstSuperviseurOuAffecte(999));
  EXPECT_EQ(base.GroupeDeLUtilisateurSurServeur(b.Alice, 999), 0u);
  const Cardinal sansAffectation = Utilisateur(base, "zoe", "Zoe");
  EXPECT_FALSE(base.EstSuperviseurOuAffecte(sansAffectation));
}
