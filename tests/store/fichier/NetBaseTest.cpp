// The network database on disk: open modes shared between processes, versions and identifier,
// reading refused for later versions, commits replayed, torn appends, conversions.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "foundation/support/String.h"
#include "store/netbase/NetException.h"
#include "store/netbase/ProgressionChargement.h"
#include "tests/foundation/DossierTemporaire.h"
#include "tests/store/fichier/BaseFichierTest.h"

namespace {

TypeGroupeTest Groupe(Integer ACode, const String& ANom) { return TypeGroupeTest{0, ACode, ANom}; }

// Reads each article by its number and sorts the codes, so comparisons do not depend on storage
// order. Duplicates are kept, so an article replayed twice would show.
std::vector<Integer> Codes(TTableGroupes& ATable) {
  std::vector<Integer> codes;
  for (Cardinal n : ATable.ListeNumeros()) {
    TypeGroupeTest g{};
    ATable.Lire(n, &g);
    codes.push_back(g.Code);
  }
  std::sort(codes.begin(), codes.end());
  return codes;
}

// Both callbacks fill one list, which therefore shows the order in which modes were tried as well
// as the outcome.
struct TEcouteur final : IEcouteurOuverture {
  std::vector<std::pair<Integer, Integer>> Appels;  // (mode, next) for a failure, (mode, -1) when chosen
  void ModeChoisi(TypeModeOuvertureFichier AMode) override { Appels.emplace_back(AMode, -1); }
  void ModeEchoue(TypeModeOuvertureFichier AMode, TypeModeOuvertureFichier ASuivant) override {
    Appels.emplace_back(AMode, ASuivant);
  }
};

class NetBaseFichier : public DossierTemporaire {
 protected:
  // A base file with groups 1 and 2 in its first table, closed.
  void CreerFichier(TypeVersion AVersion = {1, 2, 3, 0}) {
    auto base = NouvelleBase(2, AVersion);
    base->CreerBase(Chemin("base.dat"));
    for (Integer c : {1, 2}) {
      TypeGroupeTest g = Groupe(c, u"g" + IntToStr(c));
      base->Table(0).CreerArticle(&g);
    }
    // Writes the whole base instead of committing commands, so the tests start from a plain image
    // and add commands themselves when they need them.
    base->EcrireBase();
  }
};

TEST(PartageFichier, LesModesSeRefusentCommeLePartageLeDit) {
  char modele[] = "/tmp/solvaraPartageXXXXXX";
  const int f = mkstemp(modele);
  ASSERT_GE(f, 0);
  // mkstemp returns an open descriptor. It is closed so that the holder in each case is the one
  // the table names.
  close(f);
  const String nom = Utf8Decode(modele);
  struct Cas {
    TypeModeOuvertureFichier Tenu, Essaye;
    bool Reussit;
  };
  // Each row gives the mode held, the mode tried and whether the second opening succeeds. A writer
  // and a plain reader get along in either order, while a second writer is refused.
  const Cas cas[] = {
      {GOF_LectureEcriture, GOF_LectureEcritureExclusive, false}, {GOF_LectureEcriture, GOF_LectureSeule, true},
      {GOF_LectureEcriture, GOF_LectureEcriture, false},          {GOF_LectureEcriture, GOF_Aucun, false},
      {GOF_LectureEcritureExclusive, GOF_LectureSeule, false},    {GOF_LectureSeule, GOF_LectureSeule, true},
      {GOF_LectureSeule, GOF_LectureEcriture, true},              {GOF_Aucun, GOF_LectureSeuleExclusive, true},
      {GOF_Aucun, GOF_LectureEcriture, false},                    {GOF_LectureSeule, GOF_LectureEcritureExclusive, false},
  };
  for (const Cas& c : cas) {
    // Lives until the end of the iteration: the file is held during the attempt and released
    // before the next case.
    TFluxFichierPartage tenu(nom, MotOuverture(c.Tenu));
    bool reussi = true;
    try {
      TFluxFichierPartage essai(nom, MotOuverture(c.Essaye));
    } catch (const EViolationPartage&) {
      // A sharing violation is the one failure taken as a refusal. Another exception would leave
      // the test and fail it, instead of passing for an expected false.
      reussi = false;
    }
    EXPECT_EQ(reussi, c.Reussit) << int(c.Tenu) << " puis " << int(c.Essaye);
  }
  // Once the holder is closed, every mode opens again.
  { TFluxFichierPartage exclusif(nom, MotOuverture(GOF_LectureEcritureExclusive)); }
  unlink(modele);
}

TEST_F(NetBaseFichier, UnFichierTenuEnEcritureParUnAutreProcessusSOuvreEnLectureSeule) {
  CreerFichier();
  // One pipe tells the parent that the child holds the file, the other tells the child to let go.
  // No delay is needed to put the two in order.
  int versParent[2], versEnfant[2];
  ASSERT_EQ(pipe(versParent), 0);
  ASSERT_EQ(pipe(versEnfant), 0);
  const pid_t enfant = fork();
  ASSERT_GE(enfant, 0);
  if (enfant == 0) {
    close(versParent[0]);
    close(versEnfant[1]);
    // Stays 0 unless the file was opened, so the byte sent after an exception makes the parent's
    // check on pret fail.
    char c = 0;
    try {
      TFluxFichierPartage tenu(Chemin("base.dat"), MotOuverture(GOF_LectureEcriture));
      c = 1;
      (void)!write(versParent[1], &c, 1);
      (void)!read(versEnfant[0], &c, 1);
    } catch (...) {
      (void)!write(versParent[1], &c, 1);
    }
    // Ends the child at once, without returning into the test framework or running the clean-up
    // that belongs to the parent.
    _exit(0);
  }
  // The parent closes the ends it does not use. With no other writer left, the death of the child
  // makes the read below return 0 instead of blocking for good.
  close(versParent[1]);
  close(versEnfant[0]);
  char pret = 0;
  ASSERT_EQ(read(versParent[0], &pret, 1), 1);
  ASSERT_EQ(pret, 1);

  auto base = NouvelleBase();
  TEcouteur ecouteur;
  // The child's hold refuses the exclusive mode, so the read falls back to the next in the list.
  // The listener must see 3 failing with 1 to follow, then 1 chosen, with -1 marking the choice.
  base->LireBaseDepuisFichiers(Chemin("base.dat"), {GOF_LectureEcritureExclusive, GOF_LectureSeule}, &ecouteur);
  EXPECT_EQ(ecouteur.Appels, (std::vector<std::pair<Integer, Integer>>{{3, 1}, {1, -1}}));
  EXPECT_EQ(base->GetModeOuverture(), GOF_LectureSeule);
  EXPECT_TRUE(base->EstChargee());
  EXPECT_EQ(Codes(base->Table(0)), (std::vector<Integer>{1, 2}));

  (void)!write(versEnfant[1], &pret, 1);
  int etat = 0;
  // The byte just written releases the child from its read; waiting for it then leaves no process
  // behind and no hold on the file.
  waitpid(enfant, &etat, 0);
  close(versParent[0]);
  close(versEnfant[1]);
}

TEST_F(NetBaseFichier, UnFichierDUneVersionUlterieureEstRefuseAvantToutMode) {
  CreerFichier({1, 3, 0, 0});
  auto base = NouvelleBase(2, TypeVersion{1, 2, 9, 9});
  TEcouteur ecouteur;
  try {
    base->LireBaseDepuisFichiers(Chemin("base.dat"), {GOF_LectureSeule}, &ecouteur);
    FAIL();
  } catch (const EExceptionNet& e) {
    EXPECT_EQ(e.Message(), u"Lecture de base ultérieure impossible");
  }
  EXPECT_TRUE(ecouteur.Appels.empty()) << "the file was never opened";
  EXPECT_FALSE(base->EstChargee());

  // Same first three numbers: read.
  auto meme = NouvelleBase(2, TypeVersion{1, 3, 0, 7});
  meme->LireBaseDepuisFichiers(Chemin("base.dat"));
  EXPECT_EQ(Codes(meme->Table(0)), (std::vector<Integer>{1, 2}));

  // Missing file and foreign file: refused with their own messages.
  auto autre = NouvelleBase();
  EXPECT_THROW(autre->LireBaseDepuisFichiers(Chemin("absent.dat")), EExceptionNet);
  // A file that exists but does not have the form of a base, to tell an invalid content from a
  // missing file.
  Poser("faux.dat", "pas une base");
  try {
    autre->LireBaseDepuisFichiers(Chemin("faux.dat"));
    FAIL();
  } catch (const EExceptionNet& e) {
    EXPECT_EQ(e.Message(), u"Fichier invalide");
  }
}

TEST(NetBaseVersions, UnChangementDeVersionMineureDonneUnNouvelIdentifiant) {
  struct Cas {
    TypeVersion De, Vers;
    bool Nouveau;
  };
  // A rise in the first or second number gives a new identifier, as from 1.2 to 1.3 or from 1.2.9
  // to 2.0. A change in the third or fourth keeps it, and so does going back from 1.3 to 1.2.
  for (const Cas& c : {Cas{{1, 2}, {1, 3}, true}, Cas{{1, 2, 3}, {1, 2, 4}, false}, Cas{{1, 2, 3, 4}, {1, 2, 3, 9}, false},
                       Cas{{1, 2, 9}, {2, 0}, true}, Cas{{1, 3}, {1, 2}, false}}) {
    auto base = NouvelleBase();
    base->SetVersion(c.De, true);
    base->NouvelIdentifiant();
    const String identifiant = base->GetIdentifiant();
    base->SetVersion(c.Vers, false);
    EXPECT_EQ(base->GetIdentifiant() != identifiant, c.Nouveau) << Utf8Encode(String(c.De)) << " -> " << Utf8Encode(String(c.Vers));
    EXPECT_EQ(base->GetVersion(), c.Vers);
  }
  // The same first three numbers keep the data.
  auto base = NouvelleBase();
  base->SetVersion({1, 2, 3, 4}, true);
  // The address is compared after the version change: the same pointer shows that the data objects
  // were kept and not built again.
  TNetXi* avant = base->NetXis().at(0);
  base->SetVersion({1, 2, 3, 9}, false);
  EXPECT_EQ(base->NetXis().at(0), avant);
  EXPECT_EQ(base->GetVersionLue(), (TypeVersion{1, 2, 3, 4}));
}

TEST_F(NetBaseFichier, LesCommandesValideesSontRejoueesALaLectureEtUnAjoutTronqueEstEcarte) {
  CreerFichier();
  {
    auto base = NouvelleBase();
    base->LireBaseDepuisFichiers(Chemin("base.dat"), {GOF_LectureEcritureExclusive});
    const String identifiant = base->GetIdentifiant();
    EXPECT_EQ(identifiant.size(), 38u);
    TypeGroupeTest g = Groupe(3, u"trois");
    base->Table(0).CreerArticle(&g);
    // Deletion takes an article number, so the Ident is translated first. With group 3 added and
    // this one removed, the replay must turn 1, 2 into 2, 3.
    base->Table(0).SupprimerArticle(base->Table(0).NumeroParIdent(1));
    g = Groupe(7, u"sept");
    base->Table(1).CreerArticle(&g);
    base->ValiderCommandes();
  }
  // Taken once the base is destroyed, so it holds the image and the committed section, and is the
  // exact length the repaired file must return to.
  const std::string sain = Octets("base.dat");
  // An append stopped in the middle: the section marker and a size past the end.
  Poser("base.dat", sain + std::string("\x03\0\0\0CMD\x40\0\0\0\x07\0", 13));
  auto base = NouvelleBase();
  // Opened in a writing mode, since the torn end is to be removed from the file itself.
  base->LireBaseDepuisFichiers(Chemin("base.dat"), {GOF_LectureEcriture});
  EXPECT_EQ(Codes(base->Table(0)), (std::vector<Integer>{2, 3}));
  EXPECT_EQ(Codes(base->Table(1)), (std::vector<Integer>{7}));
  // No replayed command may miss its article: the deletion must find the one it was recorded for.
  EXPECT_EQ(base->NetXis().at(0)->NombreRejeuxSansArticle(), 0);
  EXPECT_EQ(Octets("base.dat"), sain) << "the torn append is cut off";
  // The next commit follows sound sections.
  TypeGroupeTest g = Groupe(4, u"quatre");
  base->Table(0).CreerArticle(&g);
  base->ValiderCommandes();
  base->FermerBase();
  // A fresh read proves that the commit made after the cut was written where the next reader finds
  // it, with group 4 following the earlier commands.
  auto relue = NouvelleBase();
  relue->LireBaseDepuisFichiers(Chemin("base.dat"), {GOF_LectureSeule});
  EXPECT_EQ(Codes(relue->Table(0)), (std::vector<Integer>{2, 3, 4}));
}

// The reading of a table tells its progress every so many articles and after the last one.
TEST_F(NetBaseFichier, LaLectureDUneTableDitSaProgression) {
  {
    auto base = NouvelleBase();
    base->CreerBase(Chemin("base.dat"));
    for (Integer c = 1; c <= 5; ++c) {
      TypeGroupeTest g = Groupe(c, u"g" + IntToStr(c));
      base->Table(0).CreerArticle(&g);
    }
    base->EcrireBase();
  }
  const struct {
    // The number of articles between two calls. With 5 articles, a step of 2 reports 2 and 4, then
    // 5 as the last. A step of 5 reports 5 once, though it is both a multiple and the end, and a
    // step of 0 acts like 1.
    Integer Pas;
    std::vector<std::pair<Integer, Integer>> Attendus;
  } cas[] = {{2, {{2, 5}, {4, 5}, {5, 5}}}, {5, {{5, 5}}}, {PasProgressionChargement, {{5, 5}}}, {0, {{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Pas);
    auto base = NouvelleBase();
    std::vector<std::pair<Integer, Integer>> appels;
    // Attached to this table's address before the read, and removed after it because the callback
    // writes to a local list.
    ObserverChargement(
        &base->Table(0), [&appels](Integer ALus, Integer ATotal) { appels.emplace_back(ALus, ATotal); }, c.Pas);
    base->LireBaseDepuisFichiers(Chemin("base.dat"), {GOF_LectureSeule});
    NePlusObserverChargement(&base->Table(0));
    EXPECT_EQ(appels, c.Attendus);
    EXPECT_EQ(Codes(base->Table(0)), (std::vector<Integer>{1, 2, 3, 4, 5}));
  }
}

// Stands in for the converter that the read calls when it meets an older base with commands; the
// counter shows how often it was needed.
struct TConversion final : IGestionnaireConversion {
  Integer Appels = 0;
  TypeVersion Nouvelle;
  String Dossier;
  bool Convertir(const String& ANomFichier, Byte, const TypeVersion& AVersionLue) override {
    ++Appels;
    // Rewrites the base with the newer version (its commands become part of its image).
    auto base = NouvelleBase(2, AVersionLue);
    // Opened at the version the file was read with, so this inner read sees a current base and
    // does not ask for a conversion in turn. The exclusive mode requires that the caller no longer
    // holds the file.
    base->LireBaseDepuisFichiers(ANomFichier, {GOF_LectureEcritureExclusive});
    // Both versions are raised after the read and before the write: raised earlier, the file would
    // look old again; raised later, it would be written with the old number.
    base->SetVersionApplication(Nouvelle);
    base->SetVersion(Nouvelle, false);
    base->EcrireBase();
    return true;
  }
};

TEST_F(NetBaseFichier, UneBaseAncienneAvecCommandesPasseParLaConversion) {
  CreerFichier({1, 2, 3, 0});
  {
    auto base = NouvelleBase();
    base->LireBaseDepuisFichiers(Chemin("base.dat"), {GOF_LectureEcriture});
    TypeGroupeTest g = Groupe(5, u"cinq");
    base->Table(0).CreerArticle(&g);
    base->ValiderCommandes();
  }
  // The third number, 4 against 3, makes the file older, and it still carries a committed command.
  // Without a converter the read is abandoned and the base stays unloaded.
  auto sansGestionnaire = NouvelleBase(2, TypeVersion{1, 2, 4, 0});
  EXPECT_THROW(sansGestionnaire->LireBaseDepuisFichiers(Chemin("base.dat")), EExceptionAbandonLecture);
  EXPECT_FALSE(sansGestionnaire->EstChargee());

  auto base = NouvelleBase(2, TypeVersion{1, 2, 4, 0});
  TConversion conversion;
  conversion.Nouvelle = TypeVersion{1, 2, 4, 0};
  base->SetGestionnaireConversion(&conversion);
  base->LireBaseDepuisFichiers(Chemin("base.dat"));
  EXPECT_EQ(conversion.Appels, 1);
  EXPECT_EQ(Codes(base->Table(0)), (std::vector<Integer>{1, 2, 5}));
  EXPECT_EQ(base->GetVersionLue(), (TypeVersion{1, 2, 4, 0}));
}

}  // namespace
