// The import of another user base into a live base through the import service, and the key
// translator it fills.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "foundation/support/Exception.h"
#include "store/modele/GestionDonneesAnnexesBaseXi.h"
#include "tests/comm/BoutsDistantsEssai.h"
#include "tests/userbase_acces/GestionEssai.h"
#include "tests/userbase_base/ArticlesEssai.h"
#include "tests/userbase_services/ServicesEssai.h"
#include "userbase/services/ServiceImportBaseUtilisateurs.h"
#include "userbase/services/TranslateurCle.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiServeurDonnees.h"

using namespace essai;

namespace {

bool MemeUtilisateur(const TypeUtilisateur& A, const TypeUtilisateur& B) {
  return A.Ident == B.Ident && A.GenreUtilisateur == B.GenreUtilisateur && A.Civilite == B.Civilite && A.Nom == B.Nom &&
         A.Prenom == B.Prenom && A.LoginUtilisateur == B.LoginUtilisateur && A.MotDePasse == B.MotDePasse &&
         A.NumeroBrisquel == B.NumeroBrisquel;
}

TEST(TranslateurCle, TranslatesPerTableAndForgetsNothingElse) {
  TTranslateurCle t;
  Cardinal n = 0;
  EXPECT_FALSE(t.Chercher(u"TXiUtilisateur", 1, n));
  t.Ajouter(u"TXiUtilisateur", 1, 10);
  t.Ajouter(u"TXiUtilisateur", 2, 20);
  t.Ajouter(u"TXiGroupeUtilisateurs", 1, 5);
  t.Ajouter(u"TXiUtilisateur", 1, 11);  // replaces
  EXPECT_TRUE(t.Chercher(u"TXiUtilisateur", 1, n));
  EXPECT_EQ(n, 11u);
  Cardinal numero = 2;
  EXPECT_TRUE(t.Traduire(u"TXiUtilisateur", numero));
  EXPECT_EQ(numero, 20u);
  numero = 3;  // unknown source: unchanged
  EXPECT_FALSE(t.Traduire(u"TXiUtilisateur", numero));
  EXPECT_EQ(numero, 3u);
  numero = 1;
  EXPECT_TRUE(t.Traduire(u"TXiGroupeUtilisateurs", numero));
  EXPECT_EQ(numero, 5u);
  numero = 1;
  EXPECT_FALSE(t.Traduire(u"TXiAffectationUtilisateur", numero));
  EXPECT_EQ(numero, 1u);
  // By table: the class name of the table.
  std::unique_ptr<TBaseXiUTI> base(Creer<TBaseXiUTI>(Byte(1)));
  t.AjouterPourTable(base->XiUtilisateurs(), 7, 70);
  numero = 7;
  EXPECT_TRUE(t.TraduirePourTable(base->XiUtilisateurs(), numero));
  EXPECT_EQ(numero, 70u);
  EXPECT_TRUE(t.Chercher(u"TXiUtilisateur", 7, n));
}

// The live base of the manager, and another base whose export is imported.
class ImportBaseUtilisateurs : public GestionEssai {
 protected:
  void SetUp() override {
    GestionEssai::SetUp();
    Publier();
    // The other base, by a manager and an instanciator of its own.
    Source = Ref<TGestionBaseUtilisateurs>(Creer<TGestionBaseUtilisateurs>(
        Ref<IInstanciateurBasesUTI>(static_cast<IInstanciateurBasesUTI*>(InstSource.get())), String(), nullptr, nullptr));
    Source->SetNomFichier(Chemin("source.profils"));
    Source->Instancier();
    ASSERT_EQ(Source->Charger(true), RCB_Cree);
  }
  void TearDown() override {
    Source->Liberer();
    Source = nullptr;
    GestionEssai::TearDown();
  }
  // A fresh live base: "Profs" (modify level), alice with an online account, carol; built-ins.
  void NouvelleBaseLocale() {
    Gestion->Liberer();
    std::filesystem::remove(Utf8Encode(Gestion->GetNomFichier()));
    Ouvrir();
    Cardinal n = 0;
    Service<IServiceGroupeUtilisateurs>()->Creer(GA_Modif, u"Profs", {}, {}, n);
    Alice = CreerUtilisateur(u"Alice", u"alice");
    Service<IServiceUtilisateur>()->CreerBrisquelUtilisateur(Alice, u"alice@exemple.org", TypeMotDePasseChiffre::DepuisTexte(u"x"));
    Carol = CreerUtilisateur(u"Carol", u"carol");
  }
  // The other base: groups "Profs" (consult level, disconnection after 600 s), "Administration"
  // (modify level: the built-in administration group renamed "Direction"), "Inconnu" (alice is
  // in it), "Isole" (only zoe, unknown here); users alice, carol (supervisor kind), zoe.
  void RemplirSource() {
    TBaseXiUTI& b = *Source->BaseXiUTI();
    auto* liste = dynamic_cast<TListeProxiesServicesInvocables*>(ObjetDeInterface(b.GetListeProxies().get()));
    Ref<IServiceGroupeUtilisateurs> groupes = liste->GetServiceParType<IServiceGroupeUtilisateurs>();
    Ref<IServiceUtilisateur> utilisateurs = liste->GetServiceParType<IServiceUtilisateur>();
    Ref<IServiceAffectationUtilisateur> affectations = liste->GetServiceParType<IServiceAffectationUtilisateur>();
    TXiGroupeUtilisateurs& g = *b.XiGroupes();
    TypeGroupeUtilisateurs admin = g.LireArticle(g.NumeroGroupeAdministration());
    admin.Nom = u"Direction";
    g.ModifierArticle(g.NumeroGroupeAdministration(), admin);
    Cardinal profs = 0, administration = 0, inconnu = 0, isole = 0;
    groupes->Creer(GA_Consult, u"Profs", {}, {}, profs);
    groupes->ModifierOptionsDeconnexionAutomatique(profs, true, 600);
    groupes->Creer(GA_Modif, u"Administration", {}, {}, administration);
    groupes->Creer(GA_Modif, u"Inconnu", {}, {}, inconnu);
    groupes->ModifierOptionsDeconnexionAutomatique(inconnu, true, 300);
    groupes->Creer(GA_Modif, u"Isole", {}, {}, isole);
    Cardinal alice = 0, carol = 0, zoe = 0;
    utilisateurs->Creer(u"Mme", u"Alice Importée", u"A.", TypeLoginChiffre::DepuisTexte(u"ALICE"), GU_Standard, alice);
    TypeUtilisateur a = b.XiUtilisateurs()->LireArticle(alice);
    a.MotDePasse = TypeMotDePasseChiffre::DepuisTexte(u"importe-1");
    b.XiUtilisateurs()->ModifierArticle(alice, a);
    utilisateurs->Creer(u"Mme", u"Carol Importée", u"", TypeLoginChiffre::DepuisTexte(u"carol"), GU_Standard, carol);
    TypeUtilisateur c = b.XiUtilisateurs()->LireArticle(carol);
    c.GenreUtilisateur = GU_SuperUtilisateur;
    b.XiUtilisateurs()->ModifierArticle(carol, c);
    utilisateurs->Creer(u"M.", u"Zoe", u"", TypeLoginChiffre::DepuisTexte(u"zoe"), GU_Standard, zoe);
    TypeUtilisateur spr = b.XiUtilisateurs()->LireArticle(b.XiUtilisateurs()->NumeroSuperviseur());
    spr.Nom = u"Superviseur importé";
    b.XiUtilisateurs()->ModifierArticle(b.XiUtilisateurs()->NumeroSuperviseur(), spr);
    const Cardinal serveur = Serveur(b, "srv");
    affectations->Creer(serveur, alice, inconnu, alice);
    affectations->Creer(serveur, zoe, isole, zoe);
  }
  struct Compteurs {
    Cardinal GroupesCrees = 0, GroupesModifies = 0, UtilisateursCrees = 0, UtilisateursModifies = 0;
    bool operator==(const Compteurs&) const = default;
  };
  Compteurs Importer(bool ACreer, bool AMettreAJour) {
    TFluxSerialisable flux;
    Source->ExporterVersFlux(&flux, false);
    flux.SetPosition(flux.Size() / 2);  // the service reads from the start
    Compteurs c;
    EXPECT_EQ(Service<IServiceImportBaseUtilisateurs>()->RecupererDonnees(
                  &flux, ACreer, AMettreAJour, c.GroupesCrees, c.GroupesModifies, c.UtilisateursCrees, c.UtilisateursModifies),
              nullptr);
    return c;
  }
  TypeGroupeUtilisateurs Groupe(const char16_t* ANom) {
    const Cardinal n = Base().XiGroupes()->ChercherParNom(ANom);
    return n ? Base().XiGroupes()->LireArticle(n) : TypeGroupeUtilisateurs{};
  }

  Ref<TInstanciateurBaseUTIServeur> InstSource{Creer<TInstanciateurBaseUTIServeur>(Byte(1))};
  Ref<TGestionBaseUtilisateurs> Source;
  Cardinal Alice = 0, Carol = 0;
};

}  // namespace

TEST_F(ImportBaseUtilisateurs, GroupsAndUsersByFlags) {
  RemplirSource();
  struct Cas {
    bool Creer, MettreAJour;
    Compteurs Attendus;
    bool IsoleCree, ProfsModifie, UtilisateursModifies;
  };
  // "Inconnu" is created whatever the flags (alice, one of its users, exists here); "Direction"
  // (the other base's administration group) never is while this base has one. An update takes
  // "Profs" and the two other groups both new bases have ("Modification", "Consultation"), never
  // the local "Administration".
  const Cas cas[] = {
      {false, false, {1, 0, 0, 0}, false, false, false},
      {true, false, {2, 0, 0, 0}, true, false, false},
      {false, true, {1, 3, 0, 2}, false, true, true},
      {true, true, {2, 3, 0, 2}, true, true, true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << "creer " << c.Creer << ", mettre a jour " << c.MettreAJour);
    NouvelleBaseLocale();
    const TypeUtilisateur spr = Lire(Utilisateurs().NumeroSuperviseur());
    const TypeUtilisateur inv = Lire(Utilisateurs().NumeroInvite());
    const TypeUtilisateur aliceAvant = Lire(Alice);
    const TypeGroupeUtilisateurs adminAvant = Base().XiGroupes()->LireArticle(Base().XiGroupes()->NumeroGroupeAdministration());
    TJournalNotifications notifications;

    EXPECT_EQ(Importer(c.Creer, c.MettreAJour), c.Attendus);

    // Groups.
    const TypeGroupeUtilisateurs inconnu = Groupe(u"Inconnu");
    ASSERT_NE(inconnu.Ident, 0u);
    EXPECT_TRUE(inconnu.DeconnexionAuto);  // the second write takes the other fields
    EXPECT_EQ(inconnu.DelaiDeconnexion, 300u);
    EXPECT_EQ(inconnu.NumeroBrisquel, 0u);
    EXPECT_EQ(Groupe(u"Isole").Ident != 0, c.IsoleCree);
    EXPECT_EQ(Groupe(u"Direction").Ident, 0u);
    const TypeGroupeUtilisateurs profs = Groupe(u"Profs");
    EXPECT_EQ(profs.Autorisations, c.ProfsModifie ? GA_Consult : GA_Modif);
    EXPECT_EQ(profs.DeconnexionAuto, c.ProfsModifie);
    const TypeGroupeUtilisateurs admin = Base().XiGroupes()->LireArticle(Base().XiGroupes()->NumeroGroupeAdministration());
    EXPECT_EQ(admin.Nom, adminAvant.Nom);
    EXPECT_EQ(admin.Autorisations, GA_Admin);

    // Users: the built-ins never change, zoe is never created.
    EXPECT_TRUE(MemeUtilisateur(Lire(Utilisateurs().NumeroSuperviseur()), spr));
    EXPECT_TRUE(MemeUtilisateur(Lire(Utilisateurs().NumeroInvite()), inv));
    EXPECT_EQ(Utilisateurs().ChercherParLogin(u"zoe"), 0u);
    const TypeUtilisateur alice = Lire(Alice);
    const TypeUtilisateur carol = Lire(Carol);
    if (c.UtilisateursModifies) {
      EXPECT_EQ(alice.Nom, u"Alice Importée");
      EXPECT_TRUE(alice.MotDePasse.MemeValeurQue(u"importe-1"));
      EXPECT_EQ(alice.Ident, aliceAvant.Ident);
      EXPECT_EQ(alice.NumeroBrisquel, aliceAvant.NumeroBrisquel);  // this base's online account
      EXPECT_NE(alice.NumeroBrisquel, 0u);
      EXPECT_EQ(carol.Nom, u"Carol Importée");
      EXPECT_EQ(carol.GenreUtilisateur, GU_Standard);  // never a second supervisor
    } else {
      EXPECT_TRUE(MemeUtilisateur(alice, aliceAvant));
      EXPECT_EQ(carol.Nom, u"Carol");
    }
    // Every change was notified: the groups made by the group service, the updates here.
    const auto a = notifications.Appels;
    auto compte = [&](const std::string& APrefixe) {
      return std::count_if(a.begin(), a.end(), [&](const std::string& s) { return s.rfind(APrefixe, 0) == 0; });
    };
    EXPECT_EQ(compte("G/" + std::to_string(GM_Creation)), static_cast<long>(c.Attendus.GroupesCrees));
    EXPECT_EQ(compte("G/" + std::to_string(GM_Modification)), static_cast<long>(c.Attendus.GroupesModifies));
    EXPECT_EQ(compte("U/" + std::to_string(GM_Modification)), static_cast<long>(c.Attendus.UtilisateursModifies));
  }
}

// Only who may change a user's password through the user service takes it from the import: an
// administrator of the base who is not the supervisor, calling from another process, updates the
// other fields of alice and leaves her password alone.
TEST_F(ImportBaseUtilisateurs, ARemoteCallerTakesThePasswordsOnlyWhenItMayChangeThem) {
  RemplirSource();
  struct Cas {
    const char* Appelant;
    bool MotDePasseImporte;
  };
  const Cas cas[] = {{"administrateur", false}, {"superviseur", true}, {"local", true}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Appelant);
    NouvelleBaseLocale();
    // dan administers the base on one data server.
    const Cardinal dan = CreerUtilisateur(u"Dan", u"dan");
    Service<IServiceUtilisateur>()->ModifierAdminPotentiel(dan, true);
    Cardinal affectation = 0;
    Service<IServiceAffectationUtilisateur>()->Creer(Serveur(Base(), "srv"), dan, Base().XiGroupes()->NumeroGroupeAdministration(),
                                                     affectation);
    const std::string appelant = c.Appelant;
    if (appelant == "administrateur")
      Connecte->DefinirContexte(5, 0, 0, AutoriseModif, 0, Utilisateurs().IdentParNumero(dan), 0);
    else if (appelant == "superviseur")
      Connecte->DefinirContexte(5, 0, 0, AutoriseModif, 0, Utilisateurs().IdentParNumero(Utilisateurs().NumeroSuperviseur()), 0);
    if (appelant == "administrateur") {
      // The user service refuses him that change.
      EXPECT_ANY_THROW(Service<IServiceUtilisateur>()->ModifierMotDePasse(Alice, TypeMotDePasseChiffre::DepuisTexte(u"pirate")));
    }
    const TypeUtilisateur avant = Lire(Alice);
    EXPECT_EQ(Importer(false, true).UtilisateursModifies, 2u);
    Connecte->DefinirSuperviseur();
    const TypeUtilisateur alice = Lire(Alice);
    EXPECT_EQ(alice.Nom, u"Alice Importée");
    EXPECT_EQ(alice.MotDePasse.MemeValeurQue(u"importe-1"), c.MotDePasseImporte);
    if (!c.MotDePasseImporte) {
      EXPECT_TRUE(alice.MotDePasse == avant.MotDePasse);
    }
  }
}

// A user or group of the other base whose text is over its bound (a base read from a file holds
// any length) is skipped as any refused one; the import goes on with the others.
TEST_F(ImportBaseUtilisateurs, AUserOrGroupWithATextOverItsBoundIsSkipped) {
  RemplirSource();
  TBaseXiUTI& b = *Source->BaseXiUTI();
  TypeUtilisateur alice = b.XiUtilisateurs()->LireArticle(b.XiUtilisateurs()->ChercherParLogin(u"alice"));
  alice.Prenom = String(300000, 'a');
  ASSERT_TRUE(static_cast<TCustomXi*>(b.XiUtilisateurs())->Modifier(b.XiUtilisateurs()->ChercherParLogin(u"alice"), &alice));
  const Cardinal isole = b.XiGroupes()->ChercherParNom(u"Isole");
  TypeGroupeUtilisateurs g = b.XiGroupes()->LireArticle(isole);
  g.Nom = String(40, 'i');
  ASSERT_TRUE(static_cast<TCustomXi*>(b.XiGroupes())->Modifier(isole, &g));
  NouvelleBaseLocale();
  const TypeUtilisateur aliceAvant = Lire(Alice);

  const Compteurs c = Importer(true, true);
  EXPECT_EQ(c.GroupesCrees, 1u);  // "Inconnu"; the renamed "Isole" is not
  EXPECT_EQ(c.UtilisateursModifies, 1u);
  EXPECT_TRUE(MemeUtilisateur(Lire(Alice), aliceAvant));
  EXPECT_EQ(Lire(Carol).Nom, u"Carol Importée");
  EXPECT_EQ(Base().XiGroupes()->ChercherParNom(String(40, 'i')), 0u);
}

TEST_F(ImportBaseUtilisateurs, AStreamThatCannotBeReadRaisesAndChangesNothing) {
  NouvelleBaseLocale();
  ToutSynchroniser(Base());
  const std::vector<TBytes> avant = Contenu(Base());
  TFluxSerialisable flux;
  const Byte octets[] = {1, 2, 3, 4, 5, 6, 7, 8};
  flux.WriteBuffer(octets, sizeof octets);
  Cardinal a = 9, b = 9, c = 9, d = 9;
  EXPECT_ANY_THROW(Service<IServiceImportBaseUtilisateurs>()->RecupererDonnees(&flux, true, true, a, b, c, d));
  EXPECT_EQ(a + b + c + d, 0u);
  EXPECT_EQ(Contenu(Base()), avant);
}

TEST_F(ImportBaseUtilisateurs, FromAnotherProcessTheStreamTravelsAndAnnexDataDecideTheTransaction) {
  RemplirSource();
  NouvelleBaseLocale();
  // The controller's end (B) runs the calls on the live base's list; the caller's end (A) sends
  // them with the annex data of its own base (the other one).
  TBoutsJoints bouts;
  auto& liste = *dynamic_cast<TListeProxiesServicesInvocables*>(ObjetDeInterface(Base().GetListeProxies().get()));
  bouts.B->EnregistrerListeProxies(&liste);
  bouts.B->SetContexteSerialisation(Gestion->NetBaseUTI()->GetContexteSerialisation());
  bouts.A->SetContexteSerialisation(Source->NetBaseUTI()->GetContexteSerialisation());
  Ref<IInvocateurService> invocateur = bouts.InvocateurVersB(liste.GetIdentifiantReseau());
  invocateur->SetGestionDonneesAnnexes(Ref<IGestionDonneesAnnexes>(Creer<TGestionDonneesAnnexesBaseXi>(Source->BaseXiUTI())));
  Ref<IAvecInfoServiceInvocable> info = InterfaceCast<IAvecInfoServiceInvocable>(liste.GetProxy(IServiceImportBaseUtilisateurs::iid).get());
  Ref<IProxyServiceInvocable> proxy(Creer<TProxyGeneriqueServiceInvocable>(info->GetInfoServiceInvocable()));
  proxy->SetInvocateur(invocateur);
  Ref<IServiceImportBaseUtilisateurs> distant = InterfaceCast<IServiceImportBaseUtilisateurs>(proxy.get());

  TFluxSerialisable flux;
  Source->ExporterVersFlux(&flux, false);
  auto appeler = [&](Compteurs& c) {
    return distant->RecupererDonnees(&flux, true, true, c.GroupesCrees, c.GroupesModifies, c.UtilisateursCrees,
                                     c.UtilisateursModifies);
  };
  ToutSynchroniser(Base());
  const std::vector<TBytes> avant = Contenu(Base());
  // A caller in a simulation: the counters come back, nothing stays.
  {
    Ref<ITransactionBase> simulation = Source->BaseXiUTI()->CreerTransaction(true);
    Compteurs c;
    EXPECT_EQ(appeler(c), nullptr);
    EXPECT_EQ(c, (Compteurs{2, 3, 0, 2}));
    simulation->Annuler();
  }
  EXPECT_EQ(Contenu(Base()), avant);
  // A connection whose user administers nothing is refused before anything is read.
  Connecte->DefinirContexte(5, 0, 0, AutoriseModif, 0, Utilisateurs().IdentParNumero(Carol), 0);
  Compteurs refuse;
  try {
    appeler(refuse);
    ADD_FAILURE() << "refused caller accepted";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Opération refusée : l'appelant n'a pas les droits nécessaires");
  }
  EXPECT_EQ(Contenu(Base()), avant);
  // The supervisor's call: committed.
  Connecte->DefinirSuperviseur();
  Compteurs c;
  EXPECT_EQ(appeler(c), nullptr);
  EXPECT_EQ(c, (Compteurs{2, 3, 0, 2}));
  EXPECT_EQ(Lire(Alice).Nom, u"Alice Importée");
  EXPECT_NE(Groupe(u"Isole").Ident, 0u);
  bouts.B->DesenregistrerListeProxies(&liste);
  bouts.A->SetContexteSerialisation(nullptr);
  bouts.B->SetContexteSerialisation(nullptr);
}
