// The network database of the user base: its file, its stored layouts, its immediate saves and
// the states section of its streams.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "foundation/serialisation/BinaryFormatterWithSize.h"
#include "foundation/support/Stream.h"
#include "foundation/support/Encodage.h"
#include "foundation/support/Exception.h"
#include "tests/foundation/DossierTemporaire.h"
#include "tests/userbase_base/ArticlesEssai.h"
#include "tests/userbase_base/InstanciateurEssai.h"

using namespace essai;

namespace {

class NetBaseUTI : public DossierTemporaire {
 protected:
  Ref<TInstanciateurBasesEssai> FInstanciateur{Creer<TInstanciateurBasesEssai>()};

  // A base with a data server, a secondary server, users, a group, an online account and assignments.
  void Remplir(TBaseXiUTI& ABase) {
    TypeBrisquel b = ABase.XiBrisquel()->NouvelArticle();
    b.Email = u"compte@exemple.org";
    const Cardinal compte = ABase.XiBrisquel()->CreerArticle(b);
    const Cardinal srv = Serveur(ABase, "srv");
    TypeServeurSecondaire sec = ABase.XiServeursSecondaires()->NouvelArticle();
    sec.GUID = u"sec-guid";
    sec.NomPublie = u"relais";
    sec.Genre = GSS_Relais;
    sec.NumeroServeurDonnees = srv;
    ABase.XiServeursSecondaires()->CreerArticle(sec);
    const Cardinal alice = Utilisateur(ABase, "alice", "Alice");
    TypeUtilisateur u = ABase.XiUtilisateurs()->LireArticle(alice);
    u.NumeroBrisquel = compte;
    u.MotDePasse.SetValeur(u"secret");
    ABase.XiUtilisateurs()->ModifierArticle(alice, u);
    const Cardinal chefs = Groupe(ABase, "Chefs", GA_Modif);
    Affecter(ABase, srv, alice, chefs);
  }
};

Cardinal Lire32(const std::string& AOctets, std::size_t APosition) {
  Cardinal v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | Byte(AOctets[APosition + i]);
  return v;
}

}  // namespace

TEST_F(NetBaseUTI, WritesTheUserBaseFileAndReadsItBack) {
  std::vector<TBytes> ecrit;
  {
    Paire p(*FInstanciateur);
    p.Net->CreerBase(Chemin("SrvLicSV.profils"), {GOF_LectureEcriture});
    Remplir(*p.Base);
    p.Net->EcrireBase();
    ToutSynchroniser(*p.Base);
    ecrit = Contenu(*p.Base);
  }
  const std::string octets = Octets("SrvLicSV.profils");
  ASSERT_GE(octets.size(), 36u);
  EXPECT_EQ(Byte(octets[0]), 0x55);
  EXPECT_EQ(Byte(octets[1]), 0x01);
  EXPECT_EQ(Byte(octets[2]), 0x01);
  EXPECT_EQ(Byte(octets[3]), 0x04);
  EXPECT_EQ(Lire32(octets, 16), 4u);
  EXPECT_EQ(Lire32(octets, 20), 4u);
  EXPECT_EQ(Lire32(octets, 24), 0u);
  EXPECT_EQ(Lire32(octets, 28), 0u);
  EXPECT_EQ(Lire32(octets, 32), 2u);

  Paire relue(*FInstanciateur);
  relue.Net->LireBaseDepuisFichiers(Chemin("SrvLicSV.profils"));
  EXPECT_EQ(Contenu(*relue.Base), ecrit);
  TypeUtilisateur alice{};
  ASSERT_NE(relue.Base->XiUtilisateurs()->ChercherParLogin(u"alice"), 0u);
  alice = relue.Base->XiUtilisateurs()->LireArticle(relue.Base->XiUtilisateurs()->ChercherParLogin(u"alice"));
  EXPECT_TRUE(alice.MotDePasse.MemeValeurQue(u"secret"));
  EXPECT_NE(alice.NumeroBrisquel, 0u);
}

TEST_F(NetBaseUTI, EveryChangeOutsideATransactionIsSavedAtOnceAndACommitOnce) {
  Paire p(*FInstanciateur);
  p.Net->CreerBase(Chemin("SrvLicSV.profils"), {GOF_LectureEcriture});
  p.Net->SetEnregistrementCommandes(true);
  p.Net->SetBaseActive(true);
  Utilisateur(*p.Base, "bob", "Bob");
  {
    Paire relue(*FInstanciateur);
    relue.Net->LireBaseDepuisFichiers(Chemin("SrvLicSV.profils"), {GOF_LectureSeule});
    EXPECT_NE(relue.Base->XiUtilisateurs()->ChercherParLogin(u"bob"), 0u);
  }
  Ref<ITransactionBase> t = p.Base->CreerTransaction(false);
  Utilisateur(*p.Base, "carl", "Carl");
  {
    // Inside the transaction nothing is written yet.
    Paire pendant(*FInstanciateur);
    pendant.Net->LireBaseDepuisFichiers(Chemin("SrvLicSV.profils"), {GOF_LectureSeule});
    EXPECT_EQ(pendant.Base->XiUtilisateurs()->ChercherParLogin(u"carl"), 0u);
  }
  t->Valider();
  Paire relue(*FInstanciateur);
  relue.Net->LireBaseDepuisFichiers(Chemin("SrvLicSV.profils"), {GOF_LectureSeule});
  EXPECT_NE(relue.Base->XiUtilisateurs()->ChercherParLogin(u"carl"), 0u);
  EXPECT_FALSE(p.Net->EchecEnregistrement());
}

TEST_F(NetBaseUTI, ProductsAndVersions) {
  Paire p(*FInstanciateur);
  EXPECT_EQ(p.Net->GetVersionApplication(), TypeVersion({4, 0, 0, 2}));
  EXPECT_TRUE(p.Net->EstGenreAutorise(4));
  EXPECT_FALSE(p.Net->EstGenreAutorise(2));
  p.Net->DefinirProduitEtVersion(4, 2, 1u << 2);
  EXPECT_TRUE(p.Net->EstGenreAutorise(2));
  EXPECT_FALSE(p.Net->EstGenreAutorise(16));
}

TEST_F(NetBaseUTI, TheStatesSectionRoundTripsAndRefusesWhatIsOutOfStep) {
  Paire p(*FInstanciateur);
  Remplir(*p.Base);
  TypeServeurDonnees s = p.Base->XiServeursDonnees()->LireArticle(1);
  s.Etat = ES_EnService;
  p.Base->XiServeursDonnees()->ModifierArticle(1, s);

  TMemoryStream flux;
  {
    auto f = CreerPossede<TBinaryFormatterWithSize>(TEncoding::UTF8(), &flux, false);
    p.Net->EcrireEtats(f.get());
  }
  Paire autre(*FInstanciateur);
  Remplir(*autre.Base);
  flux.Seek(0, TSeekOrigin::soBeginning);
  {
    auto f = CreerPossede<TBinaryFormatterWithSize>(TEncoding::UTF8(), &flux, false);
    autre.Net->LireEtats(f.get());
  }
  EXPECT_EQ(autre.Base->XiServeursDonnees()->LireArticle(1).Etat, ES_EnService);

  // A count that is not the table's: refused before any state of that table changes.
  Serveur(*autre.Base, "encore");
  s = autre.Base->XiServeursDonnees()->LireArticle(1);
  s.Etat = ES_Lance;
  autre.Base->XiServeursDonnees()->ModifierArticle(1, s);
  flux.Seek(0, TSeekOrigin::soBeginning);
  {
    auto f = CreerPossede<TBinaryFormatterWithSize>(TEncoding::UTF8(), &flux, false);
    try {
      autre.Net->LireEtats(f.get());
      ADD_FAILURE();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"décalage entre nombre d'articles");
    }
  }
  EXPECT_EQ(autre.Base->XiServeursDonnees()->LireArticle(1).Etat, ES_Lance);

  // Another marker.
  TMemoryStream mauvais;
  {
    auto f = CreerPossede<TBinaryFormatterWithSize>(TEncoding::UTF8(), &mauvais, false);
    f->EcrireInteger(1);
  }
  mauvais.Seek(0, TSeekOrigin::soBeginning);
  auto f = CreerPossede<TBinaryFormatterWithSize>(TEncoding::UTF8(), &mauvais, false);
  try {
    autre.Net->LireEtats(f.get());
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"décalage");
  }
}

TEST_F(NetBaseUTI, TheRightsHookSeesAdministrationGroupsAndTheVersionRead) {
  {
    Paire p(*FInstanciateur);
    p.Net->CreerBase(Chemin("SrvLicSV.profils"), {GOF_LectureEcriture});
    Remplir(*p.Base);
    p.Net->EcrireBase();
  }
  Ref<TInterventionsEssai> hook(Creer<TInterventionsEssai>());
  FInstanciateur->Interventions = Ref<IInterventionsBaseUtilisateurs>(hook.get());
  Paire relue(*FInstanciateur);
  relue.Net->LireBaseDepuisFichiers(Chemin("SrvLicSV.profils"));
  EXPECT_EQ(hook->Administration, 1);
  EXPECT_EQ(hook->MisesAJour, 0);  // the file is of the base's own version
  ASSERT_EQ(hook->Versions.size(), 1u);
  EXPECT_EQ(hook->Versions[0], TypeVersion({4, 0, 0, 2}));
  TypeGroupeUtilisateurs admin =
      relue.Base->XiGroupes()->LireArticle(relue.Base->XiGroupes()->NumeroGroupeAdministration());
  EXPECT_EQ(admin.Droits[GCM_VIESCOLAIRE], TByteDynArray{0xAD});
}

TEST_F(NetBaseUTI, ACommitOnABaseWithoutAFileWritesNothingAndReportsNoFailedSave) {
  // A temporary pair (an import, a working copy) committing its changes.
  Paire p(*FInstanciateur);
  Ref<ITransactionBase> t = p.Base->CreerTransaction(false);
  Utilisateur(*p.Base, "dora", "Dora");
  t->Valider();
  EXPECT_NE(p.Base->XiUtilisateurs()->ChercherParLogin(u"dora"), 0u);
  EXPECT_FALSE(p.Net->EchecEnregistrement());
  // Read only: nothing written either.
  p.Net->CreerBase(Chemin("SrvLicSV.profils"), {GOF_LectureEcriture});
  const std::string octets = Octets("SrvLicSV.profils");
  Paire lecteur(*FInstanciateur);
  lecteur.Net->LireBaseDepuisFichiers(Chemin("SrvLicSV.profils"), {GOF_LectureSeule});
  Ref<ITransactionBase> t2 = lecteur.Base->CreerTransaction(false);
  Utilisateur(*lecteur.Base, "emma", "Emma");
  t2->Valider();
  EXPECT_FALSE(lecteur.Net->EchecEnregistrement());
  EXPECT_EQ(Octets("SrvLicSV.profils"), octets);
}
