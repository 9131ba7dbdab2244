// The usage-profile routines of the administration screens, over a real user base with its
// services published in the service locator: each answers false instead of raising, some without
// calling the service at all (no change, no notification); the functional rights of a profile read
// and stored through them.
#include "admin/droits/facades/FacadesGroupesUtilisateurs.h"

#include <gtest/gtest.h>

#include "comm/proxies/ListeProxies.h"
#include "foundation/serialisation/FormatSerialisation.h"
#include "tests/commun/JournalNotificationsBU.h"
#include "tests/userbase_acces/GestionEssai.h"

using namespace essai;

namespace {

// The helpers read the group table directly instead of going through the routines under test, so a
// check sees what was really stored and not what a routine reports.
class FacadesGroupes : public GestionEssai {
 protected:
  TXiGroupeUtilisateurs& Groupes() { return *Base().XiGroupes(); }
  // Returns a copy of the record: call it again after a change, as an earlier copy does not follow
  // the table.
  TypeGroupeUtilisateurs Groupe(Cardinal N) { return Groupes().LireArticle(N); }
  Cardinal Administration() { return Groupes().NumeroGroupeAdministration(); }
  // Only the GCM_QUILLO rights are filled, and the other client's array stays empty. A failed
  // creation is reported by EXPECT_TRUE, which does not stop the test, so callers check the
  // returned number against 0 before using it.
  Cardinal Creer(const String& ANom, TypeGenreAutorisation AAutorisation, const TByteDynArray& ADroits) {
    TypeDroitsGenreClientMetier droits{};
    droits[GCM_QUILLO] = ADroits;
    Cardinal n = 0;
    EXPECT_TRUE(CreerGroupeUtilisateurs(ANom, AAutorisation, {}, droits, n));
    return n;
  }
};

}  // namespace

TEST_F(FacadesGroupes, WithoutARegisteredBaseEveryRoutineAnswersFalse) {
  // An arbitrary value that the failed creation must leave in place: the number is written only on
  // success.
  Cardinal n = 77;
  EXPECT_FALSE(CreerGroupeUtilisateurs(u"Profs", GA_Modif, {}, {}, n));
  EXPECT_EQ(n, 77u);
  EXPECT_FALSE(ModifierNomGroupeUtilisateurs(1, u"X"));
  EXPECT_FALSE(ModifierAutorisationGroupeUtilisateurs(1, GA_Consult));
  EXPECT_FALSE(ModifierDroitsGroupeUtilisateurs(1, GCM_QUILLO, {1}));
  EXPECT_FALSE(ModifierDeconnexionAutoGroupeUtilisateurs(1, true, 60));
  EXPECT_FALSE(SupprimerGroupeUtilisateurs(1));
  Publier();  // registered, not instantiated
  EXPECT_FALSE(ModifierNomGroupeUtilisateurs(1, u"X"));
  EXPECT_FALSE(SupprimerGroupeUtilisateurs(1));
}

TEST_F(FacadesGroupes, ChangesThatWouldChangeNothingOrTouchTheAdministrationAreNotCalled) {
  Publier();
  Ouvrir();
  const TByteDynArray defaut = EnsembleDroitsVersTableau(DroitsDefautModification);
  const Cardinal profs = Creer(u"Profs", GA_Modif, defaut);
  ASSERT_NE(profs, 0u);
  // The exclusive or flips bit 4 of byte 3, that is right 3 * 8 + 4 = 28, so the array differs
  // from the default whether or not 28 was in it.
  TByteDynArray autres = defaut;
  autres[3] ^= 0x10;
  // The added zero byte grants no further right. The set is the same but the array is not, and the
  // comparison is made on arrays.
  TByteDynArray plusLong = defaut;
  plusLong.push_back(0);
  struct Cas {
    const char* Nom;
    std::function<bool()> Appel;
    bool Reponse;
    bool Notifie;
  };
  // The rows share one group and run in order. Those expecting no change come first, while the
  // group still holds its default bytes and GA_Modif; placed after "other bytes", the row "the
  // stored bytes" would become a real change. "Other bytes" in turn differs from the longer array
  // stored just before it.
  const Cas cas[] = {
      {"the stored bytes", [&] { return ModifierDroitsGroupeUtilisateurs(profs, GCM_QUILLO, defaut); }, false, false},
      {"an unknown group's rights", [&] { return ModifierDroitsGroupeUtilisateurs(999, GCM_QUILLO, autres); }, false, false},
      {"the administration's rights",
       [&] { return ModifierDroitsGroupeUtilisateurs(Administration(), GCM_QUILLO, autres); }, false, false},
      {"the administration's level", [&] { return ModifierAutorisationGroupeUtilisateurs(Administration(), GA_Consult); },
       false, false},
      {"the same level", [&] { return ModifierAutorisationGroupeUtilisateurs(profs, GA_Modif); }, false, false},
      {"an unknown group's level", [&] { return ModifierAutorisationGroupeUtilisateurs(999, GA_Consult); }, false, false},
      // The same bytes and one more: another array.
      {"a longer array", [&] { return ModifierDroitsGroupeUtilisateurs(profs, GCM_QUILLO, plusLong); }, true, true},
      {"other bytes", [&] { return ModifierDroitsGroupeUtilisateurs(profs, GCM_QUILLO, autres); }, true, true},
      {"the other client's rights", [&] { return ModifierDroitsGroupeUtilisateurs(profs, GCM_VIESCOLAIRE, {7}); }, true, true},
      {"another level", [&] { return ModifierAutorisationGroupeUtilisateurs(profs, GA_ModifRestreinte); }, true, true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // A new journal for each row, created before the call, so that it counts the notifications of
    // that call alone.
    TJournalNotificationsBU journal;
    EXPECT_EQ(c.Appel(), c.Reponse);
    EXPECT_EQ(journal.Appels.size(), c.Notifie ? 1u : 0u);
  }
  const TypeGroupeUtilisateurs g = Groupe(profs);
  // The last array written wins: the longer one stored in between has been replaced whole, back to
  // the shorter length.
  EXPECT_EQ(g.Droits[GCM_QUILLO], autres);
  EXPECT_EQ(g.Droits[GCM_VIESCOLAIRE], (TByteDynArray{7}));
  EXPECT_EQ(g.Autorisations, GA_ModifRestreinte);
}

TEST_F(FacadesGroupes, RoutinesCallTheServiceAndTurnItsRefusalsIntoFalse) {
  Publier();
  Ouvrir();
  const Cardinal profs = Creer(u"Profs", GA_Modif, {});
  ASSERT_NE(profs, 0u);
  // Another value to be left alone, this time with an open base, where the refusal comes from the
  // service and not from its absence.
  Cardinal n = 55;
  // "PROFS" collides with the existing "Profs": names are compared without regard to case.
  EXPECT_FALSE(CreerGroupeUtilisateurs(u"PROFS", GA_Consult, {}, {}, n));  // a used name
  EXPECT_EQ(n, 55u);
  EXPECT_TRUE(ModifierNomGroupeUtilisateurs(profs, u"Enseignants"));
  EXPECT_EQ(Groupe(profs).Nom, u"Enseignants");
  // The refused names and numbers leave the group as "Enseignants", the name searched for after
  // the deletion below.
  EXPECT_FALSE(ModifierNomGroupeUtilisateurs(profs, u"Administration"));
  EXPECT_FALSE(ModifierNomGroupeUtilisateurs(999, u"Autre"));
  EXPECT_TRUE(ModifierDeconnexionAutoGroupeUtilisateurs(profs, true, 600));
  EXPECT_TRUE(Groupe(profs).DeconnexionAuto);
  EXPECT_EQ(Groupe(profs).DelaiDeconnexion, 600u);
  EXPECT_FALSE(SupprimerGroupeUtilisateurs(Administration()));
  EXPECT_TRUE(SupprimerGroupeUtilisateurs(profs));
  // The search answers 0 when no group has the name, so 0 is never a usable group number here.
  EXPECT_EQ(Groupes().ChercherParNom(u"Enseignants"), 0u);
  // The number is now unknown, and a second deletion answers false like the refusals above.
  EXPECT_FALSE(SupprimerGroupeUtilisateurs(profs));
}

TEST_F(FacadesGroupes, AProfilesFunctionalRightsAreReadAndStoredThroughTheRoutines) {
  // Without a group table: every right within the administration's set.
  TypeDroitsFonctionnels droits{};
  // Nothing has been published yet, so profile 1 is not looked up and the answer is the
  // administration's set whatever the number.
  LireDroitsFonctionnelsProfil(1, droits);
  for (int i = 0; i < NombreDroitsFonctionnels; ++i)
    EXPECT_EQ(droits[i], DroitsDefautAdministration.Contient(DefinitionsDroitsFonctionnels[i].Bit)) << i;

  Publier();
  Ouvrir();
  // Once the base is open, an unknown number raises. This reading routine does not turn errors
  // into a false answer, and the fallback used without a table no longer applies.
  EXPECT_THROW(LireDroitsFonctionnelsProfil(999, droits), Exception);
  // A new profile of the modification level, as the editor creates it.
  const Cardinal profs = Creer(u"Profs", GA_Modif, EnsembleDroitsVersTableau(DroitsParDefautAutorisation(GA_Modif)));
  LireDroitsFonctionnelsProfil(profs, droits);
  // 56 is an index into DefinitionsDroitsFonctionnels, not a bit number; the Bit field of the
  // entry gives the right it stands for.
  EXPECT_TRUE(droits[56]);
  EXPECT_TRUE(droits[IndexDroitServiceWeb]);
  // Setting all the Booleans and converting them gives the mask of the rights that a Boolean can
  // express. The product is the intersection with that mask, so the default rights without a
  // Boolean are left out of the expected set.
  EXPECT_EQ(DroitsFonctionnelsVersEnsemble(droits), DroitsDefautModification * DroitsFonctionnelsVersEnsemble([] {
                                                      TypeDroitsFonctionnels tous;
                                                      tous.fill(true);
                                                      return tous;
                                                    }()));
  // Stored: the whole 32-byte set rebuilt from the Booleans (bit 150 has none: dropped).
  droits[IndexDroitServiceWeb] = false;
  // Together with the line above, this clears two rights by index; the checks below look for them
  // by bit, as 28 and 1.
  droits[0] = false;
  EXPECT_TRUE(EnregistrerDroitsFonctionnelsProfil(profs, droits));
  const TByteDynArray stocke = Groupe(profs).Droits[GCM_QUILLO];
  // The creation stored whatever array it was given, whereas this routine writes the full 256-bit
  // array.
  ASSERT_EQ(stocke.size(), 32u);
  const TypeEnsembleDroits e = TableauVersEnsembleDroits(stocke);
  EXPECT_FALSE(e.Contient(28));
  EXPECT_FALSE(e.Contient(1));
  EXPECT_FALSE(e.Contient(150));
  // The marker bit has to be present in the rebuilt set, even though the set is made from the
  // Booleans and not from the array stored before.
  EXPECT_TRUE(e.Contient(BitMarqueurDroits));
  TypeDroitsFonctionnels relus{};
  LireDroitsFonctionnelsProfil(profs, relus);
  // Reading back gives the same Booleans: the loss of bit 150 concerns the stored set only and
  // cannot be seen through them.
  EXPECT_EQ(relus, droits);
  // Stored again unchanged: nothing to do.
  EXPECT_FALSE(EnregistrerDroitsFonctionnelsProfil(profs, droits));
  // The administration profile's rights are not editable.
  EXPECT_FALSE(EnregistrerDroitsFonctionnelsProfil(Administration(), droits));
}

TEST_F(FacadesGroupes, TheServicesAreFoundInTheBasesListOfLocalProxies) {
  Ref<IServiceGroupeUtilisateurs> groupes;
  Ref<IServiceAffectationUtilisateur> affectations;
  // A missing base or list raises instead of leaving the reference empty, so a caller that gets
  // past the call may use the service.
  EXPECT_THROW(ObtenirIServiceGroupeUtilisateurs(nullptr, groupes), Exception);
  EXPECT_THROW(ObtenirProxyIServiceAffectationUtilisateur(nullptr, affectations), Exception);
  // The base is opened without being published: the services are found through the base passed in,
  // not through the service locator.
  Ouvrir();
  ObtenirIServiceGroupeUtilisateurs(&Base(), groupes);
  ObtenirIServiceAffectationUtilisateur(&Base(), affectations);
  EXPECT_TRUE(groupes);
  EXPECT_TRUE(affectations);
  // GetListeProxies returns an interface, while the lookup below needs the list's class.
  // ObjetDeInterface goes back to the implementing object, and the cast gives null if it is of
  // another class.
  auto* liste = dynamic_cast<TListeProxiesServicesInvocables*>(ObjetDeInterface(Base().GetListeProxies().get()));
  ASSERT_NE(liste, nullptr);
  Ref<IServiceGroupeUtilisateurs> parListe;
  ObtenirProxyIServiceGroupeUtilisateurs(liste, parListe);
  // Both ways lead to the same object, not to two proxies of one service.
  EXPECT_EQ(parListe.get(), groupes.get());
  Cardinal n = 0;
  // The service takes the level before the name, the reverse of the CreerGroupeUtilisateurs
  // routine. The check that follows reads the base's own table, which proves that the service
  // found works on this base.
  groupes->Creer(GA_Consult, u"Lecteurs", {}, {}, n);
  EXPECT_NE(Groupes().ChercherParNom(u"Lecteurs"), 0u);
}
