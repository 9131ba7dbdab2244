// The access routines and the user facades over a real manager registered in the service locator.
#include <gtest/gtest.h>

#include <functional>

#include "foundation/support/Exception.h"
#include "tests/userbase_acces/GestionEssai.h"
#include "userbase/acces/AccesBaseUtilisateurs.h"
#include "userbase/acces/FacadesUtilisateur.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiBrisquel.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiServeurSecondaire.h"

using namespace essai;

namespace {

class AccesBaseUtilisateurs : public GestionEssai {};

bool ToutesTablesNulles() {
  return GetBaseXiUTI() == nullptr && GetXiServeurDonnees() == nullptr && GetXiServeurSecondaire() == nullptr &&
         GetXiGroupeUtilisateurs() == nullptr && GetXiUtilisateur() == nullptr && GetXiAffectationUtilisateur() == nullptr &&
         GetXiBrisquel() == nullptr;
}

}  // namespace

TEST_F(AccesBaseUtilisateurs, RoutinesFollowTheRegistrationAndTheInstantiation) {
  Ref<IGestionBaseUtilisateurs> gestion;
  EXPECT_FALSE(EssayerObtenirIGestionBaseUtilisateurs(gestion));
  EXPECT_EQ(gestion, nullptr);
  try {
    ObtenirIGestionBaseUtilisateurs();
    ADD_FAILURE() << "no manager registered";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find(u"Extension non recensée"), String::npos);
  }
  EXPECT_TRUE(ToutesTablesNulles());

  // Registered but not instantiated: still nothing.
  Publier();
  EXPECT_TRUE(EssayerObtenirIGestionBaseUtilisateurs(gestion));
  EXPECT_EQ(gestion.get(), static_cast<IGestionBaseUtilisateurs*>(Gestion.get()));
  EXPECT_TRUE(ToutesTablesNulles());

  Ouvrir();
  EXPECT_EQ(GetBaseXiUTI(), Gestion->BaseXiUTI());
  EXPECT_EQ(GetXiServeurDonnees(), Base().XiServeursDonnees());
  EXPECT_EQ(GetXiServeurSecondaire(), Base().XiServeursSecondaires());
  EXPECT_EQ(GetXiGroupeUtilisateurs(), Base().XiGroupes());
  EXPECT_EQ(GetXiUtilisateur(), Base().XiUtilisateurs());
  EXPECT_EQ(GetXiAffectationUtilisateur(), Base().XiAffectations());
  EXPECT_EQ(GetXiBrisquel(), Base().XiBrisquel());

  Ref<IServiceUtilisateur> service;
  ObtenirIServiceUtilisateur(GetBaseXiUTI(), service);
  EXPECT_EQ(service, Service<IServiceUtilisateur>());
  EXPECT_THROW(ObtenirIServiceUtilisateur(nullptr, service), Exception);

  Gestion->Liberer();
  EXPECT_TRUE(ToutesTablesNulles());
}

TEST_F(AccesBaseUtilisateurs, FacadesCallTheServiceAndTurnRefusalsIntoFalse) {
  // Without a registered manager every facade but the deletion answers false.
  EXPECT_FALSE(ModifierNomUtilisateur(1, u"Nom"));
  EXPECT_FALSE(ModifierMotDePasseUtilisateur(1, TypeMotDePasseChiffre::DepuisTexte(u"secret-1"), true));
  EXPECT_THROW(SupprimerUtilisateur(1), Exception);
  // Registered, no base: false, the deletion included.
  Publier();
  EXPECT_FALSE(ModifierNomUtilisateur(1, u"Nom"));
  EXPECT_FALSE(ModifierMotDePasseUtilisateur(1, TypeMotDePasseChiffre::DepuisTexte(u"secret-1"), true));
  EXPECT_FALSE(SupprimerUtilisateur(1));

  Ouvrir();
  const Cardinal alice = CreerUtilisateur(u"Alice", u"alice");
  CreerUtilisateur(u"Bruno", u"bruno");
  struct Cas {
    const char* Nom;
    std::function<bool(Cardinal)> Facade;
    std::function<bool(const TypeUtilisateur&)> Effet;  // on alice, after a true answer
  };
  const Cas cas[] = {
      {"login", [](Cardinal n) { return ModifierLoginUtilisateur(n, TypeLoginChiffre::DepuisTexte(u"alice2")); },
       [](const TypeUtilisateur& u) { return u.LoginUtilisateur.MemeValeurQue(u"alice2"); }},
      {"nom", [](Cardinal n) { return ModifierNomUtilisateur(n, u"Martin"); },
       [](const TypeUtilisateur& u) { return u.Nom == u"Martin"; }},
      {"prenom", [](Cardinal n) { return ModifierPrenomUtilisateur(n, u"Alice"); },
       [](const TypeUtilisateur& u) { return u.Prenom == u"Alice"; }},
      {"civilite", [](Cardinal n) { return ModifierCiviliteUtilisateur(n, u"Mme"); },
       [](const TypeUtilisateur& u) { return u.Civilite == u"Mme"; }},
      {"fixe", [](Cardinal n) { return ModifierTelephoneFixeUtilisateur(n, u"0102"); },
       [](const TypeUtilisateur& u) { return u.NumTelephoneFixe == u"0102"; }},
      {"portable", [](Cardinal n) { return ModifierTelephonePortableUtilisateur(n, u"0607"); },
       [](const TypeUtilisateur& u) { return u.NumTelephonePortable == u"0607"; }},
      {"mdp modifiable", [](Cardinal n) { return ModifierMDPModifiableUtilisateur(n, true); },
       [](const TypeUtilisateur& u) { return u.MDPModifiable; }},
      {"admin potentiel", [](Cardinal n) { return ModifierAdminPotentielUtilisateur(n, true); },
       [](const TypeUtilisateur& u) { return u.AdminPotentiel; }},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    EXPECT_TRUE(c.Facade(alice));
    EXPECT_TRUE(c.Effet(Lire(alice)));
    // An unknown user: the service raises, the facade answers false.
    EXPECT_FALSE(c.Facade(999));
  }
  // Refusals of the service: a duplicate login, an empty name.
  EXPECT_FALSE(ModifierLoginUtilisateur(alice, TypeLoginChiffre::DepuisTexte(u"BRUNO")));
  EXPECT_FALSE(ModifierNomUtilisateur(alice, u""));
  EXPECT_TRUE(Lire(alice).LoginUtilisateur.MemeValeurQue(u"alice2"));
  EXPECT_EQ(Lire(alice).Nom, u"Martin");

  // The deletion: a built-in user is refused, a plain one deleted.
  EXPECT_FALSE(SupprimerUtilisateur(Utilisateurs().NumeroSuperviseur()));
  EXPECT_TRUE(SupprimerUtilisateur(alice));
  EXPECT_EQ(Utilisateurs().ChercherParLogin(u"alice2"), 0u);
}

TEST_F(AccesBaseUtilisateurs, PasswordFacadeCallsOnlyForAModifiablePasswordOrWhenForced) {
  Publier();
  Ouvrir();
  const Cardinal alice = CreerUtilisateur(u"Alice", u"alice");
  ASSERT_TRUE(Service<IServiceUtilisateur>() != nullptr);
  Service<IServiceUtilisateur>()->ModifierMDPModifiable(alice, false);
  const TypeMotDePasseChiffre avant = Lire(alice).MotDePasse;
  // The connected supervisor could change it: a false answer with the password unchanged shows
  // that the service was not called.
  EXPECT_FALSE(ModifierMotDePasseUtilisateur(alice, TypeMotDePasseChiffre::DepuisTexte(u"nouveau-1"), false));
  EXPECT_TRUE(Lire(alice).MotDePasse == avant);
  EXPECT_TRUE(ModifierMotDePasseUtilisateur(alice, TypeMotDePasseChiffre::DepuisTexte(u"nouveau-1"), true));
  EXPECT_TRUE(Lire(alice).MotDePasse.MemeValeurQue(u"nouveau-1"));

  Service<IServiceUtilisateur>()->ModifierMDPModifiable(alice, true);
  EXPECT_TRUE(ModifierMotDePasseUtilisateur(alice, TypeMotDePasseChiffre::DepuisTexte(u"nouveau-2"), false));
  EXPECT_TRUE(Lire(alice).MotDePasse.MemeValeurQue(u"nouveau-2"));
  // An unknown user, forced or not.
  EXPECT_FALSE(ModifierMotDePasseUtilisateur(999, TypeMotDePasseChiffre::DepuisTexte(u"nouveau-3"), true));

  // The service's own rule still holds: a connected user other than the supervisor may not
  // change another's password, and the facade answers false.
  const Cardinal bruno = CreerUtilisateur(u"Bruno", u"bruno");
  Connecte->DefinirContexte(0, 0, 0, AutoriseModif, 0, Utilisateurs().IdentParNumero(bruno), 0);
  EXPECT_FALSE(ModifierMotDePasseUtilisateur(alice, TypeMotDePasseChiffre::DepuisTexte(u"nouveau-4"), true));
  EXPECT_TRUE(Lire(alice).MotDePasse.MemeValeurQue(u"nouveau-2"));
}

TEST_F(AccesBaseUtilisateurs, AssignmentWrappersCreateMoveAndDeleteAndTurnRefusalsIntoFalse) {
  // Without a registered manager, or without a base: false.
  EXPECT_FALSE(AffecterUtilisateur(1, 1, 1));
  EXPECT_FALSE(SupprimerAffectationUtilisateur(1));
  Publier();
  EXPECT_FALSE(AffecterUtilisateur(1, 1, 1));
  EXPECT_FALSE(CreerAffectationUtilisateur(TypeAffectationUtilisateur{0, 1, 1, 1, false}));

  Ouvrir();
  TXiAffectationUtilisateur& affectations = *Base().XiAffectations();
  const Cardinal alice = CreerUtilisateur(u"Alice", u"alice");
  ASSERT_TRUE(ModifierAdminPotentielUtilisateur(alice, false));
  const Cardinal profs = CreerGroupe(u"Profs"), eleves = CreerGroupe(u"Eleves");
  const Cardinal admin = Base().XiGroupes()->NumeroGroupeAdministration();
  ASSERT_NE(admin, 0u);
  const Cardinal serveur = CreerServeur(u"Planning");
  auto groupeDAlice = [&] {
    TypeAffectationUtilisateur a{};
    return affectations.ChercherEtLireAffectation(alice, serveur, a) ? a.NumeroGroupeUtilisateurs : 0u;
  };

  EXPECT_TRUE(AffecterUtilisateur(alice, profs, serveur)) << "created";
  EXPECT_EQ(groupeDAlice(), profs);
  const Cardinal numero = affectations.ChercherAffectation(serveur, alice);
  EXPECT_TRUE(AffecterUtilisateur(alice, eleves, serveur)) << "moved";
  EXPECT_EQ(groupeDAlice(), eleves);
  EXPECT_EQ(affectations.ChercherAffectation(serveur, alice), numero) << "the same assignment";
  // The administration group is refused by the service for a user who may not administer.
  EXPECT_FALSE(AffecterUtilisateur(alice, admin, serveur));
  EXPECT_EQ(groupeDAlice(), eleves);
  EXPECT_FALSE(AffecterUtilisateur(alice, profs, 999)) << "an unknown data server";
  EXPECT_FALSE(CreerAffectationUtilisateur(TypeAffectationUtilisateur{0, serveur, profs, 999, false}));

  // A connection of a user who may not manage the base: every call raises, yet assigning to
  // the group the assignment already has answers true, since no call is made.
  const Cardinal bruno = CreerUtilisateur(u"Bruno", u"bruno");
  Connecte->DefinirContexte(7, 0, 0, AutoriseModif, 0, Utilisateurs().IdentParNumero(bruno), 0);
  EXPECT_TRUE(AffecterUtilisateur(alice, eleves, serveur));
  EXPECT_FALSE(AffecterUtilisateur(alice, profs, serveur));
  EXPECT_FALSE(SupprimerAffectationUtilisateur(numero));
  Connecte->DefinirSuperviseur();

  EXPECT_TRUE(SupprimerAffectationUtilisateur(numero));
  EXPECT_EQ(affectations.ChercherAffectation(serveur, alice), 0u);
  EXPECT_FALSE(SupprimerAffectationUtilisateur(numero)) << "already gone";
}
