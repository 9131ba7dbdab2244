// The connected user over a user base of the tests: the context and its login, the supervisor,
// and the check of a login and a password.
#include <gtest/gtest.h>

#include "comm/utilisateur/GestionUtilisateurConnecte.h"
#include "tests/comm/BaseUtilisateursEssai.h"

using namespace essai;

namespace {

// Base is declared before U because the initialiser of U uses it. Each test gets a new pair, so
// users added in one are unknown to the others.
struct UtilisateurConnecte : ::testing::Test {
  Ref<TBaseUtilisateursEssai> Base{Creer<TBaseUtilisateursEssai>()};
  Ref<IGestionUtilisateurConnecte> U{
      Creer<TGestionUtilisateurConnecte>(Ref<IAccesBaseUtilisateurs>(static_cast<IAccesBaseUtilisateurs*>(Base.get())))};
};

}  // namespace

TEST_F(UtilisateurConnecte, TheContextRoundTripsAndDerivesTheLogin) {
  EXPECT_EQ(U->GetStatut(), NonAutorise);
  EXPECT_TRUE(U->GetLogin().EstVide());
  const Cardinal n = Base->Utilisateur(u"Dupont", u"secret");
  // The number and the identifier of a user are two different keys: the context is given the
  // identifier, and the number and login are looked up from it in the base.
  const Cardinal ident = Base->Ident(Base->Utilisateurs, n);
  // The fifth value selects the effective user: 0 gives ident, and 1 further down gives the last
  // value, 99.
  U->DefinirContexte(7, 3, 3, AutoriseConsult, 0, ident, 99);
  EXPECT_EQ(U->GetNumeroUtilisateur(), n);
  EXPECT_EQ(U->GetLogin().GetValeur(), u"Dupont");
  EXPECT_EQ(U->GetLogin().FModeComparaison, 1u);
  EXPECT_EQ(U->GetIdentUtilisateurEffectif(), ident);
  EXPECT_FALSE(U->EstSuperUtilisateur());
  const TypeContexteUtilisateurConnecte lu = TypeContexteUtilisateurConnecte::Lire(*U);
  EXPECT_EQ(lu, (TypeContexteUtilisateurConnecte{7, 3, 3, AutoriseConsult, 0, ident, 99}));
  // An extended user is designated by IdentEtendu.
  U->DefinirContexte(7, 3, 3, AutoriseConsult, 1, ident, 99);
  EXPECT_EQ(U->GetIdentUtilisateurEffectif(), 99u);
  // No such user: empty login, number 0.
  U->DefinirContexte(1, 0, 0, AutoriseModif, 0, 4242, 0);
  EXPECT_TRUE(U->GetLogin().EstVide());
  EXPECT_EQ(U->GetNumeroUtilisateur(), 0u);
  U->Reinitialiser();
  // A reset context equals a default-built one, and EstAutorise holds for it.
  EXPECT_EQ(TypeContexteUtilisateurConnecte::Lire(*U), TypeContexteUtilisateurConnecte{});
  EXPECT_TRUE(U->EstAutorise());
  EXPECT_EQ(U->GetNomMachine(), u"");
}

TEST_F(UtilisateurConnecte, TheSupervisorIsTheBuiltInOneOrNone) {
  // Starts from values other than zero, so the zeros checked below can only come from
  // DefinirSuperviseur.
  U->DefinirContexte(5, 5, 5, AutoriseConsult, 1, 12, 13);
  U->DefinirSuperviseur();
  EXPECT_EQ(U->GetIdentUtilisateur(), 0u);
  EXPECT_EQ(U->GetStatut(), AutoriseModif);
  EXPECT_EQ(U->GetIdentConnexion(), 0u);
  EXPECT_EQ(U->GetIdentEtendu(), 0u);
  EXPECT_TRUE(U->GetLogin().EstVide());

  // Another user is added first, so the supervisor has to be found by the number set in the base
  // and not by its position.
  Base->Utilisateur(u"autre", u"x");
  const Cardinal spr = Base->Utilisateur(u"SPR", u"mdp", GU_SuperUtilisateur);
  Base->Utilisateurs->SetNumeroSuperviseur(spr);
  U->DefinirSuperviseur();
  EXPECT_EQ(U->GetIdentUtilisateur(), Base->Ident(Base->Utilisateurs, spr));
  EXPECT_EQ(U->GetLogin().GetValeur(), u"SPR");
  EXPECT_TRUE(U->EstSuperUtilisateur());
}

// The table shows that the login ignores case and the password does not. A wrong password still
// gives the user's number, while an unknown login gives 0.
TEST_F(UtilisateurConnecte, LoginAndPasswordChecks) {
  const Cardinal n = Base->Utilisateur(u"martin", u"Bon-Mot");
  const struct {
    const char16_t *Login, *MotDePasse;
    bool Resultat;
    TypeResultatReponseLogin Code;
    Cardinal Numero;
  } cas[] = {{u"martin", u"Bon-Mot", true, LoginOk, n},
             {u"MARTIN", u"Bon-Mot", true, LoginOk, n},
             {u"martin", u"bon-mot", false, MotDePasseIncorrect, n},
             {u"martin", u"", false, MotDePasseIncorrect, n},
             {u"durand", u"Bon-Mot", false, LoginInconnu, 0}};
  for (const auto& c : cas) {
    SCOPED_TRACE(Utf8Encode(c.Login) + " / " + Utf8Encode(c.MotDePasse));
    // Neither this code nor 77 is expected by a row, so a call that left its outputs untouched
    // would fail.
    TypeResultatReponseLogin code = ConnexionRefusee;
    Cardinal numero = 77;
    EXPECT_EQ(U->VerifierLoginMotDePasse(TypeLoginChiffre::DepuisTexte(c.Login), TypeMotDePasseChiffre::DepuisTexte(c.MotDePasse),
                                         code, numero),
              c.Resultat);
    EXPECT_EQ(code, c.Code);
    EXPECT_EQ(numero, c.Numero);
  }
}
