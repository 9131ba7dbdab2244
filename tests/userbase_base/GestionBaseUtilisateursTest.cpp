// The user-base file manager over real files in a temporary folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "foundation/support/Exception.h"
#include "foundation/support/ExecutionEnTranches.h"
#include "foundation/support/Format.h"
#include "foundation/support/Stream.h"
#include "foundation/support/ThreadPrincipal.h"
#include "tests/commun/SansPrivileges.h"
#include "tests/store/fichier/BaseTransTest.h"
#include "tests/userbase_base/ArticlesEssai.h"
#include "tests/userbase_base/GestionBaseEssai.h"
#include "application/dossiers/DossierSpecial.h"
#include "userbase/gestion/GestionBaseUtilisateurs.h"

using namespace essai;

namespace {

class GestionBaseUtilisateurs : public GestionBaseEssai {};

}  // namespace

TEST_F(GestionBaseUtilisateurs, WithoutAFileTheBaseIsCreatedThenLoaded) {
  std::vector<TBytes> avant;
  {
    Ref<TGestionBaseUtilisateurs> g = Gestion();
    EXPECT_EQ(g->Charger(true), RCB_Cree);
    EXPECT_NE(g->BaseXiUTI()->XiUtilisateurs()->NumeroSuperviseur(), 0u);
    Utilisateur(*g->BaseXiUTI(), "alice", "Alice");  // written at once
    ToutSynchroniser(*g->BaseXiUTI());
    avant = Contenu(*g->BaseXiUTI());
    EXPECT_TRUE(g->Enregistrer());
  }
  Ref<TGestionBaseUtilisateurs> g = Gestion();
  EXPECT_EQ(g->Charger(true), RCB_Charge);
  EXPECT_EQ(Contenu(*g->BaseXiUTI()), avant);
  EXPECT_NE(g->FluxFichier(), nullptr);
  g->Liberer();
  EXPECT_EQ(g->BaseXiUTI(), nullptr);
  EXPECT_EQ(g->FluxFichier(), nullptr);
  // No path: 0.
  g->SetNomFichier(String());
  g->Instancier();
  EXPECT_EQ(g->Charger(true), RCB_PasDeFichier);
}

TEST_F(GestionBaseUtilisateurs, AFileHeldElsewhereOrReadOnlyIsReportedAndLeftAlone) {
  { EXPECT_EQ(Gestion()->Charger(false), RCB_Cree); }
  const std::string octets = Octets("SrvLicSV.profils");
  {
    Paire ailleurs(*FInstanciateur);
    ailleurs.Net->LireBaseDepuisFichiers(Chemin("SrvLicSV.profils"), {GOF_LectureEcritureExclusive});
    Ref<TGestionBaseUtilisateurs> g = Gestion();
    String message;
    EXPECT_EQ(g->OuvrirFichier(Chemin("SrvLicSV.profils"), {}, message), 1);
    EXPECT_EQ(message, u"Le fichier " + Chemin("SrvLicSV.profils") + u" est en cours d'utilisation.");
    EXPECT_EQ(g->Charger(true), RCB_Echec);
  }
  EXPECT_EQ(Octets("SrvLicSV.profils"), octets);
}

// Each message names the whole path; "read-only" is said only of a file that no one may write: a
// file or a folder that this account may not write is a matter of rights. Run as an account
// without rights, the file and folder being root's.
TEST_F(GestionBaseUtilisateurs, AFileThatCannotBeWrittenIsNamedByItsPathWithTheRightCause) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the file to another account";
  { EXPECT_EQ(Gestion()->Charger(false), RCB_Cree); }
  const String lectureSeule = u"Le fichier " + Chemin("SrvLicSV.profils") + u" est en lecture seule.";
  const String droits = u"Vous ne possédez pas les droits permettant d'écrire le fichier " + Chemin("SrvLicSV.profils");
  const struct {
    mode_t Fichier;
    mode_t Dossier;
    String Message;
  } cas[] = {{0644, 0755, droits}, {0644, 0777, droits}, {0444, 0777, lectureSeule}, {0444, 0755, droits}};
  for (const auto& c : cas) {
    ASSERT_EQ(chmod((FDossier / "SrvLicSV.profils").c_str(), c.Fichier), 0);
    ASSERT_EQ(chmod(FDossier.c_str(), c.Dossier), 0);
    const int code = SansPrivileges([&] {
      // The test's thread waits meanwhile: this one stands for it.
      DefinirThreadPrincipal();
      Ref<TGestionBaseUtilisateurs> g = Gestion();
      String message;
      if (g->OuvrirFichier(Chemin("SrvLicSV.profils"), {}, message) != 1) return 1;
      return message == c.Message ? 0 : 2;
    });
    DefinirThreadPrincipal();
    EXPECT_EQ(code, 0) << std::oct << c.Fichier << " " << c.Dossier;
  }
  chmod(FDossier.c_str(), 0700);
}

TEST_F(GestionBaseUtilisateurs, ADamagedFileIsKeptAsideAndANewOneMade) {
  const std::string abime = "ceci n'est pas une base";
  Poser("SrvLicSV.profils", abime);
  Ref<TGestionBaseUtilisateurs> g = Gestion();
  EXPECT_EQ(g->Charger(true), RCB_Recree);
  // The new base has its built-in articles at once.
  EXPECT_NE(g->BaseXiUTI()->XiUtilisateurs()->NumeroSuperviseur(), 0u);
  EXPECT_NE(g->BaseXiUTI()->XiGroupes()->NumeroGroupeAdministration(), 0u);
  const auto fichiers = Fichiers();
  ASSERT_EQ(fichiers.size(), 2u);
  EXPECT_EQ(fichiers[0], "SrvLicSV.profils");
  // Named as every file set aside.
  EXPECT_EQ(fichiers[1].filename().string().rfind("SrvLicSV.profils.illisible-", 0), 0u) << fichiers[1];
  EXPECT_EQ(Octets(fichiers[1].c_str()), abime);
  g->Liberer();
  g->Instancier();
  EXPECT_EQ(g->Charger(false), RCB_Charge);
}

TEST_F(GestionBaseUtilisateurs, AFileOfALaterVersionStaysUntouched) {
  {
    Paire future(*FInstanciateur);
    future.Net->DefinirProduitEtVersion(4, 3, 0);
    future.Net->CreerBase(Chemin("SrvLicSV.profils"), {GOF_LectureEcriture});
  }
  const std::string octets = Octets("SrvLicSV.profils");
  Ref<TGestionBaseUtilisateurs> g = Gestion();
  EXPECT_EQ(g->Charger(true), RCB_Echec);
  EXPECT_EQ(Octets("SrvLicSV.profils"), octets);
  EXPECT_EQ(Fichiers().size(), 1u);
}

TEST_F(GestionBaseUtilisateurs, ExportImportAndMerge) {
  Ref<TGestionBaseUtilisateurs> source = Gestion();
  ASSERT_EQ(source->Charger(false), RCB_Cree);
  const Cardinal srv = Serveur(*source->BaseXiUTI(), "srv");
  TypeServeurDonnees s = source->BaseXiUTI()->XiServeursDonnees()->LireArticle(srv);
  s.Etat = ES_Lance;
  source->BaseXiUTI()->XiServeursDonnees()->ModifierArticle(srv, s);
  const Cardinal alice = Utilisateur(*source->BaseXiUTI(), "alice", "Alice");
  Affecter(*source->BaseXiUTI(), srv, alice, source->BaseXiUTI()->XiGroupes()->NumeroGroupeAdministration());
  TMemoryStream flux;
  source->ExporterVersFlux(&flux, false);

  std::filesystem::create_directory(FDossier / "autre");
  Ref<TGestionBaseUtilisateurs> dest = Gestion();
  dest->SetNomFichier(Chemin("autre/SrvLicSV.profils"));
  ASSERT_EQ(dest->Charger(false), RCB_Cree);
  // The same login under another Ident: the merge updates the local user.
  const Cardinal localAlice = Utilisateur(*dest->BaseXiUTI(), "ALICE", "Locale");
  Utilisateur(*dest->BaseXiUTI(), "zoe", "Zoe");
  dest->ImporterDepuisFlux(&flux, false);
  TXiUtilisateur* u = dest->BaseXiUTI()->XiUtilisateurs();
  EXPECT_EQ(u->ChercherParLogin(u"alice"), localAlice);
  EXPECT_EQ(u->LireArticle(localAlice).Nom, u"Alice");
  EXPECT_EQ(u->ChercherParLogin(u"zoe"), 0u);
  EXPECT_NE(u->NumeroSuperviseur(), 0u);
  EXPECT_TRUE(dest->BaseXiUTI()->EstAdministrateurSurServeur(localAlice, 1));
  EXPECT_EQ(dest->BaseXiUTI()->XiServeursDonnees()->LireArticle(1).Etat, ES_Lance);
  // The merge was committed: the file holds it.
  {
    Ref<TGestionBaseUtilisateurs> relue = Gestion();
    relue->SetNomFichier(Chemin("autre/SrvLicSV.profils"));
    dest->Liberer();
    ASSERT_EQ(relue->Charger(false), RCB_Charge);
    EXPECT_EQ(relue->BaseXiUTI()->XiUtilisateurs()->ChercherParLogin(u"zoe"), 0u);
    EXPECT_NE(relue->BaseXiUTI()->XiUtilisateurs()->ChercherParLogin(u"alice"), 0u);
  }

  // Without users: the servers and their states only.
  TMemoryStream sansUtilisateurs;
  source->ExporterVersFlux(&sansUtilisateurs, true);
  Ref<TGestionBaseUtilisateurs> remplacee = Gestion();
  remplacee->SetNomFichier(Chemin("autre/SrvLicSV.profils"));
  ASSERT_EQ(remplacee->Charger(false), RCB_Charge);
  remplacee->ImporterDepuisFlux(&sansUtilisateurs, true);
  EXPECT_EQ(remplacee->BaseXiUTI()->XiServeursDonnees()->GetNombreArticles(), 1u);
  EXPECT_EQ(remplacee->BaseXiUTI()->XiUtilisateurs()->ChercherParLogin(u"alice"), 0u);
  EXPECT_EQ(remplacee->BaseXiUTI()->XiServeursDonnees()->LireArticle(1).Etat, ES_Lance);
  // Its emptied tables say how far the Idents went: none is given again.
  EXPECT_GE(remplacee->BaseXiUTI()->XiUtilisateurs()->CompteurIdent(), source->BaseXiUTI()->XiUtilisateurs()->CompteurIdent());
  EXPECT_GE(remplacee->BaseXiUTI()->XiAffectations()->CompteurIdent(), source->BaseXiUTI()->XiAffectations()->CompteurIdent());
}

// An export into memory is built in place behind what the stream already holds; into a file it is
// built apart and copied in: the same bytes either way, servers only (a copy of the base written
// out) or whole.
TEST_F(GestionBaseUtilisateurs, AnExportBuiltInPlaceIsTheSameAsOneCopied) {
  Ref<TGestionBaseUtilisateurs> g = Gestion();
  ASSERT_EQ(g->Charger(false), RCB_Cree);
  Serveur(*g->BaseXiUTI(), "srv");
  Utilisateur(*g->BaseXiUTI(), "alice", "Alice");
  for (const bool serveursSeulement : {true, false}) {
    SCOPED_TRACE(serveursSeulement);
    TMemoryStream memoire;
    memoire.Write("abc", 3);
    g->ExporterVersFlux(&memoire, serveursSeulement);
    {
      TFileStream fichier(Chemin("export"), fmCreate);
      g->ExporterVersFlux(&fichier, serveursSeulement);
    }
    const std::string attendu = Octets("export");
    ASSERT_GT(attendu.size(), 4u);
    const TBytes& octets = memoire.Bytes();
    ASSERT_EQ(octets.size(), 3 + attendu.size());
    EXPECT_EQ(std::string(octets.begin(), octets.begin() + 3), "abc");
    EXPECT_EQ(std::string(octets.begin() + 3, octets.end()), attendu);
  }
}

namespace {

// A base of AN users and a server, its file written whole (no journal).
void RemplirBase(TGestionBaseUtilisateurs& AGestion, int AN) {
  TBaseXiUTI& base = *AGestion.BaseXiUTI();
  Ref<ITransactionBase> t = base.CreerTransaction(false);
  Serveur(base, "srv");
  for (int i = 0; i < AN; ++i) Utilisateur(base, ("u" + std::to_string(i)).c_str(), ("Nom " + std::to_string(i)).c_str());
  t->Valider();
  ASSERT_TRUE(AGestion.Enregistrer());
  ASSERT_EQ(AGestion.NetBaseUTI()->TailleJournal(), 0);
}

void Renommer(TBaseXiUTI& ABase, const char* ALogin, const String& ANom) {
  TXiUtilisateur* t = ABase.XiUtilisateurs();
  const Cardinal n = t->ChercherParLogin(S(ALogin));
  TypeUtilisateur u = t->LireArticle(n);
  u.Nom = ANom;
  t->ModifierArticle(n, u);
}

// The export of the whole base into a stream holding "abc", a slice at a time (every pause point
// of the export gives the thread back); AEntrePauses runs between two slices. The bytes after
// "abc", and the pauses made.
std::pair<std::string, int> ExportEnTranches(TGestionBaseUtilisateurs& AGestion, const std::function<void(int)>& AEntrePauses) {
  TMemoryStream flux;
  flux.Write("abc", 3);
  TExecutionEnTranches e([&] { AGestion.ExporterVersFlux(&flux, false); }, std::chrono::microseconds(0));
  int pauses = 0;
  while (!e.Reprendre()) AEntrePauses(++pauses);
  const TBytes& octets = flux.Bytes();
  EXPECT_EQ(std::string(octets.begin(), octets.begin() + 3), "abc");
  return {std::string(octets.begin() + 3, octets.end()), pauses};
}

std::string ExportEntier(TGestionBaseUtilisateurs& AGestion) {
  TMemoryStream flux;
  AGestion.ExporterVersFlux(&flux, false);
  return std::string(flux.Bytes().begin(), flux.Bytes().end());
}

}  // namespace

// Sliced, the export gives the bytes of a whole one: the file copied as it stands (no journal) or
// the base written from memory (commits in the journal).
TEST_F(GestionBaseUtilisateurs, ASlicedExportGivesTheSameBytesAsAWholeOne) {
  Ref<TGestionBaseUtilisateurs> g = Gestion();
  ASSERT_EQ(g->Charger(false), RCB_Cree);
  ASSERT_NO_FATAL_FAILURE(RemplirBase(*g, 3000));
  for (const bool journal : {false, true}) {
    SCOPED_TRACE(journal);
    if (journal) Renommer(*g->BaseXiUTI(), "u7", u"Renommé");
    ASSERT_EQ(g->NetBaseUTI()->TailleJournal() > 0, journal);
    const std::string entier = ExportEntier(*g);
    const auto [tranches, pauses] = ExportEnTranches(*g, [](int) {});
    EXPECT_GE(pauses, journal ? 2 : 1);
    EXPECT_EQ(tranches.size(), entier.size());
    EXPECT_TRUE(tranches == entier);
  }
}

// A base changed between two slices is exported again from the start: the bytes are those of the
// base as it is afterwards, never half the one and half the other; after one change the next try
// is sliced again, and the last one is made in one go, however often the base changes.
TEST_F(GestionBaseUtilisateurs, ABaseChangedBetweenTwoSlicesIsExportedWholeAsItIsThen) {
  Ref<TGestionBaseUtilisateurs> g = Gestion();
  ASSERT_EQ(g->Charger(false), RCB_Cree);
  ASSERT_NO_FATAL_FAILURE(RemplirBase(*g, 3000));
  for (const bool journal : {false, true}) {
    for (const int changements : {1, 1000}) {
      SCOPED_TRACE(std::to_string(journal) + " " + std::to_string(changements));
      if (journal) {
        Renommer(*g->BaseXiUTI(), "u8", u"Au journal");
      } else {
        ASSERT_TRUE(g->NetBaseUTI()->Ecrire());
      }
      ASSERT_EQ(g->NetBaseUTI()->TailleJournal() > 0, journal);
      int faits = 0;
      const auto [tranches, pauses] = ExportEnTranches(*g, [&](int APause) {
        if (faits < changements) Renommer(*g->BaseXiUTI(), "u2999", u"Changé " + IntToStr(APause + 10 * faits++));
      });
      EXPECT_GE(faits, 1);
      EXPECT_TRUE(tranches == ExportEntier(*g));
      // From the memory (the journal), a whole export pauses twice at least: changed once, the
      // base is exported a slice at a time again; changed at every pause, the third try is made
      // in one go, without a pause.
      if (journal) {
        if (changements == 1) {
          EXPECT_GE(pauses, 3);
        } else {
          EXPECT_EQ(pauses, 2);
        }
      }
    }
  }
}

// Held, a sliced export gives the bytes of the base as it was when it began, however often the
// base changes between two slices (a record changed, a user created): it is neither begun again
// nor made in one go, and the caller is told once when the base is taken. From the file as it
// stands (its commits going to the journal meanwhile) as from the memory (commits in the journal).
TEST_F(GestionBaseUtilisateurs, AHeldExportGivesTheBaseAsItWasWhenItBegan) {
  Ref<TGestionBaseUtilisateurs> g = Gestion();
  ASSERT_EQ(g->Charger(false), RCB_Cree);
  ASSERT_NO_FATAL_FAILURE(RemplirBase(*g, 3000));
  for (const bool journal : {false, true}) {
    SCOPED_TRACE(journal);
    if (journal) {
      Renommer(*g->BaseXiUTI(), "u8", u"Au journal");
    } else {
      ASSERT_TRUE(g->NetBaseUTI()->Ecrire());
    }
    ASSERT_EQ(g->NetBaseUTI()->TailleJournal() > 0, journal);
    const std::string avant = ExportEntier(*g);
    TMemoryStream flux;
    flux.Write("abc", 3);
    int debuts = 0, pauses = 0;
    bool tenu = false;
    TExecutionEnTranches e([&] { tenu = g->ExporterTenuVersFlux(&flux, false, [&] { ++debuts; }); }, std::chrono::microseconds(0));
    while (!e.Reprendre()) {
      ++pauses;
      Renommer(*g->BaseXiUTI(), "u2999", u"Changé " + IntToStr(pauses + (journal ? 100 : 0)));
      Renommer(*g->BaseXiUTI(), "u0", u"Changé aussi " + IntToStr(pauses + (journal ? 100 : 0)));
      const std::string nouveau = "pendant" + std::to_string(pauses) + (journal ? "j" : "f");
      Utilisateur(*g->BaseXiUTI(), nouveau.c_str(), nouveau.c_str());
    }
    EXPECT_TRUE(tenu);
    EXPECT_EQ(debuts, 1);
    EXPECT_GE(pauses, journal ? 2 : 1);
    const TBytes& octets = flux.Bytes();
    ASSERT_GE(octets.size(), 3u);
    EXPECT_TRUE(std::string(octets.begin() + 3, octets.end()) == avant);
    EXPECT_FALSE(ExportEntier(*g) == avant) << "the base changed meanwhile";
  }
}

// Released while its export waits between two slices, the pair first unwinds it.
TEST_F(GestionBaseUtilisateurs, ReleasingThePairAbandonsAnExportWaitingBetweenTwoSlices) {
  Ref<TGestionBaseUtilisateurs> g = Gestion();
  ASSERT_EQ(g->Charger(false), RCB_Cree);
  ASSERT_NO_FATAL_FAILURE(RemplirBase(*g, 3000));
  Renommer(*g->BaseXiUTI(), "u1", u"Au journal");
  TMemoryStream flux;
  TExecutionEnTranches e([&] { g->ExporterVersFlux(&flux, false); }, std::chrono::microseconds(0));
  ASSERT_FALSE(e.Reprendre());
  g->Liberer();
  EXPECT_TRUE(e.Terminee());
  EXPECT_TRUE(e.Abandonnee());
  EXPECT_EQ(flux.Size(), 0);
  // A new pair exports as before.
  g->Instancier();
  ASSERT_EQ(g->Charger(false), RCB_Charge);
  EXPECT_EQ(ExportEnTranches(*g, [](int) {}).first, ExportEntier(*g));
}

TEST_F(GestionBaseUtilisateurs, AFailingImportOrReplacementLeavesTheBaseAsItWas) {
  Ref<TGestionBaseUtilisateurs> g = Gestion();
  ASSERT_EQ(g->Charger(false), RCB_Cree);
  Utilisateur(*g->BaseXiUTI(), "alice", "Alice");
  ToutSynchroniser(*g->BaseXiUTI());
  const std::vector<TBytes> avant = Contenu(*g->BaseXiUTI());
  TMemoryStream mauvais;
  const char octets[] = "\x10\x00\x00\x00pas une base du tout";
  mauvais.Write(octets, sizeof octets - 1);
  EXPECT_THROW(g->ImporterDepuisFlux(&mauvais, true), Exception);
  EXPECT_EQ(Contenu(*g->BaseXiUTI()), avant);
  EXPECT_THROW(g->ImporterDepuisFlux(&mauvais, false), Exception);
  EXPECT_EQ(Contenu(*g->BaseXiUTI()), avant);

  Poser("abime.profils", "rien");
  EXPECT_THROW(g->RemplacerFichier(Chemin("abime.profils")), Exception);
  ASSERT_NE(g->BaseXiUTI(), nullptr);
  EXPECT_NE(g->BaseXiUTI()->XiUtilisateurs()->ChercherParLogin(u"alice"), 0u);
}

TEST_F(GestionBaseUtilisateurs, ReplacingTheFileCopiesAnotherBase) {
  {
    Paire autre(*FInstanciateur);
    autre.Net->CreerBase(Chemin("autre.profils"), {GOF_LectureEcriture});
    Utilisateur(*autre.Base, "bob", "Bob");
  }
  {
    Paire lue(*FInstanciateur);
    lue.Net->LireBaseDepuisFichiers(Chemin("autre.profils"), {GOF_LectureSeule});
    ASSERT_NE(lue.Base->XiUtilisateurs()->ChercherParLogin(u"bob"), 0u);
  }
  Ref<TGestionBaseUtilisateurs> g = Gestion();
  ASSERT_EQ(g->Charger(false), RCB_Cree);
  EXPECT_TRUE(g->RemplacerFichier(Chemin("autre.profils")));
  EXPECT_NE(g->BaseXiUTI()->XiUtilisateurs()->ChercherParLogin(u"bob"), 0u);
}

TEST_F(GestionBaseUtilisateurs, CreationAndReleaseEventsCarryThePair) {
  int creations = 0, liberations = 0;
  struct Abonne {
    int* C;
    int* L;
    void Cree(const TEvenementCreationBaseUtilisateurs_Marque*, TBaseXiUTI* B, TNetBaseUTI* N) { *C += B && N; }
    void Libere(const TEvenementLiberationBaseUtilisateurs_Marque*, TBaseXiUTI* B, TNetBaseUTI* N) { *L += B && N; }
  } abonne{&creations, &liberations};
  FEvenements.GetInvocateur<TEvenementCreationBaseUtilisateurs>()->AjouterAbonne(
      TEvenementCreationBaseUtilisateurs::De<&Abonne::Cree>(&abonne));
  FEvenements.GetInvocateur<TEvenementLiberationBaseUtilisateurs>()->AjouterAbonne(
      TEvenementLiberationBaseUtilisateurs::De<&Abonne::Libere>(&abonne));
  {
    Ref<TGestionBaseUtilisateurs> g = Gestion();
    EXPECT_EQ(creations, 1);
  }
  EXPECT_EQ(liberations, 1);
}

TEST_F(GestionBaseUtilisateurs, AFailedSaveIsJournaledAndEnregistrerAnswersFalseUntilASaveSucceeds) {
  TJournalPublie journal;
  Ref<TGestionBaseUtilisateurs> g = Gestion();
  ASSERT_EQ(g->Charger(false), RCB_Cree);
  const Cardinal alice = Utilisateur(*g->BaseXiUTI(), "alice", "Alice");
  const std::string avant = Octets("SrvLicSV.profils");
  // An assignment whose server is no article cannot be written: the save fails whole.
  TypeAffectationUtilisateur a = g->BaseXiUTI()->XiAffectations()->NouvelArticle();
  a.Ident = 77;
  a.NumeroServeurDonnees = 999;
  a.NumeroUtilisateur = alice;
  a.NumeroGroupeUtilisateurs = g->BaseXiUTI()->XiGroupes()->NumeroGroupeAdministration();
  TCustomXi* affectations = g->BaseXiUTI()->XiAffectations();
  const Cardinal n = affectations->Creer(&a);
  ASSERT_NE(n, 0u);
  EXPECT_FALSE(g->Enregistrer());
  EXPECT_TRUE(g->NetBaseUTI()->EchecEnregistrement());
  EXPECT_EQ(Octets("SrvLicSV.profils"), avant);  // the old file stays whole
  ASSERT_FALSE(journal.Journal->Evenements.empty());
  EXPECT_EQ(journal.Journal->Evenements.back().Categorie, u"Base");
  ASSERT_TRUE(affectations->Supprimer(n));
  EXPECT_TRUE(g->Enregistrer());
  EXPECT_FALSE(g->NetBaseUTI()->EchecEnregistrement());
}

TEST_F(GestionBaseUtilisateurs, TheClientServerLayerReachesTheLiveBase) {
  Ref<TGestionBaseUtilisateurs> g = Gestion();
  Ref<IAccesBaseUtilisateurs> acces = Supports<IAccesBaseUtilisateurs>(static_cast<IGestionNetBaseUtilisateurs*>(g.get()));
  ASSERT_TRUE(acces);
  ASSERT_EQ(g->Charger(false), RCB_Cree);
  EXPECT_EQ(acces->ModeBase(), 1);
  EXPECT_TRUE(acces->NetXiPresent());
  EXPECT_EQ(acces->XiUtilisateur(), g->BaseXiUTI()->XiUtilisateurs());
  // A change applied from the network by plain table operations is saved by the after hook.
  TypeUtilisateur u = g->BaseXiUTI()->XiUtilisateurs()->NouvelArticle();
  u.Ident = 500;
  u.LoginUtilisateur.SetValeur(u"distant");
  TCustomXi* utilisateurs = acces->XiUtilisateur();
  acces->AvantModificationNetXi(GM_Creation, 0);
  const Cardinal n = utilisateurs->Creer(&u);
  acces->ApresModificationNetXi(GM_Creation, n);
  Ref<TGestionBaseUtilisateurs> relue = Gestion();
  g->Liberer();
  EXPECT_EQ(acces->XiUtilisateur(), nullptr);
  EXPECT_FALSE(acces->NetXiPresent());
  ASSERT_EQ(relue->Charger(false), RCB_Charge);
  EXPECT_NE(relue->BaseXiUTI()->XiUtilisateurs()->ChercherParLogin(u"distant"), 0u);
}
