// The file object of a base: names and extensions, creation and opening, safe rewriting,
// appended commands, copies and partial sending.
#include <gtest/gtest.h>
#include <sys/stat.h>


#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "foundation/support/Format.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"
#include "store/fichier/FichierReseau.h"
#include "store/netbase/NetException.h"
#include "tests/commun/LimiteTailleFichiers.h"
#include "tests/foundation/DossierTemporaire.h"
#include "tests/foundation/FormateurTestUtil.h"
#include "tests/store/fichier/BaseFichierTest.h"

namespace {

TypeGroupeTest Groupe(Integer ACode, const String& ANom) { return TypeGroupeTest{0, ACode, ANom}; }

std::vector<std::string> Fichiers(const std::filesystem::path& ADossier) {
  std::vector<std::string> noms;
  for (const auto& e : std::filesystem::directory_iterator(ADossier)) noms.push_back(e.path().filename().string());
  std::sort(noms.begin(), noms.end());
  return noms;
}

class FichierNetBase : public DossierTemporaire {};

TEST_F(FichierNetBase, OuvrirUnFichierAbsentLeSignaleSansLeCreerEtCreerFaitLesDossiers) {
  auto base = NouvelleBase();
  TFichierNetBase* f = base->GetFichierNetBase();
  Ref<IErreur> r;
  ASSERT_TRUE(f->SetNomFichier(Chemin("a/b/base.dat"), true, r));
  EXPECT_FALSE(f->Ouvrir(GOF_LectureEcriture, false, r));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->GetMessage(), Format(u"Le fichier %s n'existe pas", {Chemin("a/b/base.dat")}));
  EXPECT_FALSE(std::filesystem::exists(FDossier / "a"));

  f->Creer(GOF_LectureEcriture);
  EXPECT_TRUE(std::filesystem::is_regular_file(FDossier / "a/b/base.dat"));
  EXPECT_TRUE(f->EstFichierValide());
  EXPECT_EQ(f->GetTaille(), 0);
}

TEST_F(FichierNetBase, LeFichierDeLaBaseUtilisateursFinitParProfilsSaufExtensionPrise) {
  TNetFichierParametresUtilisateurs f(nullptr);
  Ref<IErreur> r;
  struct Cas {
    const char* Nom;
    bool Prendre;
    const char* Attendu;
  };
  for (const Cas& c : {Cas{"base.db", false, "base.profils"}, Cas{"base", false, "base.profils"},
                       Cas{"x.y/base.profils", false, "x.y/base.profils"}, Cas{"x.y/base", false, "x.y/base.profils"},
                       Cas{"base.db", true, "base.db"}}) {
    f.SetExtension(u".profils");
    ASSERT_TRUE(f.SetNomFichier(Chemin(c.Nom), c.Prendre, r));
    EXPECT_EQ(f.GetNomFichier(), Chemin(c.Attendu)) << c.Nom;
  }
  EXPECT_FALSE(f.SetNomFichier(u"", false, r));
}

TEST_F(FichierNetBase, UneEcritureQuiEchoueLaisseLeFichierIntactEtRecreerNeLaissePasDeTemporaire) {
  auto base = NouvelleBase();
  base->CreerBase(Chemin("base.dat"));
  TypeGroupeTest g = Groupe(1, u"un");
  base->Table(0).CreerArticle(&g);
  base->EcrireBase();
  const std::string avant = Octets("base.dat");
  ASSERT_FALSE(avant.empty());

  g = Groupe(2, u"deux");
  base->Table(1).CreerArticle(&g);
  base->EchecEcriture = true;
  EXPECT_THROW(base->EcrireBase(), EExceptionEcritureFichier);
  EXPECT_EQ(Octets("base.dat"), avant);
  EXPECT_EQ(Fichiers(FDossier), std::vector<std::string>{"base.dat"});

  // The file stays open and usable; re-creating it leaves one file.
  base->EchecEcriture = false;
  base->EcrireBase();
  EXPECT_NE(Octets("base.dat"), avant);
  base->GetFichierNetBase()->Creer(GOF_LectureEcriture);
  EXPECT_EQ(Octets("base.dat"), "");
  EXPECT_EQ(Fichiers(FDossier), std::vector<std::string>{"base.dat"});
}

TEST_F(FichierNetBase, UnEchecPhysiqueDEcritureLaisseLeFichierEtLeSignale) {
  {
    auto base = NouvelleBase();
    base->CreerBase(Chemin("base.dat"));
    TypeGroupeTest g = Groupe(1, u"un");
    base->Table(0).CreerArticle(&g);
    base->EcrireBase();
  }
  const std::string avant = Octets("base.dat");
  auto base = NouvelleBase();
  base->LireBaseDepuisFichiers(Chemin("base.dat"), {GOF_LectureSeule});
  TypeGroupeTest g = Groupe(2, u"deux");
  base->Table(0).CreerArticle(&g);
  EXPECT_THROW(base->EcrireBase(), EExceptionEcritureFichierPhysique);
  EXPECT_THROW(base->ValiderCommandes(), EExceptionEcritureFichier);
  EXPECT_EQ(Octets("base.dat"), avant);
  EXPECT_EQ(Fichiers(FDossier), std::vector<std::string>{"base.dat"});
}

// The disk refusing the new file midway (the size limit of the process standing in for a full
// disk): the write is a physical failure, retried once, and the file keeps its bytes.
TEST_F(FichierNetBase, UnDisqueQuiRefuseLaSuiteDuNouveauFichierLaisseLAncienIntact) {
  auto base = NouvelleBase();
  base->CreerBase(Chemin("base.dat"));
  for (Integer i = 0; i < 2000; ++i) {
    TypeGroupeTest g = Groupe(i, u"groupe " + IntToStr(i) + String(100, u'x'));
    base->Table(0).CreerArticle(&g);
  }
  base->EcrireBase();
  const std::string avant = Octets("base.dat");
  ASSERT_GT(avant.size(), 200'000u);
  TypeGroupeTest g = Groupe(-1, u"encore un");
  base->Table(1).CreerArticle(&g);

  {
    const essai::TLimiteTailleFichiers disquePlein(100'000);
    ASSERT_TRUE(disquePlein.Active());
    try {
      base->EcrireBase();
      ADD_FAILURE() << "the write went through";
    } catch (EExceptionEcritureFichierPhysique& e) {
      // The system's reason is among the causes.
      bool raison = false;
      for (const Ref<IResultat>& r : e.GetResultat()->GetTousLesResultats())
        raison = raison || r->GetMessage() == SysErrorMessage(EFBIG);
      EXPECT_TRUE(raison);
    }
  }
  EXPECT_EQ(Octets("base.dat"), avant);
  EXPECT_EQ(Fichiers(FDossier), std::vector<std::string>{"base.dat"});

  // Room again: the same base is written whole.
  base->EcrireBase();
  auto relue = NouvelleBase();
  relue->LireBaseDepuisFichiers(Chemin("base.dat"), {GOF_LectureSeule});
  EXPECT_EQ(relue->Table(0).GetNombreArticles(), 2000u);
  EXPECT_EQ(relue->Table(1).GetNombreArticles(), 1u);
}

// Records written straight into the file's buffer give the bytes of the usual path, which writes
// the image into memory for a target: plain ASCII texts across many buffer boundaries, empty
// ones, texts beyond ASCII and one longer than the buffer.
TEST_F(FichierNetBase, LeFichierTientLesOctetsDeLImageEcriteEnMemoire) {
  auto base = NouvelleBase();
  base->CreerBase(Chemin("base.dat"));
  const String noms[] = {u"", u"groupe", u"élève", u"\U0001F600 ok", String(70'000, u'z'), u"fin"};
  for (Integer i = 0; i < 6000; ++i) {
    TypeGroupeTest g = Groupe(i * 7, i % 50 == 0 ? noms[(i / 50) % 6] : u"groupe numéro " + IntToStr(i));
    if (i % 3 != 0) g.Nom = u"g" + IntToStr(i);
    base->Table(i % 2).CreerArticle(&g);
  }
  base->EcrireBase();
  const std::string fichier = Octets("base.dat");

  TMemoryStream image;
  essai::Possede<TBinaryFormatter> cible(Creer<TBinaryFormatter>(TEncoding::UTF8(), &image, false));
  base->EcrireBase(cible.get());
  ASSERT_EQ(image.Size(), Int64(4 + fichier.size()));
  EXPECT_TRUE(std::equal(fichier.begin(), fichier.end(), reinterpret_cast<const char*>(image.Memory()) + 4));
}

// A base written whole again replaces its file only when the image differs from the file's
// bytes: nothing changed (also once read back) leaves the file itself in place, while a change,
// or changes appended as commands that the image takes in, give a new file of the image's bytes.
// While nothing changed since the file was written or read as it stands, the image is not even
// built; any change, a cancelled one included, or another header builds it.
TEST_F(FichierNetBase, UneImageIdentiqueAuFichierNeLeRemplacePas) {
  const auto inode = [this] {
    struct stat etat {};
    EXPECT_EQ(::stat((FDossier / "base.dat").c_str(), &etat), 0);
    return etat.st_ino;
  };
  using TBase = std::unique_ptr<TBaseFichierTest>;
  const auto relire = [this](TBase& ABase) {
    ABase.reset();
    ABase = NouvelleBase();
    ABase->LireBaseDepuisFichiers(Chemin("base.dat"), {GOF_LectureEcritureExclusive});
  };
  struct Cas {
    const char* Nom;
    std::function<void(TBase&)> Changer;
    bool Remplace;
    bool Construite = true;
  } cas[] = {
      {"nothing changed", [](TBase&) {}, false, false},
      {"read by a new base, nothing changed", relire, false, false},
      // Read again into its own tables: the articles already there refuse the file's.
      {"read back into the same base, nothing changed",
       [this](TBase& ABase) {
         ABase->FermerBase();
         ABase->LireBaseDepuisFichiers(Chemin("base.dat"), {GOF_LectureEcritureExclusive});
       },
       false},
      {"a group renamed",
       [](TBase& ABase) {
         TypeGroupeTest g{};
         ASSERT_TRUE(ABase->Table(0).Lire(1, &g));
         g.Nom = u"autre";
         ABase->Table(0).ModifierArticle(1, &g);
       },
       true},
      {"a group added, appended as a command",
       [](TBase& ABase) {
         TypeGroupeTest g = Groupe(9, u"neuf");
         ABase->Table(1).CreerArticle(&g);
         ABase->ValiderCommandes();
       },
       true},
      {"read by a new base with a command appended",
       [&](TBase& ABase) {
         TypeGroupeTest g = Groupe(9, u"neuf");
         ABase->Table(1).CreerArticle(&g);
         ABase->ValiderCommandes();
         relire(ABase);
       },
       true},
      {"a group removed",
       [](TBase& ABase) { ABase->Table(0).SupprimerArticle(ABase->Table(0).ListeNumeros().back()); }, true},
      {"a change cancelled",
       [](TBase& ABase) {
         ABase->Table(0).DebuterTransaction();
         ABase->Table(0).SupprimerArticle(1);
         ABase->Table(0).AnnulerTransaction();
       },
       false},
      {"read by a new base, then another version of the program",
       [&](TBase& ABase) {
         relire(ABase);
         ABase->SetVersionApplication({1, 2, 4, 0});
       },
       true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    std::filesystem::remove_all(FDossier / "base.dat");
    auto base = NouvelleBase();
    base->CreerBase(Chemin("base.dat"));
    for (Integer i = 0; i < 50; ++i) {
      TypeGroupeTest g = Groupe(i, u"groupe " + IntToStr(i));
      base->Table(0).CreerArticle(&g);
    }
    base->EcrireBase();
    const auto avant = inode();
    c.Changer(base);
    const Integer ecritures = base->Fragile->Ecritures;
    base->EcrireBase();
    EXPECT_EQ(inode() != avant, c.Remplace);
    EXPECT_EQ(base->Fragile->Ecritures != ecritures, c.Construite);
    EXPECT_EQ(Fichiers(FDossier), std::vector<std::string>{"base.dat"});
    // The file holds the image of the base, whichever way.
    TMemoryStream image;
    essai::Possede<TBinaryFormatter> cible(Creer<TBinaryFormatter>(TEncoding::UTF8(), &image, false));
    base->EcrireBase(cible.get());
    const std::string fichier = Octets("base.dat");
    ASSERT_EQ(image.Size(), Int64(4 + fichier.size()));
    EXPECT_TRUE(std::equal(fichier.begin(), fichier.end(), reinterpret_cast<const char*>(image.Memory()) + 4));
  }
}

// The descriptor of each replaced file is closed apart from the write: none is left open.
TEST_F(FichierNetBase, LesFichiersRemplacesNeRestentPasOuverts) {
  auto descripteurs = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator{});
  };
  // Before the base exists, once the closes the tests before this one left running have settled
  // (one more may still end meanwhile: the count is then lower); the base keeps its own file open.
  auto compte = descripteurs();
  for (int essai = 0; essai < 50; ++essai) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto nouveau = descripteurs();
    if (nouveau == compte) break;
    compte = nouveau;
  }
  const auto avant = compte + 1;
  auto base = NouvelleBase();
  base->CreerBase(Chemin("base.dat"));
  for (Integer i = 0; i < 20; ++i) {
    TypeGroupeTest g = Groupe(i, u"groupe");
    base->Table(0).CreerArticle(&g);
    base->EcrireBase();
  }
  // The closes run on their own threads: wait for them, a bounded while.
  for (int essai = 0; essai < 500 && descripteurs() > avant; ++essai)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_LE(descripteurs(), avant);
  EXPECT_EQ(Fichiers(FDossier), std::vector<std::string>{"base.dat"});
}

// A file object over a stream it does not own leaves that stream's descriptor to its owner.
TEST_F(FichierNetBase, FermerHorsDuThreadLaisseOuvertUnFluxEmprunte) {
  TFileStream flux(Chemin("emprunte.dat"), fmCreate);
  flux.WriteBuffer("avant ", 6);
  FermerHorsDuThread(std::make_unique<TFichierReseau>(&flux, false));
  flux.WriteBuffer("apres", 5);
  EXPECT_NO_THROW(flux.Vider());
  EXPECT_EQ(flux.CodeErreur(), 0);
  EXPECT_EQ(Octets("emprunte.dat"), "avant apres");
}

TEST_F(FichierNetBase, DesCommandesSansEcritureFichierNAjoutentRienMaisMarquentLeFichier) {
  auto base = NouvelleBase();
  base->CreerBase(Chemin("base.dat"));
  TFichierNetBase* f = base->GetFichierNetBase();
  f->Flush();
  const Int64 taille = f->GetTaille();
  EXPECT_FALSE(f->GetModifieDepuisFlush());
  TypeCommandeSerialisee diffusee{TBytes{1, 2, 3}, {}};
  diffusee.Actions.Inclure(ACS_DiffusionClient);
  f->EcrireCommandes({diffusee});
  EXPECT_EQ(f->GetTaille(), taille);
  EXPECT_TRUE(f->GetModifieDepuisFlush());
  f->Flush();
  EXPECT_FALSE(f->GetModifieDepuisFlush());

  f->Fermer();
  EXPECT_THROW(f->EcrireCommandes({diffusee}), EExceptionEcritureFichier);
  EXPECT_TRUE(f->GetModifieDepuisFlush()) << "marked even on failure";
}

TEST_F(FichierNetBase, CopierSousDepuisLeDisqueRemplaceUnFichierExistant) {
  auto base = NouvelleBase();
  base->CreerBase(Chemin("base.dat"));
  Poser("copie.dat", "ancien contenu");
  Ref<IErreur> r;
  ASSERT_TRUE(base->GetFichierNetBase()->CopierSous(Chemin("copie.dat"), true, r));
  EXPECT_EQ(Octets("copie.dat"), Octets("base.dat"));
  Poser("copie2.dat", "x");
  ASSERT_TRUE(base->GetFichierNetBase()->CopierSous(Chemin("copie2.dat"), false, r));
  EXPECT_EQ(Octets("copie2.dat"), Octets("base.dat"));

  base->GetFichierNetBase()->Fermer();
  EXPECT_FALSE(base->GetFichierNetBase()->CopierSous(Chemin("copie3.dat"), false, r));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->GetMessage(), Format(u"Impossible de copier le fichier %s en %s", {Chemin("base.dat"), Chemin("copie3.dat")}));
}

TEST_F(FichierNetBase, LEnvoiPartielSuitLaPhaseHuitUneSeuleFois) {
  auto base = NouvelleBase();
  base->CreerBase(Chemin("base.dat"));
  base->Phases.clear();
  TFichierNetBase* f = base->GetFichierNetBase();
  base->DebuterPhase(kPhaseEnvoiPartiel);
  base->DebuterPhase(kPhaseEnvoiPartiel);
  EXPECT_EQ(base->Phases, (std::vector<std::pair<Cardinal, bool>>{{kPhaseEnvoiPartiel, true}}));
  EXPECT_TRUE(f->GetEnvoiPartiel());
  EXPECT_EQ(base->Fragile->Debuts, 1);
  EXPECT_TRUE(base->NetXis().at(0)->GetEnvoiPartiel());

  f->SetEnvoiPartiel(true);  // already on: no datum is told again
  EXPECT_EQ(base->Fragile->Debuts, 1);
  base->FinirPhase(kPhaseEnvoiPartiel);
  base->FinirPhase(kPhaseEnvoiPartiel);
  EXPECT_EQ(base->Fragile->Fins, 1);
  EXPECT_FALSE(base->NetXis().at(0)->GetEnvoiPartiel());
  EXPECT_EQ(base->Phases.size(), 2u);
}

}  // namespace
