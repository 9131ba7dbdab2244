/*
 * Checks the XML list in which the servers of one installation register themselves so that
 * administration tools can find them. Each test works through a persistence object on the test's
 * own folder, registers made-up entries, and then inspects the returned flag, the previous version
 * and the file itself. The cases cover which changes rewrite the file, how entries are matched and
 * cleaned up, and what happens when the file is malformed, its lock is held, or several processes
 * write at once.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "AdministrationEssai.h"
#include "foundation/parametres/VerrouFichier.h"
#include "web/administration/InfosServeursAdministres.h"

namespace {

using namespace essai;

struct ListeServeurs : DossierEssai {
  std::unique_ptr<TPersistanceInfosServeursAdministres> Liste;

  void SetUp() override {
    DossierEssai::SetUp();
    Liste = std::make_unique<TPersistanceInfosServeursAdministres>(CreerInformationApplication(), Dossiers,
                                                                   u"ADMINCONTROLEUR");
  }
  std::filesystem::path Fichier() const { return Racine / "ListeServeursAdministrables.xml"; }
  // Two calls with the same arguments give equal entries, so a test changes exactly one thing at a
  // time. The executable should exist, since registration drops entries whose file is gone.
  TypeInfosServeurAdministre Infos(const String& AIdentifiant, const String& AExe, TypeVersion AVersion = {12, 0, 2}) {
    TypeInfosServeurAdministre i;
    i.NomTubeNomme = u"\\\\.\\pipe\\Kelvane\\SOLVARA\\" + AIdentifiant;
    i.Nom = u"Serveur";
    i.IdentifiantServiceWindows = AIdentifiant;
    i.CheminCompletExe = AExe;
    i.Version = AVersion;
    i.GUID = u"contexte";
    return i;
  }
  // Keeps the order of the file, which lets tests see that a replaced entry moves to the end.
  std::vector<String> Identifiants() {
    std::vector<String> r;
    for (const TypeInfosServeurAdministre& i : Liste->LireInfosServeurs()) r.push_back(i.IdentifiantServiceWindows);
    return r;
  }
};

TEST_F(ListeServeurs, TheFileLockAndMutexAreNamedAfterTheInstallation) {
  EXPECT_EQ(Dossiers->Noms.at(0), u"ADMINCONTROLEUR");
  EXPECT_EQ(Liste->NomMutex(), u"Global\\SOLVARAADMINCONTROLEUR120fr");
  TypeVersion ancienne;
  ASSERT_TRUE(Liste->AjouterInfosServeur(Infos(u"SVC", Executable("Ctrl")), ancienne));
  struct stat info {};
  // Done after a registration, which takes the lock and so makes sure its file exists.
  ASSERT_EQ(::stat(Liste->CheminVerrou().c_str(), &info), 0);
  // The mask keeps the permission bits only; st_mode also carries the file type.
  EXPECT_EQ(info.st_mode & 0777, 0660u) << "the accounts of the group share the lock, nobody else";
  const std::string xml = Lire(Fichier());
  EXPECT_NE(xml.find("<ROOT VERSION=\"12.0.2\"><SERVEURS><SERVEUR><NOMTUBENOMME>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<IDENTIFIANTSERVICEWINDOWS>SVC</IDENTIFIANTSERVICEWINDOWS><CHEMINCOMPLETEXE>" +
                     (Racine / "Ctrl").string() +
                     "</CHEMINCOMPLETEXE><TypeVersion><Numero>12</Numero><Numero>0</Numero><Numero>2</Numero>"
                     "</TypeVersion><GUID>contexte</GUID></SERVEUR>"),
            std::string::npos)
      << "the path keeps its capitals: " << xml;
}

TEST_F(ListeServeurs, AnIdenticalRegistrationLeavesTheFileAndAChangedVersionMovesTheEntryLast) {
  const String a = Executable("a"), b = Executable("b");
  // Starts non-empty, so finding it empty after a first registration proves that the call cleared
  // it.
  TypeVersion ancienne{1};
  ASSERT_TRUE(Liste->AjouterInfosServeur(Infos(u"A", a, {12, 0, 1}), ancienne));
  EXPECT_TRUE(ancienne.Numeros.empty());
  ASSERT_TRUE(Liste->AjouterInfosServeur(Infos(u"B", b), ancienne));
  const std::string avant = Lire(Fichier());
  const auto date = std::filesystem::last_write_time(Fichier());
  // False means that nothing changed. Both the content and the date are compared, because
  // rewriting identical text would leave only the date as a trace.
  EXPECT_FALSE(Liste->AjouterInfosServeur(Infos(u"A", a, {12, 0, 1}), ancienne));
  EXPECT_EQ(Lire(Fichier()), avant);
  EXPECT_EQ(std::filesystem::last_write_time(Fichier()), date) << "not even rewritten";

  ASSERT_TRUE(Liste->AjouterInfosServeur(Infos(u"a", a, {12, 0, 2}), ancienne)) << "one server whatever the case";
  EXPECT_EQ(ancienne, (TypeVersion{12, 0, 1}));
  // The entry was replaced, not edited: it takes the new spelling "a" and goes behind B.
  EXPECT_EQ(Identifiants(), (std::vector<String>{u"B", u"a"}));

  // A changed name alone replaces the entry too, without a previous version.
  TypeInfosServeurAdministre renomme = Infos(u"B", b);
  // The version stays the same, so the call reports a change but returns no previous version.
  renomme.Nom = u"Autre";
  ASSERT_TRUE(Liste->AjouterInfosServeur(renomme, ancienne));
  EXPECT_TRUE(ancienne.Numeros.empty());
  EXPECT_EQ(Identifiants(), (std::vector<String>{u"a", u"B"}));
}

TEST_F(ListeServeurs, ADeletedExecutablesEntryGoesAtTheNextRegistration) {
  const String a = Executable("a"), b = Executable("b");
  TypeVersion ancienne;
  Liste->AjouterInfosServeur(Infos(u"A", a), ancienne);
  Liste->AjouterInfosServeur(Infos(u"B", b), ancienne);
  // Nothing watches the file; the entry stays in the list until another registration cleans it up.
  std::filesystem::remove(Racine / "a");
  // Uses B's executable under another identifier, and both entries remain: the identifier tells
  // servers apart, not the path.
  Liste->AjouterInfosServeur(Infos(u"C", b), ancienne);
  EXPECT_EQ(Lire(Fichier()).find("<IDENTIFIANTSERVICEWINDOWS>A<"), std::string::npos);
  EXPECT_EQ(Identifiants(), (std::vector<String>{u"B", u"C"}));
}

TEST_F(ListeServeurs, TheVersionOfAnInstallationIsFoundExactlyThenIgnoringCase) {
  const String exe = Executable("Serveur.bin");
  TypeVersion ancienne;
  Liste->AjouterInfosServeur(Infos(u"A", exe, {12, 0, 1}), ancienne);
  Liste->MettreAJourVersionInstallation(exe, {12, 0, 5});
  EXPECT_EQ(Liste->LireInfosServeurs().at(0).Version, (TypeVersion{12, 0, 5}));
  // The lowered path no longer equals the stored one, "Serveur.bin" having a capital, so only the
  // search that ignores case can find it.
  Liste->MettreAJourVersionInstallation(LowerCase(exe), {12, 1});
  EXPECT_EQ(Liste->LireInfosServeurs().at(0).Version, (TypeVersion{12, 1}));
  const std::string avant = Lire(Fichier());
  Liste->MettreAJourVersionInstallation(exe + u"x", {13});
  EXPECT_EQ(Lire(Fichier()), avant) << "no entry, no save";
  // A quote in the path is compared, never read as part of an expression.
  Liste->MettreAJourVersionInstallation(u"\"] | //SERVEUR[\"", {14});
  EXPECT_EQ(Lire(Fichier()), avant);
}

TEST_F(ListeServeurs, AMalformedFileIsReportedAndLeftAsItIs) {
  // Well-formed at the start but never closed, so parsing fails. An implementation that began
  // again from an empty list would wipe out the other servers' entries.
  std::ofstream(Fichier()) << "<ROOT><SERVEURS>";
  TypeVersion ancienne;
  EXPECT_THROW(Liste->AjouterInfosServeur(Infos(u"A", Executable("a")), ancienne), Exception);
  EXPECT_EQ(Lire(Fichier()), "<ROOT><SERVEURS>");
  // The lock was released: another access is not held up.
  std::filesystem::remove(Fichier());
  EXPECT_TRUE(Liste->AjouterInfosServeur(Infos(u"A", Executable("a")), ancienne));
}

TEST_F(ListeServeurs, AHeldLockEndsTheWaitWithAClearError) {
  const Integer delai = TVerrouFichier::DelaiMaximum();
  // Shortens the wait so that the test fails fast on the held lock. The setting is static, hence
  // the saved value put back at the end.
  TVerrouFichier::DefinirDelaiMaximum(100);
  // A separate lock object on the same file, standing for another process in the middle of an
  // access.
  TVerrouPartage autre(Liste->CheminVerrou());
  autre.Acquerir();
  TypeVersion ancienne;
  EXPECT_THROW(Liste->AjouterInfosServeur(Infos(u"A", Executable("a")), ancienne), EVerrouFichier);
  autre.Liberer();
  // The same registration passes once the lock is free, so the timeout left nothing behind.
  EXPECT_TRUE(Liste->AjouterInfosServeur(Infos(u"A", Executable("a")), ancienne));
  TVerrouFichier::DefinirDelaiMaximum(delai);
}

TEST_F(ListeServeurs, ProcessesRegisteringAtOnceLeaveEveryEntry) {
  const String exe = Executable("a");
  constexpr int kProcessus = 6;
  std::vector<pid_t> enfants;
  for (int i = 0; i < kProcessus; ++i) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child catches everything and ends with _exit, so neither an exception nor a return can
    // carry it into the parent's remaining tests.
    if (pid == 0) {
      bool ok = true;
      try {
        TPersistanceInfosServeursAdministres liste(CreerInformationApplication(), Dossiers, u"ADMINCONTROLEUR");
        TypeVersion ancienne;
        // The version changes at each turn, so all five calls must report a change. The call
        // stands before "&& ok" so that it still runs after an earlier failure.
        for (int j = 0; j < 5; ++j)
          ok = liste.AjouterInfosServeur(Infos(u"S" + IntToStr(i), exe, {12, 0, static_cast<Byte>(j)}), ancienne) && ok;
      } catch (...) {
        ok = false;
      }
      ::_exit(ok ? 0 : 1);
    }
    enfants.push_back(pid);
  }
  for (pid_t pid : enfants) {
    int statut = 0;
    ::waitpid(pid, &statut, 0);
    EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0);
  }
  std::vector<String> ids = Identifiants();
  // The processes finish in no fixed order, so the identifiers are sorted before the comparison.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<String>{u"S0", u"S1", u"S2", u"S3", u"S4", u"S5"}));
  // Each child's last turn wrote 12.0.4. An older version or a missing identifier would mean that
  // one process had overwritten another's work.
  for (const TypeInfosServeurAdministre& i : Liste->LireInfosServeurs()) EXPECT_EQ(i.Version, (TypeVersion{12, 0, 4}));
}

}  // namespace
