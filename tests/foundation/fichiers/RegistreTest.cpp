/*
 * Tests registry reads that combine the machine and user hives, with the registry kept in a
 * temporary folder. Values are written straight through the registry functions and read back
 * through the class under test, so that its reading is checked independently. The object keeps the
 * error state of its last read, and its root key must be set before any read.
 */
#include "foundation/fichiers/Registre.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "foundation/support/Exception.h"
#include "foundation/support/String.h"
#include "platform/registry/Registry.h"
#include "tests/commun/SansPrivileges.h"
#include "tests/foundation/DossierTemporaire.h"

namespace {

constexpr char16_t kRacine[] = u"Software\\Kelvane\\Essai";

class Registre : public DossierTemporaire {
 protected:
  void SetUp() override {
    DossierTemporaire::SetUp();
    // The case that reads under another account needs to enter this folder, so it is opened to
    // everyone for reading.
    chmod(FDossier.c_str(), 0755);
    RegDefinirDossier(FDossier.string());
    FRegistre.Racine = kRacine;
  }
  // The registry's folder setting is changed before the base class ends, in the reverse order of
  // SetUp.
  void TearDown() override {
    RegDefinirDossier(std::string());
    DossierTemporaire::TearDown();
  }

  // Stores the text as registry strings are laid out: two bytes per character, low byte first,
  // with the null included in the size. For é, U+00E9, the bytes are E9 then 00.
  static void Ecrire(HKEY AHive, const char16_t* ANom, const String& ATexte) {
    HKEY h = 0;
    ASSERT_EQ(RegCreateKeyExW(AHive, kRacine, KEY_ALL_ACCESS, &h, nullptr), LONG(ERROR_SUCCESS));
    std::string octets;
    for (char16_t c : ATexte + u'\0') {
      octets += static_cast<char>(c & 0xFF);
      octets += static_cast<char>(c >> 8);
    }
    ASSERT_EQ(RegSetValueExW(h, ANom, 0, REG_SZ, reinterpret_cast<const BYTE*>(octets.data()),
                             static_cast<DWORD>(octets.size())),
              LONG(ERROR_SUCCESS));
    RegCloseKey(h);
  }
  static void EcrireEntier(HKEY AHive, const char16_t* ANom, std::uint32_t AValeur) {
    HKEY h = 0;
    ASSERT_EQ(RegCreateKeyExW(AHive, kRacine, KEY_ALL_ACCESS, &h, nullptr), LONG(ERROR_SUCCESS));
    // A DWORD is stored low byte first: 7 becomes 07 00 00 00.
    const BYTE o[4] = {BYTE(AValeur), BYTE(AValeur >> 8), BYTE(AValeur >> 16), BYTE(AValeur >> 24)};
    ASSERT_EQ(RegSetValueExW(h, ANom, 0, REG_DWORD, o, 4), LONG(ERROR_SUCCESS));
    RegCloseKey(h);
  }

  // The output starts with an old value, so a read that failed to set it would show up as that
  // value instead of the default.
  String Chaine(Integer APriorite, const char16_t* ANom = u"V") {
    String v = u"ancienne";
    FRegistre.LireChaineSelonPriorite(ANom, u"défaut", v, APriorite);
    return v;
  }

  TRegistre FRegistre;
};

TEST_F(Registre, ThePriorityRuleChoosesWhichHiveOverrides) {
  Ecrire(HKEY_LOCAL_MACHINE, u"V", u"A");
  Ecrire(HKEY_CURRENT_USER, u"V", u"B");
  // Rule 0 lets the user's value win and rule 1 the machine's. With the other numbers tried, 2 and
  // -1, neither is used and the default comes back even though both values exist.
  EXPECT_EQ(Chaine(0), u"B");
  EXPECT_EQ(Chaine(1), u"A");
  EXPECT_EQ(Chaine(2), u"défaut");
  EXPECT_EQ(Chaine(-1), u"défaut");

  // One hive only: its value whatever the rule.
  Ecrire(HKEY_LOCAL_MACHINE, u"M", u"seule");
  EXPECT_EQ(Chaine(0, u"M"), u"seule");
  EXPECT_EQ(Chaine(1, u"M"), u"seule");

  EcrireEntier(HKEY_LOCAL_MACHINE, u"N", 7);
  EcrireEntier(HKEY_CURRENT_USER, u"N", 0xFFFFFFFFu);
  // The stored 32 bits are read as a signed integer, so 0xFFFFFFFF gives -1.
  EXPECT_EQ(FRegistre.LireEntierSelonPriorite(u"N", 3, 0), -1);
  EXPECT_EQ(FRegistre.LireEntierSelonPriorite(u"N", 3, 1), 7);
  EXPECT_EQ(FRegistre.LireEntierSelonPriorite(u"N", 3, 2), 3);
  EXPECT_EQ(FRegistre.LireEntierMachine(u"N", 3, TRegistre::Vue32), 7);
  EXPECT_FALSE(FRegistre.EnErreur());
}

TEST_F(Registre, AnAbsentValueGivesTheDefaultAndTheLastReadsMessage) {
  // Another value is written in both hives so that the key itself exists: the error is then about
  // the value, not about opening the key, which the end of this case covers.
  Ecrire(HKEY_LOCAL_MACHINE, u"Autre", u"x");
  Ecrire(HKEY_CURRENT_USER, u"Autre", u"x");
  EXPECT_EQ(Chaine(0, u"Absente"), u"défaut");
  EXPECT_TRUE(FRegistre.EnErreur());
  EXPECT_EQ(FRegistre.MessageErreur(),
            u"Impossible de lire la valeur chaîne de la clé \"Software\\Kelvane\\Essai\\Absente\". Erreur #2");
  EXPECT_EQ(FRegistre.LireEntierSelonPriorite(u"Absente", 5, 1), 5);
  // The message now comes from the integer read, whose wording differs from the string read's:
  // each read replaces the error left by the one before.
  EXPECT_EQ(FRegistre.MessageErreur(), u"Key \"Absente\" not found in path \"Software\\Kelvane\\Essai\"");

  // A successful read clears the error.
  String v;
  FRegistre.LireChaineMachine(u"Autre", u"d", v);
  EXPECT_EQ(v, u"x");
  EXPECT_FALSE(FRegistre.EnErreur());
  EXPECT_TRUE(FRegistre.MessageErreur().empty());

  FRegistre.Racine = u"Software\\Absente";
  FRegistre.LireChaineUtilisateur(u"Autre", u"d", v);
  // The variable held x from the previous read; a key that cannot be opened must still overwrite
  // it with the default.
  EXPECT_EQ(v, u"d");
  EXPECT_EQ(FRegistre.MessageErreur(), u"Échec à l'ouverture de la clé de registre \"Software\\Absente\". Erreur #2");
}

TEST_F(Registre, AStringIsReadInto255BytesAtMost) {
  Ecrire(HKEY_LOCAL_MACHINE, u"Court", String(126, u'c'));  // 254 bytes with the null
  Ecrire(HKEY_LOCAL_MACHINE, u"Long", String(127, u'l'));   // 256 bytes
  String v;
  FRegistre.LireChaineMachine(u"Court", u"d", v);
  EXPECT_EQ(v, String(126, u'c'));
  FRegistre.LireChaineMachine(u"Long", u"d", v);
  // A value that is too long gives the default, not a shortened text: 127 characters and the null
  // take 256 bytes, one more than the limit.
  EXPECT_EQ(v, u"d");
  EXPECT_EQ(FRegistre.MessageErreur(),
            u"Impossible de lire la valeur chaîne de la clé \"Software\\Kelvane\\Essai\\Long\". Erreur #234");
}

TEST_F(Registre, MachinePlusRecenteComparesTheTwoDates) {
  // With no date in either hive the answer is true.
  EXPECT_TRUE(FRegistre.MachinePlusRecente(u"Date"));
  Ecrire(HKEY_CURRENT_USER, u"Date", u"02/01/2020 00:00:00");
  Ecrire(HKEY_LOCAL_MACHINE, u"Date", u"1/1/2020 23:59:59");
  EXPECT_FALSE(FRegistre.MachinePlusRecente(u"Date"));
  // Equal dates count as more recent for the machine, and the missing leading zeros make no
  // difference. One second less than the first second of a day, as above, is enough to turn the
  // answer to false.
  Ecrire(HKEY_LOCAL_MACHINE, u"Date", u"2/1/2020 00:00:00");
  EXPECT_TRUE(FRegistre.MachinePlusRecente(u"Date"));
  // Each text fails for its own reason: a date that does not exist, a word, an hour out of range,
  // and a time followed by stray text. The user's date stays valid throughout, so the machine's
  // text is what raises.
  for (const char16_t* faux : {u"31/2/2020 00:00:00", u"demain", u"1/1/2020 25:00:00", u"1/1/2020 10:00 x"}) {
    Ecrire(HKEY_LOCAL_MACHINE, u"Date", faux);
    EXPECT_THROW(FRegistre.MachinePlusRecente(u"Date"), EConvertError) << Utf8Encode(faux);
  }
}

TEST_F(Registre, AnUnprivilegedAccountReadsTheMachinesValues) {
  Ecrire(HKEY_LOCAL_MACHINE, u"V", u"A");
  // Without root the test cannot stand for a different account reading a machine hive that root
  // owns, so it is skipped.
  if (geteuid() != 0) GTEST_SKIP() << "the machine hive belongs to the account running the tests";
  // The reader is built inside the callback, which captures nothing from the fixture. The
  // comparison becomes a number, 0 meaning the value was read.
  EXPECT_EQ(SansPrivileges([] {
              TRegistre r;
              r.Racine = kRacine;
              String v;
              r.LireChaineSelonPriorite(u"V", u"défaut", v, 0);
              return v == u"A" ? 0 : 1;
            }),
            0);
}

}  // namespace
