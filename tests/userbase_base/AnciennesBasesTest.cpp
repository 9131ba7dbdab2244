// User-base files written in the test with the older layouts (users before 3.0.1, 3.0.2 and 3.0.3,
// groups before 3.0.1, 3.0.2 and 4.0.0, server profiles before 4), read by the current base
// directly or through the file manager.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <map>

#include "application/dossiers/DossierSpecial.h"
#include "foundation/support/Exception.h"
#include "tests/userbase_base/BaseAncienneEssai.h"
#include "tests/userbase_base/GestionBaseEssai.h"
#include "userbase/gestion/GestionBaseUtilisateurs.h"

using namespace essai;

namespace {

class AnciennesBases : public GestionBaseEssai {
 protected:
  TValeursAnciennes FValeurs;
  // The stored planning rights of the group "Chefs" (GA_Modif) in the files written.
  TByteDynArray FDroitsChefs{1, 2};

  // The version in the header of the file: four u32 from offset 20.
  std::vector<Cardinal> VersionDuFichier() const {
    const std::string o = Octets("SrvLicSV.profils");
    std::vector<Cardinal> r;
    for (std::size_t p = 20; p < 36 && p + 4 <= o.size(); p += 4)
      r.push_back(Byte(o[p]) | Byte(o[p + 1]) << 8 | Byte(o[p + 2]) << 16 | Cardinal(Byte(o[p + 3])) << 24);
    return r;
  }

  // A file of the version and product given, in the layouts of that version: the built-ins (the
  // administration group with the rights 9), Alice (modifier on the first server, with an online
  // account when the layout has one), Bob (on the second, whose profile shares the first's name).
  void EcrireFichier(const TypeVersion& AVersion, Byte AProduit = 4) {
    EcrireBaseAncienne(Chemin("SrvLicSV.profils"), AVersion, *FInstanciateur, FValeurs, [&](TBaseXiUTI& ABase) {
      TBaseXiUTI* base = &ABase;
      const Cardinal a = Serveur(*base, "a");
      const Cardinal b = Serveur(*base, "b");
      for (Cardinal s : {a, b}) {
        TypeServeurDonnees r = base->XiServeursDonnees()->LireArticle(s);
        r.FichierBase = u"Planning";
        base->XiServeursDonnees()->ModifierArticle(s, r);
      }
      const Cardinal admin = base->XiGroupes()->NumeroGroupeAdministration();
      TypeGroupeUtilisateurs g = base->XiGroupes()->LireArticle(admin);
      g.Droits[GCM_QUILLO] = {9};
      base->XiGroupes()->ModifierArticle(admin, g);
      const Cardinal chefs = Groupe(*base, "Chefs", GA_Modif);
      g = base->XiGroupes()->LireArticle(chefs);
      g.Droits[GCM_QUILLO] = FDroitsChefs;
      g.DeconnexionAuto = true;
      g.DelaiDeconnexion = 600;
      base->XiGroupes()->ModifierArticle(chefs, g);
      const Cardinal alice = Utilisateur(*base, "Alice", "Alice Dupont");
      TypeUtilisateur u = base->XiUtilisateurs()->LireArticle(alice);
      u.Email = u"alice@exemple.fr";
      u.IdentifiantLDAP = u"uid=alice";
      u.MDPModifiable = true;
      TypeBrisquel compte = base->XiBrisquel()->NouvelArticle();
      compte.Email = u"alice@exemple.fr";
      compte.Synchronise = true;
      u.NumeroBrisquel = base->XiBrisquel()->CreerArticle(compte);
      base->XiUtilisateurs()->ModifierArticle(alice, u);
      Affecter(*base, a, alice, chefs);
      Affecter(*base, b, Utilisateur(*base, "bob", "Bob"), chefs);
    }, AProduit);
  }
  void EcrireFichier302() { EcrireFichier(TypeVersion({3, 0, 2, 0})); }
};

}  // namespace

TEST_F(AnciennesBases, AVersion302FileIsReadThroughTheOlderLayouts) {
  EcrireFichier302();
  Ref<TInterventionsEssai> hook(Creer<TInterventionsEssai>());
  FInstanciateur->Interventions = Ref<IInterventionsBaseUtilisateurs>(hook.get());
  {
    Paire p(*FInstanciateur);
    p.Net->LireBaseDepuisFichiers(Chemin("SrvLicSV.profils"));
    TBaseXiUTI& base = *p.Base;
    // Users before 3.0.3: the old password "ABC" compares without case.
    const Cardinal alice = base.XiUtilisateurs()->ChercherParLogin(u"alice");
    ASSERT_NE(alice, 0u);
    EXPECT_EQ(base.XiUtilisateurs()->LireArticle(alice).Nom, u"Alice Dupont");
    EXPECT_TRUE(base.XiUtilisateurs()->LireArticle(alice).MotDePasse.MemeValeurQue(u"abc"));
    // Groups before 4.0.0, product 4: the planning rights, the planning connection.
    const TypeGroupeUtilisateurs chefs = base.XiGroupes()->LireArticle(base.XiGroupes()->ChercherParNom(u"Chefs"));
    EXPECT_EQ(chefs.Droits[GCM_QUILLO], (TByteDynArray{1, 2}));
    EXPECT_TRUE(chefs.ConnexionAutorisee[GCM_QUILLO]);
    EXPECT_FALSE(chefs.ConnexionAutorisee[GCM_VIESCOLAIRE]);
    EXPECT_EQ(chefs.DelaiDeconnexion, 600u);
    const TypeGroupeUtilisateurs admin = base.XiGroupes()->LireArticle(base.XiGroupes()->NumeroGroupeAdministration());
    EXPECT_TRUE(admin.ConnexionAutorisee[GCM_QUILLO]);
    EXPECT_TRUE(admin.ConnexionAutorisee[GCM_VIESCOLAIRE]);
    EXPECT_GE(hook->MisesAJour, 1);  // the file is older than the base
    // Two profiles of one name give one data server; Alice's assignment follows it, Bob's fails.
    ASSERT_EQ(base.XiServeursDonnees()->GetNombreArticles(), 1u);
    const TypeServeurDonnees srv = base.XiServeursDonnees()->LireArticle(base.XiServeursDonnees()->ListeNumeros()[0]);
    EXPECT_EQ(srv.NomSysteme, u"Planning");
    EXPECT_EQ(srv.ParametresPublication.PortTcpEcoute, u"49400");
    EXPECT_FALSE(srv.GUID.empty());
    EXPECT_EQ(base.GroupeDeLUtilisateurSurServeur(alice, base.XiServeursDonnees()->ListeNumeros()[0]),
              base.XiGroupes()->ChercherParNom(u"Chefs"));
    EXPECT_EQ(base.XiAffectations()->GetNombreArticles(), 1u);
    // From now on the base is written in the current layouts.
    p.Net->EcrireBase();
  }
  Paire relue(*FInstanciateur);
  relue.Net->LireBaseDepuisFichiers(Chemin("SrvLicSV.profils"));
  EXPECT_EQ(relue.Net->GetVersionLue(), TypeVersion({4, 0, 0, 2}));
  EXPECT_NE(relue.Base->XiUtilisateurs()->ChercherParLogin(u"alice"), 0u);
  EXPECT_EQ(relue.Base->XiServeursDonnees()->GetNombreArticles(), 1u);
  EXPECT_EQ(relue.Base->XiAffectations()->GetNombreArticles(), 1u);
}

// Files of the layouts before 3.0.1 and 3.0.2, of the products whose rights go to either client,
// loaded through the manager: moved to the current version and written in the current layouts.
TEST_F(AnciennesBases, FilesOfTheOldestLayoutsLoadThroughTheManager) {
  struct Cas {
    TypeVersion Version;
    Byte Produit;
    bool AvecCompte;             // the layout holds the online account
    TypeGenreClientMetier Cote;  // the client the groups' rights and connections go to
  };
  const Cas cas[] = {
      {TypeVersion({3, 0, 0, 5}), 4, false, GCM_QUILLO},
      {TypeVersion({3, 0, 1, 4}), 2, true, GCM_QUILLO},
      {TypeVersion({3, 0, 0, 0}), 3, false, GCM_VIESCOLAIRE},
      {TypeVersion({3, 0, 1, 0}), 1, true, GCM_VIESCOLAIRE},
      {TypeVersion({2, 5, 0, 0}), 4, false, GCM_QUILLO},  // the oldest layout reads every older version
  };
  Ref<TInterventionsEssai> hook(Creer<TInterventionsEssai>());
  FInstanciateur->Interventions = Ref<IInterventionsBaseUtilisateurs>(hook.get());
  FInstanciateur->ProduitsAcceptes = (1 << 1) | (1 << 2) | (1 << 3);
  for (const Cas& c : cas) {
    SCOPED_TRACE(::testing::Message() << Utf8Encode(c.Version.EnChaine()) << " product " << int(c.Produit));
    std::filesystem::remove(FDossier / "SrvLicSV.profils");
    EcrireFichier(c.Version, c.Produit);
    hook->Versions.clear();
    hook->MisesAJour = 0;
    std::vector<TBytes> charge;
    {
      Ref<TGestionBaseUtilisateurs> g = Gestion();
      ASSERT_EQ(g->Charger(true), RCB_Charge);
      TBaseXiUTI& base = *g->BaseXiUTI();
      ASSERT_EQ(hook->Versions.size(), 1u);
      EXPECT_EQ(hook->Versions[0], c.Version);
      // Users: the one name goes to Nom; login and password from their old forms, both compared
      // without case.
      const Cardinal alice = base.XiUtilisateurs()->ChercherParLogin(u"ALICE");
      ASSERT_NE(alice, 0u);
      const TypeUtilisateur u = base.XiUtilisateurs()->LireArticle(alice);
      EXPECT_EQ(u.Nom, u"Alice Dupont");
      EXPECT_EQ(u.Civilite, u"");
      EXPECT_EQ(u.Prenom, u"");
      EXPECT_EQ(u.LoginUtilisateur.GetValeur(), u"Alice");
      EXPECT_EQ(u.LoginUtilisateur.FModeComparaison, 1u);
      EXPECT_EQ(u.MotDePasse.FModeComparaison, 1u);
      EXPECT_TRUE(u.MotDePasse.MemeValeurQue(u"alice"));
      EXPECT_FALSE(u.MotDePasse.MemeValeurQue(u"alic"));
      EXPECT_EQ(u.Email, u"alice@exemple.fr");
      EXPECT_EQ(u.IdentifiantLDAP, u"uid=alice");
      EXPECT_TRUE(u.MDPModifiable);
      EXPECT_EQ(u.GenreUtilisateur, GU_Standard);
      EXPECT_TRUE(u.Synchronise);
      if (c.AvecCompte) {
        ASSERT_NE(u.NumeroBrisquel, 0u);
        EXPECT_EQ(base.XiBrisquel()->LireArticle(u.NumeroBrisquel).Email, u"alice@exemple.fr");
      } else {
        EXPECT_EQ(u.NumeroBrisquel, 0u);
      }
      // Groups: the one rights string and the connection go to the product's client.
      const TypeGroupeUtilisateurs chefs = base.XiGroupes()->LireArticle(base.XiGroupes()->ChercherParNom(u"Chefs"));
      const TypeGenreClientMetier autre = c.Cote == GCM_QUILLO ? GCM_VIESCOLAIRE : GCM_QUILLO;
      EXPECT_EQ(chefs.Autorisations, GA_Modif);
      EXPECT_EQ(chefs.Droits[c.Cote], (TByteDynArray{1, 2}));
      EXPECT_TRUE(chefs.Droits[autre].empty());
      EXPECT_TRUE(chefs.ConnexionAutorisee[c.Cote]);
      EXPECT_FALSE(chefs.ConnexionAutorisee[autre]);
      EXPECT_TRUE(chefs.DeconnexionAuto);
      EXPECT_EQ(chefs.DelaiDeconnexion, 600u);
      EXPECT_GE(hook->MisesAJour, 1);
      // The administration group keeps no stored rights; it connects with both clients and the
      // hook gives it its own.
      const TypeGroupeUtilisateurs admin = base.XiGroupes()->LireArticle(base.XiGroupes()->NumeroGroupeAdministration());
      EXPECT_TRUE(admin.ConnexionAutorisee[GCM_QUILLO]);
      EXPECT_TRUE(admin.ConnexionAutorisee[GCM_VIESCOLAIRE]);
      EXPECT_TRUE(admin.Droits[GCM_QUILLO].empty());
      EXPECT_EQ(admin.Droits[GCM_VIESCOLAIRE], (TByteDynArray{0xAD}));
      // Profiles and assignments as in the later older files.
      EXPECT_EQ(base.XiServeursDonnees()->GetNombreArticles(), 1u);
      EXPECT_EQ(base.XiAffectations()->GetNombreArticles(), 1u);
      charge = Contenu(base);
    }
    // Saved at the current version in the current layouts: read again, the same base.
    EXPECT_EQ(VersionDuFichier(), (std::vector<Cardinal>{4, 0, 0, 2}));
    Ref<TGestionBaseUtilisateurs> g = Gestion();
    ASSERT_EQ(g->Charger(false), RCB_Charge);
    EXPECT_EQ(g->NetBaseUTI()->GetVersionLue(), TypeVersion({4, 0, 0, 2}));
    EXPECT_EQ(Contenu(*g->BaseXiUTI()), charge);
  }
}

// With the controller's rights hook, the rights of an older file are brought up as it is read: the
// modification group of a 1.0.0.6 file by the steps of that version, the administration group to
// its full rights whatever was stored; the base then saved holds them.
TEST_F(AnciennesBases, TheControllersHookBringsUpTheRightsOfAnOlderFile) {
  TypeEnsembleDroits chefs;
  chefs.Inclure({29, 34});
  FDroitsChefs = EnsembleDroitsVersTableau(chefs);
  EcrireFichier(TypeVersion({1, 0, 0, 6}));
  TypeEnsembleDroits attendu = TypeEnsembleDroits::Intervalles({{42, 49}, {55, 59}, {61, 65}, {69, 71}});
  attendu.Inclure({29, 35, 153});
  for (const bool relecture : {false, true}) {
    SCOPED_TRACE(relecture ? "saved and read again" : "the 1.0.0.6 file");
    FInstanciateur->Interventions = Ref<IInterventionsBaseUtilisateurs>(Creer<TInterventionsBaseUtilisateursSV>(nullptr));
    Ref<TGestionBaseUtilisateurs> g = Gestion();
    ASSERT_EQ(g->Charger(true), RCB_Charge);
    TXiGroupeUtilisateurs& groupes = *g->BaseXiUTI()->XiGroupes();
    EXPECT_EQ(TableauVersEnsembleDroits(groupes.LireArticle(groupes.ChercherParNom(u"Chefs")).Droits[GCM_QUILLO]), attendu);
    EXPECT_EQ(groupes.LireArticle(groupes.NumeroGroupeAdministration()).Droits[GCM_QUILLO],
              EnsembleDroitsVersTableau(DroitsDefautAdministration));
  }
  EXPECT_EQ(VersionDuFichier(), (std::vector<Cardinal>{4, 0, 0, 2}));
}

// Where the stored rights and connections of an older group go.
TEST_F(AnciennesBases, RightsOfOlderGroupsArePlacedByLayoutAndProduct) {
  using D = TypeDispositionAncienGroupe;
  const TByteDynArray droits{1, 2};
  const TByteDynArray droitsQ{3};
  const TByteDynArray rien;
  struct Cas {
    D Disposition;
    bool Administration;
    Byte Produit;
    TByteDynArray DroitsQ, DroitsV;  // expected Droits[GCM_QUILLO], Droits[GCM_VIESCOLAIRE]
    bool ConnexionQ, ConnexionV;
  };
  const Cas cas[] = {
      {D::UneChaine, true, 4, rien, rien, true, true},
      {D::UneChaine, true, 3, rien, rien, true, true},
      {D::UneChaine, false, 2, droits, rien, true, false},
      {D::UneChaine, false, 4, droits, rien, true, false},
      {D::UneChaine, false, 3, rien, droits, false, true},
      {D::UneChaine, false, 0, rien, droits, false, true},
      {D::DeuxChaines, true, 4, droits, rien, true, true},
      {D::DeuxChaines, true, 2, droitsQ, droits, true, true},
      {D::DeuxChaines, false, 4, droits, rien, true, false},
      {D::DeuxChaines, false, 2, droitsQ, droits, true, false},  // the rights follow product 4 alone
      {D::DeuxChaines, false, 3, droitsQ, droits, false, true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(::testing::Message() << (c.Disposition == D::UneChaine ? "one string" : "two strings")
                                      << (c.Administration ? ", administration" : "") << ", product " << int(c.Produit));
    TypeGroupeUtilisateurs g{};
    g.Autorisations = c.Administration ? GA_Admin : GA_Consult;
    PlacementDroitsAncienGroupe(c.Disposition, c.Produit, droits, droitsQ, g);
    EXPECT_EQ(g.Droits[GCM_QUILLO], c.DroitsQ);
    EXPECT_EQ(g.Droits[GCM_VIESCOLAIRE], c.DroitsV);
    EXPECT_EQ(g.ConnexionAutorisee[GCM_QUILLO], c.ConnexionQ);
    EXPECT_EQ(g.ConnexionAutorisee[GCM_VIESCOLAIRE], c.ConnexionV);
  }
}

// A login or password whose hexadecimal text is malformed fails the read with a clear message;
// the manager keeps the file aside, byte for byte, and starts a new base.
TEST_F(AnciennesBases, AMalformedHexadecimalValueFailsTheReadAndTheFileIsKeptAside) {
  const String bon = LoginHexa(u"Alice");
  struct Cas {
    const char* Quoi;
    bool Login;
    String Texte;
  };
  const Cas cas[] = {
      {"lower-case digits", true, LowerCase(bon)},
      {"a letter beyond F", true, u"G" + bon.substr(1)},
      {"one byte short", true, bon.substr(2)},
      {"one byte more", true, bon + u"00"},
      {"an odd length", false, MotDePasseHexa(u"ABC").substr(1)},
      {"empty", false, String()},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Quoi);
    for (const auto& f : Fichiers()) std::filesystem::remove(FDossier / f);
    FValeurs = {};
    (c.Login ? FValeurs.LoginsHexa : FValeurs.MotsDePasseHexa)[u"Alice Dupont"] = c.Texte;
    EcrireFichier(TypeVersion({3, 0, 1, 2}));
    const std::string octets = Octets("SrvLicSV.profils");
    Ref<TGestionBaseUtilisateurs> g = Gestion();
    String message;
    EXPECT_EQ(g->OuvrirFichier(Chemin("SrvLicSV.profils"), {}, message), 2);
    EXPECT_NE(message.find(u"Valeur héxadécimale incorrecte"), String::npos) << Utf8Encode(message);
    EXPECT_EQ(Octets("SrvLicSV.profils"), octets);
    g->Liberer();
    g->Instancier();
    EXPECT_EQ(g->Charger(true), RCB_Recree);
    EXPECT_EQ(g->BaseXiUTI()->XiUtilisateurs()->ChercherParLogin(u"alice"), 0u);
    const auto fichiers = Fichiers();
    ASSERT_EQ(fichiers.size(), 2u);
    EXPECT_EQ(fichiers[1].filename().string().rfind("SrvLicSV.profils.illisible-", 0), 0u) << fichiers[1];
    EXPECT_EQ(Octets(fichiers[1].c_str()), octets);
  }
}

// Files of a product the base does not accept stay as they are, whatever their version.
TEST_F(AnciennesBases, FilesOfAnotherProductStayRefusedAndUntouched) {
  struct Cas {
    TypeVersion Version;
    Byte Produit;
  };
  const Cas cas[] = {{TypeVersion({3, 0, 0, 0}), 2}, {TypeVersion({3, 0, 1, 1}), 3}, {TypeVersion({3, 0, 2, 0}), 1}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(::testing::Message() << Utf8Encode(c.Version.EnChaine()) << " product " << int(c.Produit));
    for (const auto& f : Fichiers()) std::filesystem::remove(FDossier / f);
    EcrireFichier(c.Version, c.Produit);
    const std::string octets = Octets("SrvLicSV.profils");
    Ref<TGestionBaseUtilisateurs> g = Gestion();
    String message;
    EXPECT_EQ(g->OuvrirFichier(Chemin("SrvLicSV.profils"), {}, message), 3);
    EXPECT_NE(message.find(u"Fichier profils avec mauvais nom de produit"), String::npos) << Utf8Encode(message);
    g->Liberer();
    g->Instancier();
    EXPECT_EQ(g->Charger(true), RCB_Echec);
    EXPECT_EQ(Octets("SrvLicSV.profils"), octets);
    EXPECT_EQ(Fichiers().size(), 1u);
  }
}

// A Boolean stored as another byte than 0 or 1 reads as true.
TEST_F(AnciennesBases, ABooleanByteOtherThanOneReadsAsTrue) {
  GOctetVrai = 6;
  EcrireFichier(TypeVersion({3, 0, 1, 0}));
  GOctetVrai = 1;
  Ref<TGestionBaseUtilisateurs> g = Gestion();
  ASSERT_EQ(g->Charger(false), RCB_Charge);
  TBaseXiUTI& base = *g->BaseXiUTI();
  const TypeUtilisateur alice = base.XiUtilisateurs()->LireArticle(base.XiUtilisateurs()->ChercherParLogin(u"alice"));
  Byte octet = 0;
  std::memcpy(&octet, &alice.MDPModifiable, 1);
  EXPECT_EQ(octet, 1);
  EXPECT_TRUE(alice.MDPModifiable);
  const TypeGroupeUtilisateurs chefs = base.XiGroupes()->LireArticle(base.XiGroupes()->ChercherParNom(u"Chefs"));
  std::memcpy(&octet, &chefs.DeconnexionAuto, 1);
  EXPECT_EQ(octet, 1);
}
