// The routines that change the servers of the published user base and answer false instead of
// raising, over a base made by the server-side instanciator with its services.
#include "userbase/facades/FacadesServicesServeurs.h"

#include <gtest/gtest.h>

#include "userbase/gestion/GestionBaseUtilisateurs.h"
#include "userbase/services/ObtenirServicesServeurs.h"
#include "tests/userbase_services/ServicesEssai.h"

using namespace essai;

namespace {

// The live base as the service locator gives it.
class TGestionBaseEssai : public TObjetInterfacable, public IGestionBaseUtilisateurs {
  INTERFACES(TGestionBaseEssai, TObjetInterfacable, IGestionBaseUtilisateurs)

 public:
  // The base is borrowed: the pointer is kept as given and nothing here frees it, so the base held
  // by the fixture's pair must outlive this object.
  explicit TGestionBaseEssai(TBaseXiUTI* ABase) : TObjetInterfacable(true), B(ABase) {}
  TBaseXiUTI* BaseXiUTI() override { return B; }
  TBaseXiUTI* B;
};

// Every facade, called on one number.
struct Facade {
  // The name does more than label failures: the live-article loop looks for "Secondaire" in it to
  // choose which server's number to pass, and skips the deletion by its exact name. A new entry
  // must therefore carry the name of the function it calls.
  const char* Nom;
  std::function<bool(Cardinal)> Appel;
};

// Each lambda fixes the new value and leaves only the server number open, so one loop can drive
// signatures that differ. Entries run in order on the same articles, and each value must differ
// from what the article holds at that moment, or the check that the base changed fails. For
// example, the port 49501 differs from the 49500 a new server receives.
std::vector<Facade> Facades() {
  return {
      {"ModifierNomSystemeServeurDonnees", [](Cardinal n) { return ModifierNomSystemeServeurDonnees(n, u"Nom"); }},
      {"ModifierNomPublieServeurDonnees", [](Cardinal n) { return ModifierNomPublieServeurDonnees(n, u"Publié"); }},
      {"ModifierNomBaseAssocieeServeurDonnees", [](Cardinal n) { return ModifierNomBaseAssocieeServeurDonnees(n, u"b"); }},
      {"ModifierAdresseIpEcouteServeurDonnees", [](Cardinal n) { return ModifierAdresseIpEcouteServeurDonnees(n, u"1.2.3.4"); }},
      {"ModifierPortTcpEcouteServeurDonnees", [](Cardinal n) { return ModifierPortTcpEcouteServeurDonnees(n, u"49501"); }},
      {"ModifierAdresseIpEcouteAdminServeurDonnees",
       [](Cardinal n) { return ModifierAdresseIpEcouteAdminServeurDonnees(n, u"1.2.3.5"); }},
      {"ModifierPortTcpEcouteAdminServeurDonnees", [](Cardinal n) { return ModifierPortTcpEcouteAdminServeurDonnees(n, u"8080"); }},
      {"ModifierAdressesIpLocalesServeurDonnees",
       [](Cardinal n) { return ModifierAdressesIpLocalesServeurDonnees(n, {u"10.0.0.5"}); }},
      {"ModifierNomMachineLocaleServeurDonnees", [](Cardinal n) { return ModifierNomMachineLocaleServeurDonnees(n, u"Poste"); }},
      {"ModifierAdressePubliqueServeurDonnees", [](Cardinal n) { return ModifierAdressePubliqueServeurDonnees(n, u"pub"); }},
      {"ModifierPortTcpPublicServeurDonnees", [](Cardinal n) { return ModifierPortTcpPublicServeurDonnees(n, u"443"); }},
      {"SupprimerServeurDonnees", [](Cardinal n) { return SupprimerServeurDonnees(n); }},
      {"ModifierNomPublieServeurSecondaire", [](Cardinal n) { return ModifierNomPublieServeurSecondaire(n, u"web2"); }},
      {"ModifierAdresseIpEcouteDonneesServeurSecondaire",
       [](Cardinal n) { return ModifierAdresseIpEcouteDonneesServeurSecondaire(n, u"1.2.3.4"); }},
      {"ModifierPortTcpEcouteDonneesServeurSecondaire",
       [](Cardinal n) { return ModifierPortTcpEcouteDonneesServeurSecondaire(n, u"8080"); }},
      {"ModifierAdresseIpEcouteAdminDonneesServeurSecondaire",
       [](Cardinal n) { return ModifierAdresseIpEcouteAdminDonneesServeurSecondaire(n, u"1.2.3.5"); }},
      {"ModifierPortTcpEcouteAdminDonneesServeurSecondaire",
       [](Cardinal n) { return ModifierPortTcpEcouteAdminDonneesServeurSecondaire(n, u"8081"); }},
      {"ModifierChiffreServeurSecondaire", [](Cardinal n) { return ModifierChiffreServeurSecondaire(n, true); }},
      {"ModifierRacineServeurSecondaire", [](Cardinal n) { return ModifierRacineServeurSecondaire(n, u"sv"); }},
      {"ModifierAdressesIpLocalesDonneesServeurSecondaire",
       [](Cardinal n) { return ModifierAdressesIpLocalesDonneesServeurSecondaire(n, {u"10.0.0.5"}); }},
      {"ModifierNomMachineLocaleDonneesServeurSecondaire",
       [](Cardinal n) { return ModifierNomMachineLocaleDonneesServeurSecondaire(n, u"Poste"); }},
      {"ModifierUrlPubliqueDonneesServeurSecondaire",
       [](Cardinal n) { return ModifierUrlPubliqueDonneesServeurSecondaire(n, u"http://Ailleurs"); }},
      {"ModifierPortTcpPublicDonneesServeurSecondaire",
       [](Cardinal n) { return ModifierPortTcpPublicDonneesServeurSecondaire(n, u"443"); }},
  };
}

class FacadesServeurs : public ServicesEssai {
 protected:
  // Left out of SetUp on purpose of the first test, which needs a base that exists but is not
  // published. Tests that call a facade and expect an answer must call this first.
  void Publier() {
    Gestion = Ref<TGestionBaseEssai>(Creer<TGestionBaseEssai>(P->Base.get()));
    // The cast hands over the address of the interface part, which may differ from the address of
    // the object because the class has two bases. TearDown removes the entry under the same
    // identifier.
    TSingletonDictionnaireExtensions::AjouterExtension(IGestionBaseUtilisateurs::iid,
                                                       static_cast<IGestionBaseUtilisateurs*>(Gestion.get()));
  }
  void TearDown() override {
    // Only a test that published has an entry to remove. It is withdrawn before the parent's
    // teardown and before the fixture drops its reference, so that the next test does not find
    // this one's base.
    if (Gestion) TSingletonDictionnaireExtensions::SupprimerExtension(IGestionBaseUtilisateurs::iid);
    ServicesEssai::TearDown();
  }
  TXiServeurDonnees& Donnees() { return *P->Base->XiServeursDonnees(); }
  TXiServeurSecondaire& Secondaires() { return *P->Base->XiServeursSecondaires(); }
  Ref<TGestionBaseEssai> Gestion;
};

}  // namespace

// False is kept for a refused change. Having no published base is a different case, and it comes
// out as an exception that the caller sees.
TEST_F(FacadesServeurs, WithoutAPublishedUserBaseEveryFacadeRaises) {
  // A value other than zero, so that the check after the failed creation shows that the output
  // number was left alone.
  Cardinal n = 5;
  EXPECT_NE(Message([&] { CreerServeurDonnees(u"X", n); }).find("Extension non recensée"), std::string::npos);
  EXPECT_EQ(n, 5u);
  // The number 1 names no server here, but the expected message is about the missing extension,
  // not about an unknown number.
  for (const Facade& f : Facades())
    EXPECT_NE(Message([&] { f.Appel(1); }).find("Extension non recensée"), std::string::npos) << f.Nom;
}

TEST_F(FacadesServeurs, AFacadeAnswersFalseAndChangesNothingOrTrueWithTheChange) {
  Publier();
  Cardinal d = 0;
  ASSERT_TRUE(CreerServeurDonnees(u"X", d));
  EXPECT_EQ(Donnees().LireArticle(d).NomSysteme, u"X");
  // Only a name was passed, so this port is the default that the creation gives to the first
  // server.
  EXPECT_EQ(Donnees().LireArticle(d).ParametresPublication.PortTcpEcoute, u"49500");
  // The second creation reuses the name "X" and is refused; 77 still being there afterwards shows
  // that a refusal does not write the output number.
  Cardinal pris = 77;
  EXPECT_FALSE(CreerServeurDonnees(u"X", pris));
  EXPECT_EQ(pris, 77u);
  // Every facade: false on an unknown number, with the base untouched.
  for (const Facade& f : Facades()) {
    // The snapshot is taken anew for each facade, so a difference is blamed on the one just
    // called. 999 is unknown because a single data server exists at this point.
    const Cliche avant(*P->Base);
    EXPECT_FALSE(f.Appel(999)) << f.Nom;
    EXPECT_TRUE(Cliche(*P->Base) == avant) << f.Nom;
  }
  // Each facade on a live article answers true and changes it.
  Cardinal s = 0;
  // Made through the service and attached to the data server, so that the secondary-server facades
  // also have a live article to work on.
  P->Service<IServiceServeurSecondaire>()->Creer(d, GSS_ServeurHttp, u"web", u"", s);
  for (const Facade& f : Facades()) {
    // The test is on "Secondaire" and not on "Donnees", since names such as
    // ModifierPortTcpPublicDonneesServeurSecondaire contain both words. That one receives s, while
    // ModifierPortTcpPublicServeurDonnees receives d.
    const bool secondaire = std::string(f.Nom).find("Secondaire") != std::string::npos;
    // The deletion stands in the middle of the table and would remove the servers that the later
    // entries still need. It has its own test below.
    if (std::string(f.Nom) == "SupprimerServeurDonnees") continue;
    // Earlier facades have already changed the base, so each one must be compared with the state
    // just before its own call.
    const Cliche avant(*P->Base);
    EXPECT_TRUE(f.Appel(secondaire ? s : d)) << f.Nom;
    EXPECT_FALSE(Cliche(*P->Base) == avant) << f.Nom;
  }
  EXPECT_EQ(Secondaires().LireArticle(s).ParametresPublication.AdressePublique, u"http://ailleurs/");
  EXPECT_EQ(Donnees().LireArticle(d).NomPublie, u"Publié");
  // A refusal of the service: false, nothing changed.
  const Cliche avant(*P->Base);
  // The number is valid here, so the false comes from the text that is not a URL.
  EXPECT_FALSE(ModifierUrlPubliqueDonneesServeurSecondaire(s, u"pas une url"));
  EXPECT_TRUE(Cliche(*P->Base) == avant);
}

TEST_F(FacadesServeurs, AFailedDeletionLeavesTheServerAndItsDependants) {
  Publier();
  Cardinal d = 0, s = 0;
  ASSERT_TRUE(CreerServeurDonnees(u"X", d));
  P->Service<IServiceServeurSecondaire>()->Creer(d, GSS_ServeurHttp, u"web", u"", s);
  // With the secondary server above, this gives the data server two kinds of dependants, in two
  // different tables.
  Affecter(d, CreerUtilisateur(u"Alice", u"alice"), Groupes().ChercherParNom(u"Consultation"));
  const Cliche avant(*P->Base);
  {
    // The fault is aimed at the table of secondary servers and lasts for this block only. Once the
    // object is gone, the same deletion is expected to succeed.
    TSaboteurTable saboteur(*P->Base, &Secondaires(), u"ApresSuppression", 1);
    EXPECT_FALSE(SupprimerServeurDonnees(d));
  }
  // The whole base is compared, so the server, its secondary server and the assignment must all be
  // back.
  EXPECT_TRUE(Cliche(*P->Base) == avant);
  EXPECT_TRUE(SupprimerServeurDonnees(d));
  EXPECT_EQ(Donnees().GetNombreArticles(), 0u);
  EXPECT_EQ(Secondaires().GetNombreArticles(), 0u);
  EXPECT_EQ(Affectations().GetNombreArticles(), 0u);
}

TEST_F(FacadesServeurs, TheGettersFindTheServicesOfTheBase) {
  Ref<IServiceServeurDonnees> donnees;
  // The getter works from the base it is given, so this test does not publish one.
  ObtenirIServiceServeurDonnees(P->Base.get(), donnees);
  ASSERT_TRUE(donnees);
  Cardinal n = 0;
  // Creating an article and finding it in the fixture's own table proves that the service acts on
  // this very base.
  donnees->Creer(u"Par le getter", n);
  EXPECT_EQ(Donnees().LireArticle(n).NomSysteme, u"Par le getter");
  Ref<IServiceServeurSecondaire> secondaires;
  ObtenirIServiceServeurSecondaire(P->Base.get(), secondaires);
  Ref<IServiceEtatServeurDonnees> etatD;
  ObtenirIServiceEtatServeurDonnees(P->Base.get(), etatD);
  Ref<IServiceEtatServeurSecondaire> etatS;
  ObtenirIServiceEtatServeurSecondaire(P->Base.get(), etatS);
  EXPECT_TRUE(secondaires && etatD && etatS);
  // The controller's own stop runs outside the context of the connection being served.
  TypeServeurDonnees r = Donnees().LireArticle(n);
  // The running state is written straight into the table, so no server has to be started.
  r.Etat = ES_Lance;
  Donnees().ModifierArticle(n, r);
  // Puts an ordinary connection, number 3, in force as the caller.
  Connecte->DefinirContexte(3, 0, 0, AutoriseModif, 0, 0, 0);
  // Naming the controller's connection in the argument is not enough: the rights are those of the
  // context in force, and the state stays as it was.
  EXPECT_EQ(Message([&] { etatD->ServeurDonneesArrete(n, IdentConnexionControleur); }),
            "Opération refusée : l'appelant n'a pas les droits nécessaires");
  EXPECT_EQ(Donnees().LireArticle(n).Etat, ES_Lance);
  ArreterServeurDonneesParControleur(P->Base.get(), n);
  EXPECT_EQ(Donnees().LireArticle(n).Etat, ES_Arrete);
  // The context of connection 3 must be in force again after the stop, or the rest of the served
  // call would run under another identity.
  EXPECT_EQ(Connecte->GetIdentConnexion(), 3u);
  // A base without a list of services.
  TBaseXiUTI* sansListe = nullptr;
  // The pointer is null, and the getter must raise instead of returning quietly.
  EXPECT_ANY_THROW(ObtenirIServiceServeurDonnees(sansListe, donnees));
}
