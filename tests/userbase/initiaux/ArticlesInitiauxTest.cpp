// The built-in articles of a user base run by the object store, their default rights, and the
// supervisor's password at first start.
#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <sstream>

#include "foundation/support/Exception.h"
#include "foundation/support/String.h"
#include "userbase/initiaux/DroitsParDefaut.h"
#include "userbase/initiaux/GestionnaireArticlesInitiauxUTI.h"
#include "userbase/initiaux/MotDePasseSuperviseur.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiBrisquel.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiServeurSecondaire.h"
#include "userbase/tables/XiUtilisateur.h"

namespace {

// The six tables in an object model, registered in the user base's order.
class TBaseUtilisateursTest : public TBaseXi {
  DECLARE_CLASS(TBaseUtilisateursTest, TBaseXi)

 public:
  using TBaseXi::TBaseXi;
  void CreerTables() override {
    auto* brisquel = Creer<TXiBrisquel>();
    AjouterTable(brisquel);
    auto* serveurs = Creer<TXiServeurDonnees>();
    AjouterTable(serveurs);
    AjouterTable(Creer<TXiServeurSecondaire>(serveurs));
    auto* groupes = Creer<TXiGroupeUtilisateurs>(brisquel);
    AjouterTable(groupes);
    auto* utilisateurs = Creer<TXiUtilisateur>(brisquel);
    AjouterTable(utilisateurs);
    AjouterTable(Creer<TXiAffectationUtilisateur>(groupes, serveurs, utilisateurs));
  }
  TXiUtilisateur* Utilisateurs() const { return GetTable<TXiUtilisateur>(); }
  TXiGroupeUtilisateurs* Groupes() const { return GetTable<TXiGroupeUtilisateurs>(); }
};

struct DetruireBase {
  void operator()(TBaseXi* ABase) const { delete ABase; }
};

int NombreDroits(const TByteDynArray& AOctets) {
  int n = 0;
  for (Byte b : AOctets) n += std::popcount(static_cast<unsigned>(b));
  return n;
}
bool Droit(const TByteDynArray& AOctets, int ADroit) { return (AOctets[ADroit / 8] >> (ADroit % 8)) & 1; }

class ArticlesInitiaux : public ::testing::Test {
 protected:
  ArticlesInitiaux() : FBase(Creer<TBaseUtilisateursTest>(0u)) {
    DeclarerGestionnairesArticlesInitiauxControleur(
        *FBase, Ref<ICreationArticlesUtilisateurs>(
                    Creer<TCreationArticlesUtilisateursTables>(FBase->Utilisateurs(), FBase->Groupes())));
  }
  void Etablir(bool AChercherSeulement = false) {
    Ref<IErreur> erreur = FBase->CreerArticlesInitiaux(nullptr, AChercherSeulement);
    EXPECT_FALSE(erreur);  // a manager's refused creation never reaches the base
  }
  Cardinal Utilisateur(const char* ALogin, const char* ANom, TypeGenreUtilisateur AGenre) {
    TypeUtilisateur u = FBase->Utilisateurs()->NouvelArticle();
    u.LoginUtilisateur.SetValeur(S(ALogin));
    u.Nom = S(ANom);
    u.GenreUtilisateur = AGenre;
    return FBase->Utilisateurs()->CreerArticle(u);
  }
  Cardinal Groupe(const char* ANom, TypeGenreAutorisation AAutorisation) {
    TypeGroupeUtilisateurs g = FBase->Groupes()->NouvelArticle();
    g.Nom = S(ANom);
    g.Autorisations = AAutorisation;
    return FBase->Groupes()->CreerArticle(g);
  }
  TypeGroupeUtilisateurs GroupeNomme(const char* ANom) {
    const Cardinal n = FBase->Groupes()->ChercherParNom(S(ANom));
    EXPECT_NE(n, 0u) << ANom;
    return n == 0 ? TypeGroupeUtilisateurs{} : FBase->Groupes()->LireArticle(n);
  }

  std::unique_ptr<TBaseUtilisateursTest, DetruireBase> FBase;
};

TEST(DroitsParDefaut, EachLevelHasItsSetOfRights) {
  const TByteDynArray admin = EnsembleDroitsParDefaut(GA_Admin);
  ASSERT_EQ(admin.size(), 32u);
  EXPECT_EQ(admin[0], 0xFE);
  for (size_t i = 1; i < admin.size(); ++i) EXPECT_EQ(admin[i], 0xFF) << i;

  const TByteDynArray modif = EnsembleDroitsParDefaut(GA_Modif);
  EXPECT_EQ(NombreDroits(modif), 70);
  for (int d : {1, 33, 38, 40, 42, 65, 67, 71, 73, 150, 153}) EXPECT_TRUE(Droit(modif, d)) << d;
  for (int d : {0, 34, 37, 41, 66, 72, 74, 149, 154, 255}) EXPECT_FALSE(Droit(modif, d)) << d;

  for (TypeGenreAutorisation niveau : {GA_ModifRestreinte, GA_Consult}) {
    const TByteDynArray consult = EnsembleDroitsParDefaut(niveau);
    EXPECT_EQ(NombreDroits(consult), 19);
    for (int d : {50, 55, 62, 65, 67, 71, 100, 103}) EXPECT_TRUE(Droit(consult, d)) << d;
    for (int d : {49, 56, 61, 66, 72, 99, 104}) EXPECT_FALSE(Droit(consult, d)) << d;
  }
  const TypeDroitsGenreClientMetier droits = DroitsParDefautNiveau(GA_Modif);
  EXPECT_EQ(droits[GCM_QUILLO], modif);
  EXPECT_TRUE(droits[GCM_VIESCOLAIRE].empty());
}

TEST_F(ArticlesInitiaux, AFreshBaseGetsTwoBuiltInUsersTheAdministrationGroupAndTwoOrdinaryGroups) {
  Etablir();
  TXiUtilisateur& utilisateurs = *FBase->Utilisateurs();
  TXiGroupeUtilisateurs& groupes = *FBase->Groupes();
  EXPECT_EQ(utilisateurs.GetNombreArticles(), 2u);
  EXPECT_EQ(groupes.GetNombreArticles(), 3u);

  const TypeUtilisateur spr = utilisateurs.LireArticle(utilisateurs.NumeroSuperviseur());
  EXPECT_EQ(spr.LoginUtilisateur.GetValeur(), u"SPR");
  EXPECT_EQ(spr.GenreUtilisateur, GU_SuperUtilisateur);
  EXPECT_EQ(spr.Nom, u"Superviseur");
  EXPECT_TRUE(spr.MDPModifiable);
  EXPECT_TRUE(spr.MotDePasse.GetValeur().empty());
  const TypeUtilisateur inv = utilisateurs.LireArticle(utilisateurs.NumeroInvite());
  EXPECT_EQ(inv.LoginUtilisateur.GetValeur(), u"INV");
  EXPECT_EQ(inv.GenreUtilisateur, GU_Invite);
  EXPECT_EQ(inv.Nom, S("Invité"));
  EXPECT_FALSE(inv.MDPModifiable);
  EXPECT_TRUE(utilisateurs.EstArticleParDefaut(utilisateurs.NumeroSuperviseur()));
  EXPECT_TRUE(utilisateurs.EstArticleParDefaut(utilisateurs.NumeroInvite()));

  const TypeGroupeUtilisateurs admin = groupes.LireArticle(groupes.NumeroGroupeAdministration());
  EXPECT_EQ(admin.Nom, u"Administration");
  EXPECT_EQ(admin.Autorisations, GA_Admin);
  EXPECT_TRUE(admin.ConnexionAutorisee[GCM_QUILLO]);
  EXPECT_TRUE(admin.ConnexionAutorisee[GCM_VIESCOLAIRE]);
  EXPECT_EQ(admin.Droits[GCM_QUILLO], EnsembleDroitsParDefaut(GA_Admin));
  EXPECT_TRUE(admin.Droits[GCM_VIESCOLAIRE].empty());
  EXPECT_TRUE(groupes.EstArticleParDefaut(groupes.NumeroGroupeAdministration()));

  struct Attendu {
    const char* Nom;
    TypeGenreAutorisation Niveau;
    int NombreDroits;
  };
  for (const Attendu& a : {Attendu{"Modification", GA_Modif, 70}, Attendu{"Consultation", GA_Consult, 19}}) {
    const TypeGroupeUtilisateurs g = GroupeNomme(a.Nom);
    EXPECT_EQ(g.Autorisations, a.Niveau) << a.Nom;
    EXPECT_TRUE(g.ConnexionAutorisee[GCM_QUILLO]) << a.Nom;
    EXPECT_FALSE(g.ConnexionAutorisee[GCM_VIESCOLAIRE]) << a.Nom;
    EXPECT_EQ(NombreDroits(g.Droits[GCM_QUILLO]), a.NombreDroits) << a.Nom;
    EXPECT_FALSE(groupes.EstArticleParDefaut(groupes.ChercherParNom(S(a.Nom)))) << a.Nom;
  }

  // A second run (a load) finds them all again and creates nothing.
  Etablir();
  EXPECT_EQ(utilisateurs.GetNombreArticles(), 2u);
  EXPECT_EQ(groupes.GetNombreArticles(), 3u);
}

TEST_F(ArticlesInitiaux, ExistingArticlesAreFoundAgainByKindLevelOrName) {
  const Cardinal chef = Utilisateur("chef", "Chef", GU_SuperUtilisateur);
  const Cardinal direction = Groupe("Direction", GA_Admin);
  Etablir();
  TXiUtilisateur& utilisateurs = *FBase->Utilisateurs();
  TXiGroupeUtilisateurs& groupes = *FBase->Groupes();
  EXPECT_EQ(utilisateurs.NumeroSuperviseur(), chef);
  EXPECT_EQ(utilisateurs.ChercherParLogin(u"SPR"), 0u);
  EXPECT_NE(utilisateurs.NumeroInvite(), 0u);
  EXPECT_EQ(groupes.NumeroGroupeAdministration(), direction);
  EXPECT_TRUE(groupes.EstArticleParDefaut(direction));
  // The group table was not empty: neither the administration group by name nor the two others.
  EXPECT_EQ(groupes.GetNombreArticles(), 1u);
  EXPECT_EQ(groupes.ChercherParNom(u"Administration"), 0u);
}

TEST_F(ArticlesInitiaux, AGroupNamedAdministrationOfAnotherLevelBecomesTheAdministrationGroup) {
  const Cardinal administration = Groupe("Administration", GA_Consult);
  Etablir();
  TXiGroupeUtilisateurs& groupes = *FBase->Groupes();
  EXPECT_EQ(groupes.NumeroGroupeAdministration(), administration);
  EXPECT_EQ(groupes.LireArticle(administration).Autorisations, GA_Consult);
  EXPECT_EQ(groupes.GetNombreArticles(), 1u);
}

TEST_F(ArticlesInitiaux, SearchingOnlyCreatesNothingAndARefusedCreationLeavesNoBuiltIn) {
  Etablir(true);
  EXPECT_EQ(FBase->Utilisateurs()->GetNombreArticles(), 0u);
  EXPECT_EQ(FBase->Groupes()->GetNombreArticles(), 0u);
  EXPECT_EQ(FBase->Utilisateurs()->NumeroSuperviseur(), 0u);
  EXPECT_EQ(FBase->Groupes()->NumeroGroupeAdministration(), 0u);

  // "SPR" already held by an ordinary user: the supervisor's creation fails at the login index.
  const Cardinal usurpateur = Utilisateur("spr", "Quelqu'un", GU_Standard);
  Etablir();
  TXiUtilisateur& utilisateurs = *FBase->Utilisateurs();
  EXPECT_EQ(utilisateurs.NumeroSuperviseur(), 0u);
  EXPECT_FALSE(utilisateurs.EstArticleParDefaut(usurpateur));
  EXPECT_NE(utilisateurs.NumeroInvite(), 0u);
  EXPECT_EQ(utilisateurs.GetNombreArticles(), 2u);
  EXPECT_FALSE(SuperviseurSansMotDePasse(utilisateurs));
  EXPECT_THROW(DefinirMotDePasseSuperviseur(utilisateurs, u"secret"), EInvalidOperation);
}

TEST_F(ArticlesInitiaux, TheSupervisorHasNoPasswordUntilTheFirstStartSetsIt) {
  Etablir();
  TXiUtilisateur& utilisateurs = *FBase->Utilisateurs();
  EXPECT_TRUE(SuperviseurSansMotDePasse(utilisateurs));
  EXPECT_NE(MessageSuperviseurSansMotDePasse().find(u"-MotDePasseSuperviseurEntreeStandard"), String::npos);

  std::istringstream entree("Mot de passe é\r\nligne suivante\n");
  const String lu = LireMotDePasseSuperviseur(entree);
  EXPECT_EQ(lu, S("Mot de passe é"));
  std::string reste;
  std::getline(entree, reste);
  EXPECT_EQ(reste, "ligne suivante");

  EXPECT_THROW(DefinirMotDePasseSuperviseur(utilisateurs, u""), EConvertError);
  EXPECT_TRUE(SuperviseurSansMotDePasse(utilisateurs));
  EXPECT_TRUE(DefinirMotDePasseSuperviseur(utilisateurs, lu));
  EXPECT_FALSE(SuperviseurSansMotDePasse(utilisateurs));
  const TypeUtilisateur spr = utilisateurs.LireArticle(utilisateurs.NumeroSuperviseur());
  EXPECT_TRUE(spr.MotDePasse.EgalTexte(S("Mot de passe é")));
  EXPECT_FALSE(spr.MotDePasse.EgalTexte(S("mot de passe é")));

  // Each start given the same password changes nothing (so writes nothing); another one, even
  // differing only in case, is a change.
  EXPECT_FALSE(DefinirMotDePasseSuperviseur(utilisateurs, lu));
  EXPECT_TRUE(DefinirMotDePasseSuperviseur(utilisateurs, S("mot de passe é")));
  EXPECT_TRUE(utilisateurs.LireArticle(utilisateurs.NumeroSuperviseur()).MotDePasse.EgalTexte(S("mot de passe é")));
}

TEST(MotDePasseSuperviseur, TheStandardInputLineIsRefusedWhenEmptyMissingTooLongOrNotUtf8) {
  const std::string limite(TailleMaxMotDePasseSuperviseur, 'a');
  struct Cas {
    std::string Entree;
    bool Accepte;
  };
  const Cas cas[] = {
      {"secret", true},          {"secret\n", true},          {limite + "\n", true},  {limite + "\r\n", true},
      {"", false},               {"\n", false},               {"\r\n", false},        {limite + "a\n", false},
      {"\xC3\x28\n", false},     {"\xFF\xFE\n", false},
  };
  for (const Cas& c : cas) {
    std::istringstream entree(c.Entree);
    if (c.Accepte)
      EXPECT_FALSE(LireMotDePasseSuperviseur(entree).empty());
    else
      EXPECT_THROW(LireMotDePasseSuperviseur(entree), EConvertError) << c.Entree.size();
  }
  // A long input is not read past the limit.
  std::istringstream longue(std::string(1 << 20, 'x'));
  EXPECT_THROW(LireMotDePasseSuperviseur(longue), EConvertError);
  EXPECT_LT(static_cast<size_t>(longue.tellg()), TailleMaxMotDePasseSuperviseur + 4);
}

}  // namespace
