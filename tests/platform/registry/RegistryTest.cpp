/*
 * Exercises the Windows registry calls implemented over files: a hive is a folder, a key a
 * subfolder, and the values of a key are lines of its ".valeurs" file. The fixture gives each test
 * an empty registry in a temporary directory, and Creer, Ecrire and Lire wrap the calls for
 * creating a key, writing a value and reading it. Several tests then look past the API at the
 * disk, to check file modes, that keys stay within their hive, and that a damaged file is left as
 * it was. Others fork or drop privileges to check sharing between processes and accounts.
 */
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/commun/SansPrivileges.h"

namespace fs = std::filesystem;

namespace {

class Registre : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string modele = (fs::temp_directory_path() / "solvaraRegXXXXXX").string();
    ASSERT_NE(mkdtemp(modele.data()), nullptr);
    FDossier = modele;
    // Readable by the unprivileged account of the rights tests.
    chmod(FDossier.c_str(), 0755);
    RegDefinirDossier(FDossier.string());
  }
  void TearDown() override {
    RegDefinirDossier(std::string());
    fs::remove_all(FDossier);
  }

  // Also opens a key that exists already, and AHive may be an open key instead of a hive. A
  // failure is recorded with EXPECT, because ASSERT cannot be used in a function that returns a
  // value; the handle returned is then 0.
  HKEY Creer(HKEY AHive, const char16_t* AChemin, REGSAM AAcces = KEY_ALL_ACCESS) {
    HKEY h = 0;
    EXPECT_EQ(RegCreateKeyExW(AHive, AChemin, AAcces, &h, nullptr), LONG(ERROR_SUCCESS));
    return h;
  }

  // The length comes from the string and not from a terminator, so zero bytes inside the value are
  // written too. Being static, it can be called from the lambda that the forked writers run.
  static LONG Ecrire(HKEY ACle, const char16_t* ANom, const std::string& AOctets, DWORD AType = REG_BINARY) {
    return RegSetValueExW(ACle, ANom, 0, AType, reinterpret_cast<const BYTE*>(AOctets.data()),
                          static_cast<DWORD>(AOctets.size()));
  }

  // Two calls: the first, with a null buffer, asks for the size, and the second fills a string of
  // that size. A missing value returns from the first call and leaves AOctets as it was.
  static LONG Lire(HKEY ACle, const char16_t* ANom, std::string& AOctets, DWORD* AType = nullptr) {
    DWORD taille = 0;
    LONG r = RegQueryValueExW(ACle, ANom, nullptr, AType, nullptr, &taille);
    if (r != ERROR_SUCCESS) return r;
    AOctets.assign(taille, '\0');
    r = RegQueryValueExW(ACle, ANom, nullptr, AType, reinterpret_cast<BYTE*>(AOctets.data()), &taille);
    AOctets.resize(taille);
    return r;
  }

  fs::path FDossier;
};

TEST_F(Registre, ValuesRoundTripWithTheirTypeAndAnyBytesAndNamesCompareWithoutCase) {
  HKEY h = Creer(HKEY_LOCAL_MACHINE, u"Software\\Kelvane\\Essai");
  // The explicit length of 6 is needed because the data starts with a zero byte. Tab, newline and
  // backslash are also the characters that structure the value file, so they must survive being
  // stored there.
  const std::string binaire("\x00\x01\n\t\\\xFF", 6);
  ASSERT_EQ(Ecrire(h, u"Nom\tavec\nséparateurs\\", binaire), LONG(ERROR_SUCCESS));
  // The empty name is the key's default value, read back below through a null name.
  ASSERT_EQ(Ecrire(h, u"", std::string("d\0\0\0", 4), REG_DWORD), LONG(ERROR_SUCCESS));
  ASSERT_EQ(Ecrire(h, u"Vide", std::string()), LONG(ERROR_SUCCESS));
  ASSERT_EQ(RegCloseKey(h), LONG(ERROR_SUCCESS));

  HKEY l = 0;
  // The path differs from the one created in its case and in a doubled backslash, and must still
  // reach the same key.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\kelvane\\\\ESSAI", 0, KEY_READ, &l), LONG(ERROR_SUCCESS));
  std::string v;
  DWORD type = 0;
  // The accented letter changes case as well, so the comparison has to fold more than ASCII.
  ASSERT_EQ(Lire(l, u"NOM\tAVEC\nSÉPARATEURS\\", v, &type), LONG(ERROR_SUCCESS));
  EXPECT_EQ(v, binaire);
  EXPECT_EQ(type, REG_BINARY);
  ASSERT_EQ(Lire(l, nullptr, v, &type), LONG(ERROR_SUCCESS));
  EXPECT_EQ(v, std::string("d\0\0\0", 4));
  EXPECT_EQ(type, REG_DWORD);
  // An empty value exists: it reads as a success with zero bytes, unlike the absent one below.
  ASSERT_EQ(Lire(l, u"vide", v), LONG(ERROR_SUCCESS));
  EXPECT_EQ(v, "");
  EXPECT_EQ(Lire(l, u"Absente", v), LONG(ERROR_FILE_NOT_FOUND));

  // The size protocol: a buffer too small gets nothing but the size.
  BYTE petit[3] = {7, 7, 7};
  DWORD taille = sizeof petit;
  EXPECT_EQ(RegQueryValueExW(l, u"Nom\tavec\nséparateurs\\", nullptr, nullptr, petit, &taille), LONG(ERROR_MORE_DATA));
  // taille went in as the room available, 3, and comes out as the room needed, 6.
  EXPECT_EQ(taille, 6u);
  EXPECT_EQ(petit[0], 7);
  // A key opened for reading writes nothing.
  EXPECT_EQ(Ecrire(l, u"X", "x"), LONG(ERROR_ACCESS_DENIED));
  EXPECT_EQ(RegCloseKey(l), LONG(ERROR_SUCCESS));
  // A closed handle is recognised as such, here and in the read that follows.
  EXPECT_EQ(RegCloseKey(l), LONG(ERROR_INVALID_HANDLE));
  EXPECT_EQ(Lire(l, u"Vide", v), LONG(ERROR_INVALID_HANDLE));
}

TEST_F(Registre, OpeningNeverCreatesAndReplacingAValueKeepsTheOthers) {
  HKEY h = 0;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Absente", 0, KEY_READ, &h), LONG(ERROR_FILE_NOT_FOUND));
  // Even the folder that holds the users' hives appears only when a key is created.
  EXPECT_FALSE(fs::exists(FDossier / "utilisateurs"));

  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Cle", KEY_ALL_ACCESS, &h, &disposition), LONG(ERROR_SUCCESS));
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  ASSERT_EQ(Ecrire(h, u"A", "1"), LONG(ERROR_SUCCESS));
  ASSERT_EQ(Ecrire(h, u"B", "2"), LONG(ERROR_SUCCESS));
  // "a" is the same name as "A", so this replaces the 1 and adds no third value; reading "A" then
  // gives 3, and "B" keeps its 2.
  ASSERT_EQ(Ecrire(h, u"a", "3"), LONG(ERROR_SUCCESS));
  std::string v;
  ASSERT_EQ(Lire(h, u"A", v), LONG(ERROR_SUCCESS));
  EXPECT_EQ(v, "3");
  ASSERT_EQ(Lire(h, u"B", v), LONG(ERROR_SUCCESS));
  EXPECT_EQ(v, "2");
  EXPECT_EQ(RegDeleteValueW(h, u"b"), LONG(ERROR_SUCCESS));
  EXPECT_EQ(Lire(h, u"B", v), LONG(ERROR_FILE_NOT_FOUND));
  RegCloseKey(h);

  // Creating under another case finds the existing folder instead of making a second one beside
  // it.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\CLE", KEY_READ, &h, &disposition), LONG(ERROR_SUCCESS));
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  RegCloseKey(h);

  // The user's hive is private to the user.
  struct stat st{};
  // The hive's folder depends on the user running the test, so it is found as the first entry
  // rather than by name.
  const fs::path hive = *fs::directory_iterator(FDossier / "utilisateurs");
  ASSERT_EQ(stat(hive.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(Registre, KeyNamesCannotReachOutsideTheirHive) {
  // The names try the parent folder as a path component, the current folder, slashes inside a
  // single component, and the name of the value file itself. They are not refused: each must work
  // as an ordinary key, written and then read back.
  for (const char16_t* nom : {u"..\\..\\Evade", u".", u"a/../../b", u".valeurs"}) {
    HKEY h = Creer(HKEY_LOCAL_MACHINE, nom);
    ASSERT_EQ(Ecrire(h, u"V", "x"), LONG(ERROR_SUCCESS));
    RegCloseKey(h);
    HKEY l = 0;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, nom, 0, KEY_READ, &l), LONG(ERROR_SUCCESS));
    std::string v;
    EXPECT_EQ(Lire(l, u"V", v), LONG(ERROR_SUCCESS));
    RegCloseKey(l);
  }
  // Everything stayed inside the machine hive.
  for (const auto& e : fs::directory_iterator(FDossier)) EXPECT_EQ(e.path().filename(), "machine");
  HKEY racine = 0;
  // A null path opens the hive's own key.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, nullptr, 0, KEY_READ, &racine), LONG(ERROR_SUCCESS));
  std::string v;
  // The hive's own values were not touched by the key named ".valeurs".
  EXPECT_EQ(Lire(racine, u"V", v), LONG(ERROR_FILE_NOT_FOUND));
  RegCloseKey(racine);
}

TEST_F(Registre, ADamagedValueFileIsReportedAndNeverRewritten) {
  HKEY h = Creer(HKEY_LOCAL_MACHINE, u"Abimee");
  ASSERT_EQ(Ecrire(h, u"V", "x"), LONG(ERROR_SUCCESS));
  const fs::path fichier = FDossier / "machine" / "Abimee" / ".valeurs";
  // A line holds a name, a type and the bytes in hex, separated by tabs and ended by a newline. In
  // turn: a lone hex digit, digits that are not hex, a missing field, a type beyond 32 bits, no
  // final newline, and an unknown escape.
  for (const std::string& contenu : {std::string("V\t3\t7\n"), std::string("V\t3\tzz\n"), std::string("V\t3\n"),
                                     std::string("V\t99999999999\t00\n"), std::string("V\t3\t00"),
                                     std::string("\\q\t3\t00\n")}) {
    // The temporary stream is closed at the end of the statement, so the content is on disk before
    // Lire. The handle stays open throughout, which means the file has to be read again at each
    // call.
    std::ofstream(fichier, std::ios::binary | std::ios::trunc) << contenu;
    std::string v;
    EXPECT_EQ(Lire(h, u"V", v), LONG(ERROR_BADDB)) << contenu;
    // Adding W means writing back the values already there. With those unreadable, the write must
    // fail before it touches the file, as the byte comparison below checks.
    EXPECT_EQ(Ecrire(h, u"W", "y"), LONG(ERROR_BADDB)) << contenu;
    std::ifstream f(fichier, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), contenu);
  }
  RegCloseKey(h);
}

TEST_F(Registre, WritersOfSeveralProcessesNeverLoseEachOthersValues) {
  // The key is created and closed before the forks, so each child opens a handle of its own.
  RegCloseKey(Creer(HKEY_LOCAL_MACHINE, u"Partagee"));
  // Three writers put 60 values each into the same file, 180 in all. A writer that replaced the
  // file from a copy read before another's change would drop that change, and the final count by
  // name would show it.
  constexpr int kValeurs = 60;
  auto ecrire = [](char16_t APrefixe) {
    HKEY h = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Partagee", 0, KEY_ALL_ACCESS, &h) != ERROR_SUCCESS) return 1;
    for (int i = 0; i < kValeurs; ++i) {
      const std::u16string nom = APrefixe + fs::path(std::to_string(i)).u16string();
      if (Ecrire(h, nom.c_str(), std::to_string(i)) != ERROR_SUCCESS) return 2;
    }
    RegCloseKey(h);
    return 0;
  };
  std::vector<pid_t> enfants;
  for (char16_t prefixe : {u'a', u'b', u'c'}) {
    const pid_t p = fork();
    ASSERT_GE(p, 0);
    if (p == 0) _exit(ecrire(prefixe));
    enfants.push_back(p);
  }
  // All writers must have finished before the values are checked; their exit codes 1 and 2 tell a
  // failed opening from a failed write.
  for (pid_t p : enfants) {
    int etat = 0;
    ASSERT_EQ(waitpid(p, &etat, 0), p);
    EXPECT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0);
  }
  HKEY h = 0;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Partagee", 0, KEY_READ, &h), LONG(ERROR_SUCCESS));
  for (char16_t prefixe : {u'a', u'b', u'c'}) {
    for (int i = 0; i < kValeurs; ++i) {
      const std::u16string nom = prefixe + fs::path(std::to_string(i)).u16string();
      std::string v;
      ASSERT_EQ(Lire(h, nom.c_str(), v), LONG(ERROR_SUCCESS)) << fs::path(nom);
      EXPECT_EQ(v, std::to_string(i));
    }
  }
  RegCloseKey(h);
}

TEST_F(Registre, AnUnprivilegedAccountReadsMachineValuesButCannotOpenThemForWriting) {
  HKEY h = Creer(HKEY_LOCAL_MACHINE, u"Software\\Kelvane");
  ASSERT_EQ(Ecrire(h, u"V", "machine"), LONG(ERROR_SUCCESS));
  RegCloseKey(h);
  // Without root the hive belongs to the account running the test, which may write to it, so there
  // is no refusal to observe.
  if (geteuid() != 0) GTEST_SKIP() << "the machine hive belongs to the account running the tests";
  const int r = SansPrivileges([] {
    HKEY l = 0;
    // The refusal has to come at opening, from the rights asked for, and not at the first write.
    // The codes 1 to 4 tell which step failed.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Kelvane", 0, KEY_ALL_ACCESS, &l) != ERROR_ACCESS_DENIED) return 1;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Kelvane", 0, KEY_READ, &l) != ERROR_SUCCESS) return 2;
    BYTE v[16] = {};
    DWORD taille = sizeof v;
    if (RegQueryValueExW(l, u"V", nullptr, nullptr, v, &taille) != ERROR_SUCCESS) return 3;
    if (std::string(reinterpret_cast<char*>(v), taille) != "machine") return 4;
    return 0;
  });
  EXPECT_EQ(r, 0);
}

TEST_F(Registre, SubKeysAreListedWithoutRegardToCaseWhateverTheOrderOfTheirCreation) {
  // Created out of order on purpose. "Alpha" exists only as the parent of "Profonde", which must
  // not be listed itself, and the names starting with "%" or "." must come back unchanged.
  for (const char16_t* nom : {u"Cle\\zeta", u"Cle\\Alpha\\Profonde", u"Cle\\beta", u"Cle\\%Pourcent", u"Cle\\.cachee"})
    RegCloseKey(Creer(HKEY_CURRENT_USER, nom));
  HKEY h = 0;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Cle", 0, KEY_READ, &h), LONG(ERROR_SUCCESS));
  std::vector<std::u16string> noms;
  for (DWORD i = 0;; ++i) {
    char16_t nom[64];
    // Reset at each turn: it goes in as the room in nom and comes out as the length without the
    // terminating zero.
    DWORD taille = 64;
    const LONG r = RegEnumKeyExW(h, i, nom, &taille, nullptr, nullptr, nullptr, nullptr);
    if (r == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(r, LONG(ERROR_SUCCESS));
    ASSERT_EQ(nom[taille], u'\0');
    noms.emplace_back(nom, taille);
  }
  // Only the sub-keys of the key itself, with the names they were created with.
  EXPECT_EQ(noms, (std::vector<std::u16string>{u"%Pourcent", u".cachee", u"Alpha", u"beta", u"zeta"}));

  // The room given counts the terminating zero.
  char16_t court[5];
  DWORD taille = 5;
  // Index 2 is "Alpha": five letters and the zero need six units, so 5 fails, while 6 succeeds and
  // brings taille back to 5.
  EXPECT_EQ(RegEnumKeyExW(h, 2, court, &taille, nullptr, nullptr, nullptr, nullptr), LONG(ERROR_MORE_DATA));
  taille = 6;
  char16_t juste[6];
  EXPECT_EQ(RegEnumKeyExW(h, 2, juste, &taille, nullptr, nullptr, nullptr, nullptr), LONG(ERROR_SUCCESS));
  EXPECT_EQ(std::u16string(juste, taille), u"Alpha");
  RegCloseKey(h);

  // A key opened without the right to list its sub-keys lists nothing.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Cle", 0, KEY_QUERY_VALUE, &h), LONG(ERROR_SUCCESS));
  taille = 6;
  EXPECT_EQ(RegEnumKeyExW(h, 0, juste, &taille, nullptr, nullptr, nullptr, nullptr), LONG(ERROR_ACCESS_DENIED));
  RegCloseKey(h);
}

TEST_F(Registre, ValuesOfTheUsersHiveAreTheUsersOnlyAndThoseOfTheMachineReadableByAll) {
  struct Cas {
    HKEY Hive;
    mode_t Droits;
  };
  for (const Cas& c : {Cas{HKEY_CURRENT_USER, 0600}, Cas{HKEY_LOCAL_MACHINE, 0644}}) {
    HKEY h = Creer(c.Hive, u"Software\\Kelvane\\Droits");
    ASSERT_EQ(Ecrire(h, u"V", "x"), LONG(ERROR_SUCCESS));
    RegCloseKey(h);
    // Opened again below an open key, the key keeps its hive's rule.
    HKEY parent = Creer(c.Hive, u"Software");
    // The key is reached through another key's handle and not from the hive, so that handle has to
    // carry the hive's rule for file modes.
    h = Creer(parent, u"Kelvane\\Droits");
    ASSERT_EQ(Ecrire(h, u"W", "y"), LONG(ERROR_SUCCESS));
    // The write and the deletion both change the value file, so the mode checked below is the one
    // left after the updates and not just the one given at creation.
    ASSERT_EQ(RegDeleteValueW(h, u"V"), LONG(ERROR_SUCCESS));
    RegCloseKey(h);
    RegCloseKey(parent);
    const fs::path hive = c.Hive == HKEY_LOCAL_MACHINE ? FDossier / "machine" : *fs::directory_iterator(FDossier / "utilisateurs");
    struct stat st{};
    ASSERT_EQ(stat((hive / "Software" / "Kelvane" / "Droits" / ".valeurs").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.Droits);
  }
}

}  // namespace
