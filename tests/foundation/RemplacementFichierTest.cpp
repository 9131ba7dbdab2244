// Replacing a file whole: the file changes only when the new content is complete, keeps its
// permissions narrowed to those of the program's data, and no temporary file outlives a
// replacement given up or failed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/support/DroitsDonnees.h"
#include "foundation/support/Exception.h"
#include "foundation/support/RemplacementFichier.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"
#include "tests/commun/LimiteTailleFichiers.h"
#include "tests/foundation/DossierTemporaire.h"

namespace {

class RemplacementFichier : public DossierTemporaire {
 protected:
  std::vector<std::string> Fichiers() const {
    std::vector<std::string> noms;
    for (const auto& e : std::filesystem::directory_iterator(FDossier)) noms.push_back(e.path().filename().string());
    std::sort(noms.begin(), noms.end());
    return noms;
  }
};

TEST_F(RemplacementFichier, LeFichierNeChangeQuALaValidationEtGardeSesDroits) {
  Poser("f.dat", "ancien");
  std::filesystem::permissions(FDossier / "f.dat", std::filesystem::perms(0400));
  // More than the stream's buffer and the step at which the disk is asked to write.
  std::string contenu(3 * 1024 * 1024 + 17, '\0');
  for (std::size_t i = 0; i < contenu.size(); ++i) contenu[i] = char('a' + i % 23);
  std::vector<Integer> etapes;
  {
    TRemplacementFichier r(Chemin("f.dat"));
    ASSERT_TRUE(r.Creer());
    for (std::size_t i = 0; i < contenu.size(); i += 1000)
      r.Flux().WriteBuffer(contenu.data() + i, Int64(std::min<std::size_t>(1000, contenu.size() - i)));
    EXPECT_EQ(Octets("f.dat"), "ancien");
    EXPECT_EQ(Fichiers().size(), 2u);
    ASSERT_TRUE(r.Valider([&](Integer AEtape) {
      etapes.push_back(AEtape);
      if (AEtape < 3) {
        EXPECT_EQ(Octets("f.dat"), "ancien") << AEtape;
      }
    }));
    EXPECT_TRUE(r.Remplace());
  }
  EXPECT_EQ(etapes, (std::vector<Integer>{1, 2, 3}));
  EXPECT_EQ(Octets("f.dat"), contenu);
  EXPECT_EQ(Fichiers(), std::vector<std::string>{"f.dat"});
  EXPECT_EQ(std::filesystem::status(FDossier / "f.dat").permissions(), std::filesystem::perms(0400));
}

TEST_F(RemplacementFichier, UnRemplacementAbandonneOuEchoueNeLaisseQueLAncienFichier) {
  Poser("f.dat", "ancien");
  {
    TRemplacementFichier r(Chemin("f.dat"));
    ASSERT_TRUE(r.Creer());
    EXPECT_TRUE(r.Ecrire("nouveau", 7));
  }
  EXPECT_EQ(Octets("f.dat"), "ancien");
  EXPECT_EQ(Fichiers(), std::vector<std::string>{"f.dat"});

  // The disk refusing the rest (the size limit standing in for a full disk).
  bool valide = true;
  int code = 0;
  {
    const essai::TLimiteTailleFichiers disquePlein(100'000);
    ASSERT_TRUE(disquePlein.Active());
    TRemplacementFichier r(Chemin("f.dat"));
    ASSERT_TRUE(r.Creer());
    const std::string bloc(50'000, 'x');
    // A write caught on the way still fails the whole.
    try {
      for (int i = 0; i < 4; ++i) r.Flux().WriteBuffer(bloc.data(), Int64(bloc.size()));
    } catch (const EWriteError&) {
    }
    valide = r.Valider();
    code = r.CodeErreur();
  }
  EXPECT_FALSE(valide);
  EXPECT_EQ(code, EFBIG);
  EXPECT_EQ(Octets("f.dat"), "ancien");
  EXPECT_EQ(Fichiers(), std::vector<std::string>{"f.dat"});
}

TEST_F(RemplacementFichier, LeTemporaireNommeNEcraseNiNeSupprimeUnFichierExistant) {
  Poser("f.dat", "ancien");
  Poser("tmp.dat", "pas a nous");
  {
    TRemplacementFichier r(Chemin("f.dat"), Chemin("tmp.dat"));
    EXPECT_FALSE(r.Creer());
    EXPECT_EQ(r.CodeErreur(), EEXIST);
    EXPECT_FALSE(r.Valider());
  }
  EXPECT_EQ(Octets("tmp.dat"), "pas a nous");
  EXPECT_EQ(Octets("f.dat"), "ancien");

  // A new file: created with the data mode, through the given temporary name.
  {
    TRemplacementFichier r(Chemin("neuf.dat"), Chemin("autre.tmp"));
    ASSERT_TRUE(r.Creer());
    EXPECT_TRUE(r.Ecrire("abc", 3));
    EXPECT_TRUE(std::filesystem::exists(FDossier / "autre.tmp"));
    EXPECT_TRUE(r.Valider());
  }
  EXPECT_EQ(Octets("neuf.dat"), "abc");
  EXPECT_FALSE(std::filesystem::exists(FDossier / "autre.tmp"));
  EXPECT_EQ(std::filesystem::status(FDossier / "neuf.dat").permissions(), std::filesystem::perms(0600));
}

// A rename the system refuses (the name is a folder that holds something) fails the whole and
// leaves no temporary file; a missing folder fails at creation.
TEST_F(RemplacementFichier, UnRenommageRefuseOuUnDossierAbsentEchouentSansRienLaisser) {
  std::filesystem::create_directories(FDossier / "f.dat" / "dedans");
  {
    TRemplacementFichier r(Chemin("f.dat"));
    ASSERT_TRUE(r.Creer());
    EXPECT_TRUE(r.Ecrire("abc", 3));
    EXPECT_FALSE(r.Valider());
    EXPECT_FALSE(r.Remplace());
    EXPECT_EQ(r.CodeErreur(), EISDIR);
  }
  EXPECT_EQ(Fichiers(), std::vector<std::string>{"f.dat"});
  EXPECT_TRUE(std::filesystem::is_directory(FDossier / "f.dat" / "dedans"));

  TRemplacementFichier r(Chemin("absent/g.dat"));
  EXPECT_FALSE(r.Creer());
  EXPECT_EQ(r.CodeErreur(), ENOENT);
  EXPECT_FALSE(r.Valider());
}

// The new file (and its temporary file, from its creation on) has the data mode of its folder,
// whatever the process's file mask: 0600, or 0660 in a folder that hands its group down; a file
// replaced keeps fewer permissions than that, never more (a read-only one stays so). With either
// kind of temporary name.
TEST_F(RemplacementFichier, LeFichierPrendLesDroitsDesDonneesDesSaCreation) {
  const struct {
    mode_t Masque;
    bool Groupe;      // the folder hands its group down (set-group-ID)
    int Existant;     // the replaced file's mode, -1 for a new file
    unsigned Droits;
  } cas[] = {{022, false, -1, 0600}, {0, false, -1, 0600},   {077, false, -1, 0600}, {022, false, 0644, 0600},
             {0, false, 0666, 0600}, {022, false, 0400, 0400}, {022, true, -1, 0660},  {027, true, -1, 0660},
             {022, true, 0644, 0640}, {022, true, 0600, 0600}, {0, true, 0777, 0660}};
  for (const auto& c : cas) {
    for (const bool nomDonne : {false, true}) {
      const std::string contexte = std::to_string(c.Masque) + " " + std::to_string(c.Groupe) + " " +
                                   std::to_string(c.Existant) + " " + std::to_string(nomDonne);
      ASSERT_EQ(::chmod(FDossier.c_str(), c.Groupe ? 02770 : 0700), 0);
      if (c.Existant >= 0) {
        Poser("neuf.dat", "ancien");
        std::filesystem::permissions(FDossier / "neuf.dat", std::filesystem::perms(c.Existant));
      }
      const mode_t avant = ::umask(c.Masque);
      bool valide = false;
      unsigned droitsTemporaire = 0;
      {
        TRemplacementFichier r(Chemin("neuf.dat"), nomDonne ? Chemin("neuf.tmp") : String());
        valide = r.Creer();
        struct stat etat {};
        if (valide && ::stat(Utf8Encode(r.Temporaire()).c_str(), &etat) == 0) droitsTemporaire = etat.st_mode & 07777;
        valide = valide && r.Ecrire("abc", 3) && r.Valider();
      }
      ::umask(avant);
      ASSERT_TRUE(valide) << contexte;
      // The owner may always write the temporary file; no one else gets more than the final mode.
      EXPECT_EQ(droitsTemporaire, c.Droits | 0600u) << contexte;
      EXPECT_EQ(std::filesystem::status(FDossier / "neuf.dat").permissions(), std::filesystem::perms(c.Droits))
          << contexte;
      std::filesystem::remove(FDossier / "neuf.dat");
    }
  }
}

// The data folders: created closed to others below the root given (0700, or 02770 below a folder
// that hands its group down), the folders above it as usual; an existing one is left as it is.
TEST_F(RemplacementFichier, LesDossiersDeDonneesSontFermesAuxAutres) {
  const mode_t avant = ::umask(022);
  const String racine = Chemin("racine");
  EXPECT_TRUE(CreerDossierDonnees(Chemin("racine/a/b/"), racine));
  ::chmod((FDossier / "racine").c_str(), 02775);
  EXPECT_TRUE(CreerDossierDonnees(Chemin("racine/c/d"), racine));
  std::filesystem::create_directories(FDossier / "racine/e");
  ::chmod((FDossier / "racine/e").c_str(), 0755);
  EXPECT_TRUE(CreerDossierDonnees(Chemin("racine/e/f"), racine));
  ::umask(avant);
  const struct {
    const char* Dossier;
    unsigned Droits;
  } cas[] = {{"racine/a", 0700}, {"racine/a/b", 0700}, {"racine/c", 02770}, {"racine/c/d", 02770},
             {"racine/e", 0755}, {"racine/e/f", 0700}};
  for (const auto& c : cas) {
    struct stat etat {};
    ASSERT_EQ(::stat((FDossier / c.Dossier).c_str(), &etat), 0) << c.Dossier;
    EXPECT_EQ(etat.st_mode & 07777, c.Droits) << c.Dossier;
  }
  EXPECT_EQ(DroitsFichierDonnees(Chemin("racine/c")), 0660u);
  EXPECT_EQ(DroitsFichierDonnees(Chemin("racine/a/")), 0600u);
  // A file where a folder should be: false.
  Poser("fichier", "x");
  EXPECT_FALSE(CreerDossierDonnees(Chemin("fichier/g"), Chemin("")));
}

}  // namespace

TEST_F(RemplacementFichier, LeNomDuTemporaireDitQuIlEstDuProgrammeEtDeQuelProcessus) {
  const struct {
    const char16_t* Nom;
    bool Attendu;
    Integer Processus;
  } cas[] = {
      {u"/d/SrvLicSV.profils.tmp-sv-4242-a1B2c3", true, 4242},
      {u"12- 0.mxcfg.tmp-sv-7-zzzzzz", true, 7},
      {u"ControleurSV.xcfg.tmp-sv-7-zzzzz", false, 0},    // five characters
      {u"ControleurSV.xcfg.tmp-sv--zzzzzz", false, 0},    // no process
      {u"ControleurSV.xcfg.tmp-sv-7x-zzzzzz", false, 0},  // not a number
      {u"ControleurSV.xcfg.tmp-sv-7-zz.zzz", false, 0},
      {u".tmp-sv-7-zzzzzz", false, 0},  // no file name before
      {u"ControleurSV.xcfg.a1B2c3", false, 0},
      {u"{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}.profils", false, 0},
  };
  for (const auto& c : cas) {
    Integer processus = 0;
    EXPECT_EQ(EstTemporaireRemplacement(c.Nom, &processus), c.Attendu) << Utf8Encode(c.Nom);
    EXPECT_EQ(processus, c.Processus) << Utf8Encode(c.Nom);
  }
  TRemplacementFichier r(Chemin("f.dat"));
  ASSERT_TRUE(r.Creer());
  Integer processus = 0;
  EXPECT_TRUE(EstTemporaireRemplacement(r.Temporaire(), &processus));
  EXPECT_EQ(processus, Integer(::getpid()));
}

// A writer killed in the middle of its replacements leaves its temporary files; a later process
// removes them, in sub-folders too, and nothing else: not a file of another name, not the
// temporary file of a writer still running, not one written after it started.
TEST_F(RemplacementFichier, UnProcessusSuivantSupprimeLesTemporairesAbandonnesEtRienDAutre) {
  std::filesystem::create_directories(FDossier / "sous" / "dossier");
  int pret[2];
  ASSERT_EQ(::pipe(pret), 0);
  const pid_t ecrivain = ::fork();
  if (ecrivain == 0) {
    TRemplacementFichier a(Chemin("f.dat"));
    TRemplacementFichier b(Chemin("sous/dossier/g.dat"));
    const bool ok = a.Creer() && a.Ecrire("abc", 3) && b.Creer() && b.Ecrire("def", 3);
    char c = ok ? 1 : 0;
    if (::write(pret[1], &c, 1) != 1) ::_exit(4);
    for (;;) ::pause();
  }
  ASSERT_GT(ecrivain, 0);
  ::close(pret[1]);
  char c = 0;
  ASSERT_EQ(::read(pret[0], &c, 1), 1);
  ::close(pret[0]);
  ASSERT_EQ(c, 1);
  ::kill(ecrivain, SIGKILL);
  ::waitpid(ecrivain, nullptr, 0);
  std::vector<std::string> abandonnes;
  for (const auto& e : std::filesystem::recursive_directory_iterator(FDossier))
    if (EstTemporaireRemplacement(Utf8Decode(e.path().string()))) abandonnes.push_back(e.path().string());
  ASSERT_EQ(abandonnes.size(), 2u);

  const std::string vivant = "h.dat.tmp-sv-" + std::to_string(::getpid()) + "-abcdef";
  for (const std::string& nom : {std::string("f.dat.a1B2c3"), std::string("notes.txt"), vivant}) Poser(nom.c_str(), "garde");
  ::usleep(30'000);  // the next process starts after these were written (start times count in ticks)
  const std::string recent = "i.dat.tmp-sv-" + std::to_string(ecrivain) + "-abcdef";
  const pid_t nettoyeur = ::fork();
  if (nettoyeur == 0) {
    ::usleep(30'000);
    Poser(recent.c_str(), "en cours");  // written after this process started
    ::_exit(SupprimerTemporairesAbandonnes(Utf8Decode(FDossier.string())));
  }
  ASSERT_GT(nettoyeur, 0);
  int statut = 0;
  ::waitpid(nettoyeur, &statut, 0);
  ASSERT_TRUE(WIFEXITED(statut));
  EXPECT_EQ(WEXITSTATUS(statut), 2);
  for (const std::string& a : abandonnes) EXPECT_FALSE(std::filesystem::exists(a)) << a;
  for (const std::string& nom : {std::string("f.dat.a1B2c3"), std::string("notes.txt"), vivant, recent})
    EXPECT_TRUE(std::filesystem::exists(FDossier / nom)) << nom;
}

namespace {

// When the process APid started, in the clock of file times, rounded down to its clock tick as
// the system counts it.
timespec DebutArrondi(pid_t APid) {
  std::FILE* f = std::fopen(("/proc/" + std::to_string(APid) + "/stat").c_str(), "re");
  char ligne[1024] = {};
  const bool lu = f != nullptr && std::fgets(ligne, sizeof ligne, f) != nullptr;
  if (f != nullptr) std::fclose(f);
  const char* p = lu ? std::strrchr(ligne, ')') : nullptr;
  unsigned long long tics = 0;
  int champ = 2;
  for (const char* q = p; q != nullptr && *q != '\0' && champ < 22; ++q)
    if (*q == ' ' && ++champ == 22) tics = std::strtoull(q + 1, nullptr, 10);
  timespec maintenant{}, uptime{};
  ::clock_gettime(CLOCK_REALTIME, &maintenant);
  ::clock_gettime(CLOCK_BOOTTIME, &uptime);
  const long double s = (long double)maintenant.tv_sec + maintenant.tv_nsec / 1e9L - uptime.tv_sec -
                        uptime.tv_nsec / 1e9L + (long double)tics / ::sysconf(_SC_CLK_TCK);
  timespec t{};
  t.tv_sec = static_cast<time_t>(s);
  t.tv_nsec = static_cast<long>((s - t.tv_sec) * 1e9L);
  return t;
}

}  // namespace

// The system counts a process's start in clock ticks: a temporary file of a dead writer stamped
// within the tick the next process started in is older than that process, and goes.
TEST_F(RemplacementFichier, UnTemporaireEcritDansLeTicDuDemarrageSuivantEstAbandonne) {
  const pid_t ecrivain = ::fork();
  if (ecrivain == 0) ::_exit(0);
  ASSERT_GT(ecrivain, 0);
  ::waitpid(ecrivain, nullptr, 0);
  const std::string nom = "f.dat.tmp-sv-" + std::to_string(ecrivain) + "-abcdef";
  Poser(nom.c_str(), "abandonne");
  int feu[2];
  ASSERT_EQ(::pipe(feu), 0);
  const pid_t nettoyeur = ::fork();
  if (nettoyeur == 0) {
    ::close(feu[1]);
    char c = 0;
    if (::read(feu[0], &c, 1) != 1) ::_exit(100);
    ::_exit(SupprimerTemporairesAbandonnes(Utf8Decode(FDossier.string())));
  }
  ASSERT_GT(nettoyeur, 0);
  ::close(feu[0]);
  // Stamped a millisecond into the tick the cleaner's start is counted in.
  timespec dates[2] = {DebutArrondi(nettoyeur), {}};
  dates[0].tv_nsec += 1'000'000;
  if (dates[0].tv_nsec >= 1'000'000'000) {
    dates[0].tv_nsec -= 1'000'000'000;
    ++dates[0].tv_sec;
  }
  dates[1] = dates[0];
  EXPECT_EQ(::utimensat(AT_FDCWD, (FDossier / nom).c_str(), dates, 0), 0);
  EXPECT_EQ(::write(feu[1], "x", 1), 1);
  ::close(feu[1]);
  int statut = 0;
  ::waitpid(nettoyeur, &statut, 0);
  ASSERT_TRUE(WIFEXITED(statut));
  EXPECT_EQ(WEXITSTATUS(statut), 1);
  EXPECT_FALSE(std::filesystem::exists(FDossier / nom));
}
