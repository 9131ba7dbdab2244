// The network database of the user base: its file, its stored layouts, its immediate saves and
// the states section of its streams.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "foundation/serialisation/BinaryFormatterWithSize.h"
#include "foundation/serialisation/EResultat.h"
#include "foundation/support/Stream.h"
#include "foundation/support/Encodage.h"
#include "foundation/support/Exception.h"
#include "tests/foundation/DossierTemporaire.h"
#include "tests/userbase_base/ArticlesEssai.h"
#include "tests/userbase_base/BaseUtilisateursGeneree.h"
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

namespace {

// The entry markers of a base file, as their bytes.
const std::string kArTi("ArTi", 4), kAnEc("AnEc", 4);

// The position of the marker of the entry holding AMotif, and the position of the next marker.
std::pair<std::size_t, std::size_t> EntreeAvec(const std::string& AOctets, const std::string& AMotif) {
  const std::size_t p = AOctets.find(AMotif);
  return {AOctets.rfind(kArTi, p), AOctets.find(kArTi, p)};
}

void Poser32(std::string& AOctets, std::size_t APosition, Cardinal AValeur) {
  for (int i = 0; i < 4; ++i) AOctets[APosition + i] = char(Byte(AValeur >> (8 * i)));
}

// The size of the users' section: after its name and class name.
std::size_t PositionTailleUtilisateurs(const std::string& AOctets) {
  const std::string classe = "TNetUtilisateur";
  return AOctets.find(std::string(1, char(classe.size())) + std::string(3, '\0') + classe) + 4 + classe.size();
}

}  // namespace

// A large table is read on two threads (the entries read and converted on one, the articles made
// on the other): the articles, their order and Idents, the errors of single entries and the
// entries after them come out as a read on one thread gives them. Here an entry not written
// ("AnEc") and an unknown optional reference among 5,000 users, and the assignment of the user
// missing then dropped; then a damaged entry stopping the read.
TEST_F(NetBaseUTI, ALargeTableReadOnTwoThreadsGivesTheArticlesAndErrorsInFileOrder) {
  constexpr Integer kUtilisateurs = 5000;
  banc::GenererBaseUtilisateurs(Chemin("SrvLicSV.profils"), kUtilisateurs);
  const std::string sain = Octets("SrvLicSV.profils");
  // An unknown account for user 4000 (its last field), user 3000's entry not written.
  std::string octets = sain;
  const auto [debut4000, fin4000] = EntreeAvec(octets, "Nom4000");
  Poser32(octets, fin4000 - 4, 0x7FFFFFF0);
  const auto [debut3000, fin3000] = EntreeAvec(octets, "Nom3000");
  Cardinal ident3000 = 0;
  for (int i = 3; i >= 0; --i) ident3000 = (ident3000 << 8) | Byte(octets[debut3000 + 4 + i]);
  octets.replace(debut3000, fin3000 - debut3000, kAnEc);
  const std::size_t taille = PositionTailleUtilisateurs(octets);
  Poser32(octets, taille, Lire32(octets, taille) - Cardinal(fin3000 - debut3000 - 4));
  Poser("SrvLicSV.profils", octets);
  {
    // The read goes through; what it met is told to its observer.
    struct TObservateur final : IObservateurLecture {
      String Messages;
      void Resultat(IResultat* AResultat) override {
        IResultats resultats = AResultat->GetTousLesResultats();
        resultats.insert(resultats.begin(), Ref<IResultat>(AResultat));
        for (const Ref<IResultat>& r : resultats) Messages += r->GetMessage() + u"\n";
      }
    } observateur;
    Paire p(*FInstanciateur);
    p.Net->SetObservateurLecture(&observateur);
    p.Net->LireBaseDepuisFichiers(Chemin("SrvLicSV.profils"));
    const String& message = observateur.Messages;
    const std::size_t nonEcrit = message.find(u"Utilisateur - Article non écrit"),
                      inconnu = message.find(u"TXiBrisquel - IDENT = 2147483632"),
                      affectation = message.find(u"TXiUtilisateur - IDENT = " + IntToStr(Integer(ident3000)));
    EXPECT_NE(nonEcrit, String::npos) << Utf8Encode(message);
    EXPECT_NE(inconnu, String::npos) << Utf8Encode(message);
    EXPECT_NE(affectation, String::npos) << Utf8Encode(message);
    EXPECT_LT(nonEcrit, inconnu) << Utf8Encode(message);
    EXPECT_LT(inconnu, affectation) << Utf8Encode(message);
    TXiUtilisateur* utilisateurs = p.Base->XiUtilisateurs();
    EXPECT_EQ(utilisateurs->ChercherParLogin(banc::LoginGenere(3000)), 0u);
    EXPECT_EQ(utilisateurs->NumeroParIdent(ident3000), 0u);
    for (Integer i : {0, 2999, 3001, 4000, kUtilisateurs - 1}) {
      const Cardinal n = utilisateurs->ChercherParLogin(banc::LoginGenere(i));
      ASSERT_NE(n, 0u) << i;
      EXPECT_EQ(utilisateurs->LireArticle(n).Nom, u"Nom" + IntToStr(i));
      EXPECT_EQ(utilisateurs->IdentParNumero(n), ident3000 - 3000 + Cardinal(i)) << i;
    }
    EXPECT_EQ(utilisateurs->LireArticle(utilisateurs->ChercherParLogin(banc::LoginGenere(4000))).NumeroBrisquel, 0u);
    const TXiAffectationUtilisateur* affectations = p.Base->XiAffectations();
    Integer affectes = 0;
    for (Cardinal n : affectations->ListeNumeros()) affectes += utilisateurs->Existe(affectations->Donnees(n)->NumeroUtilisateur);
    EXPECT_EQ(affectes, kUtilisateurs - 1);
  }

  // A damaged marker far in the table stops the read with the table's error.
  octets = sain;
  octets[EntreeAvec(octets, "Nom4500").first + 3] = 'x';
  Poser("SrvLicSV.profils", octets);
  Paire abimee(*FInstanciateur);
  try {
    abimee.Net->LireBaseDepuisFichiers(Chemin("SrvLicSV.profils"));
    ADD_FAILURE() << "the read went through";
  } catch (const Exception& e) {
    EXPECT_NE(MessageComplet(e).find(u"Utilisateur - Canary article non vérifié"), String::npos) << Utf8Encode(MessageComplet(e));
  }
}
