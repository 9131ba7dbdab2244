// The SMTP settings of the user in a registry store of a temporary folder: defaults, the stored
// key with its older values converted, writing, and the imports from the mail programs' keys and
// Windows Mail account files put there as fixtures. No import ever gives a password.
#include "internet/courrier/StockageParametresInternet.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <functional>

#include "foundation/fichiers/CleRegistre.h"
#include "tests/foundation/DossierTemporaire.h"
#include "userbase/chiffrement/Brouillage.h"

namespace {

namespace fs = std::filesystem;
using TRemplir = std::function<void(TCleRegistre&)>;

// A REG_BINARY text as the messaging profiles keep them: UTF-16LE with its terminating zero.
TBytes TexteBinaire(std::u16string_view ATexte) {
  // The low byte of each character goes first, so u"é" (0x00E9) gives E9 00, and the two closing
  // zeros make it E9 00 00 00.
  TBytes r;
  for (char16_t c : ATexte) r.insert(r.end(), {static_cast<Byte>(c & 0xFF), static_cast<Byte>(c >> 8)});
  r.insert(r.end(), {0, 0});
  return r;
}

// A text file in UTF-16LE with its byte order mark, as Windows Mail may write its account files.
std::string Utf16AvecBom(const std::string& AUtf8) {
  // FF FE is the mark U+FEFF with its low byte first, the same order as the characters that
  // follow. The UTF-8 text is decoded first, so "é" becomes the single unit E9 00 and not two.
  std::string r = "\xFF\xFE";
  for (char16_t c : Utf8Decode(AUtf8)) r.append({static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)});
  return r;
}

// The login in clear, empty when never set.
String Login(const TypeParametresSmtp& AParametres) {
  // GetValeur is called only once SansTexte has ruled out an absent login, so tests can compare
  // the result with u"" when no login is expected.
  return TypeParametresSmtp::SansTexte(AParametres.Identifiant) ? String() : AParametres.Identifiant.GetValeur();
}

// Each test gets its own folder, with the registry store under "registre" and the mail files under
// "Mail". A test lays its fixtures with Cle and WindowsMail, then reads through Lire, which goes
// through the whole choice of sources: the program's own key first, then the account manager, the
// MAPI profiles and Windows Mail. The server name read back tells which source answered.
class StockageParametresInternet : public DossierTemporaire {
 protected:
  void SetUp() override {
    // The base class goes first because the next two lines build on FDossier.
    DossierTemporaire::SetUp();
    RegDefinirDossier((FDossier / "registre").string());
    // The Windows Mail fixtures write their root as %SOLVARA_ESSAI_COURRIER%, so the import has to
    // expand a variable to reach this folder.
    setenv("SOLVARA_ESSAI_COURRIER", FDossier.c_str(), 1);
  }
  void TearDown() override {
    // Undone before the base class ends the folder, so neither the variable nor the store still
    // points at it when the next test starts.
    unsetenv("SOLVARA_ESSAI_COURRIER");
    RegDefinirDossier(std::string());
    DossierTemporaire::TearDown();
  }
  // The folder of the user's hive in the store.
  fs::path Hive() const { return fs::directory_iterator(FDossier / "registre" / "utilisateurs")->path(); }
  // The key object lives only for this call, so the values are laid before any reading begins.
  // Calling it again on the same path adds to the key or replaces single values and leaves its
  // other values and subkeys in place.
  static void Cle(std::u16string_view AChemin, const TRemplir& ARemplir) {
    TCleRegistre cle;
    cle.OuvrirEcriture(HKEY_CURRENT_USER, AChemin);
    ARemplir(cle);
  }
  // A Windows Mail store whose root names the test folder through a variable; the files are put
  // in its local folders.
  void WindowsMail(std::u16string_view ARacine, const std::vector<std::pair<std::string, std::string>>& AFichiers) {
    // The root is stored as given, with its variable unexpanded. The files below go to Mail/Local
    // Folders whatever the root says, which is how a case can name a root where nothing is found.
    Cle(TStockageParametresInternet::CleWindowsMail, [&](TCleRegistre& c) { c.EcrireChaine(u"Store Root", ARacine); });
    fs::create_directories(FDossier / "Mail" / "Local Folders");
    for (const auto& [nom, contenu] : AFichiers) Poser(("Mail/Local Folders/" + nom).c_str(), contenu);
  }
  static std::string CompteWindowsMail(const std::string& AServeur, const std::string& AElements) {
    // AElements is pasted in as it stands, so it must be well-formed XML. AServeur is not escaped
    // either.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><MessageAccount><SMTP_Server type=\"SZ\">" + AServeur +
           "</SMTP_Server>" + AElements + "</MessageAccount>";
  }
  // The controller's own key with the two values it cannot do without.
  static void CleMinimale(TCleRegistre& ACle) {
    // The port and the authentication flag are the pair whose absence is tried in
    // AnUnreadableKeyFallsToTheImportSources. The server name lets a test see that this key
    // answered and not an import.
    ACle.EcrireChaine(u"NomServeur", u"smtp.kelvane.fr");
    ACle.EcrireEntier(u"PortIpServeur", 465);
    ACle.EcrireBooleen(u"AvecAuthentification", true);
  }
  static TypeParametresSmtp Lire() {
    // A new value at each call, so nothing from an earlier read can show through.
    TypeParametresSmtp p;
    TStockageParametresInternet::LireParametres(p);
    return p;
  }
  static void ExpectSansMotDePasse(const TypeParametresSmtp& AParametres) {
    // Means something only where the fixture does hold a password, which the import tests see to
    // in most of their cases. An import also leaves Confirmes false, so the user still has to go
    // through the form.
    EXPECT_TRUE(TypeParametresSmtp::SansTexte(AParametres.MotDePasse));
    EXPECT_FALSE(AParametres.Confirmes);
  }
};

TEST_F(StockageParametresInternet, NothingStoredAndNoMailProgramGivesTheDefaults) {
  // The store has not even been created at this point, so the read has to cope with missing keys
  // at each source.
  const TypeParametresSmtp p = Lire();
  EXPECT_FALSE(p.Confirmes);
  EXPECT_EQ(p.PortTcpServeur, 25);
  EXPECT_TRUE(p.TousEnCopieCachee);
  EXPECT_EQ(p.TimeOut, 10000u);
  EXPECT_TRUE(p.NomServeur.empty() && p.NomExpediteur.empty() && p.AdresseExpediteur.empty() &&
              p.AdresseReponse.empty() && p.AdresseDesCopies.empty());
  EXPECT_FALSE(p.ConserverUneCopie || p.AvecAuthentification || p.TLSImplicite || p.IgnorerStartTls);
  EXPECT_TRUE(TypeParametresSmtp::SansTexte(p.Identifiant));
  EXPECT_TRUE(TypeParametresSmtp::SansTexte(p.MotDePasse));
  // Reading created nothing.
  EXPECT_FALSE(fs::exists(FDossier / "registre"));
}

// A value the registry refuses (past its size limit) fails the whole write: the settings stay
// as they were, none of the new values taken.
TEST_F(StockageParametresInternet, AWriteThatFailsLeavesEverySettingAsItWas) {
  // These are valid and get written first, so the failed write has something to spoil.
  TypeParametresSmtp avant = ParametresSmtpParDefaut();
  avant.NomServeur = u"smtp.ancien.fr";
  avant.AdresseExpediteur = u"ancien@lycee.fr";
  avant.AdresseDesCopies = u"copies@lycee.fr";
  TStockageParametresInternet::EcrireParametres(avant);
  TypeParametresSmtp apres = avant;
  apres.NomServeur = u"smtp.nouveau.fr";
  apres.AdresseExpediteur = u"nouveau@lycee.fr";
  // 9u << 20 is 9,437,184 characters, about 18 MB in UTF-16, which is past the limit. The server
  // name and the sender are valid new values, so a write that stored its values one by one and
  // stopped at the bad one could leave them behind.
  apres.AdresseDesCopies = String(9u << 20, u'c');
  EXPECT_THROW(TStockageParametresInternet::EcrireParametres(apres), ERegistre);
  // Read again from the store, since what matters is what was kept there and not what the caller
  // still holds.
  const TypeParametresSmtp lus = Lire();
  EXPECT_EQ(lus.NomServeur, avant.NomServeur);
  EXPECT_EQ(lus.AdresseExpediteur, avant.AdresseExpediteur);
  EXPECT_EQ(lus.AdresseDesCopies, avant.AdresseDesCopies);
}

TEST_F(StockageParametresInternet, WrittenSettingsAreReadBackConfirmedWithTheirScrambledBytesInAPrivateFile) {
  // Each setting is given a value other than its default, such as 587 for 25, false for true in
  // TousEnCopieCachee and 0 for 10000 in TimeOut. A setting forgotten by the write or the read
  // would come back as its default and fail below.
  TypeParametresSmtp ecrits = ParametresSmtpParDefaut();
  ecrits.NomServeur = u"smtp.kelvane.fr";
  ecrits.PortTcpServeur = 587;
  ecrits.NomExpediteur = u"Planning Lycée";
  ecrits.AdresseExpediteur = u"planning@lycee.fr";
  ecrits.AdresseReponse = u"secretariat@lycee.fr";
  ecrits.ConserverUneCopie = true;
  ecrits.AdresseDesCopies = u"archives@lycee.fr";
  ecrits.TousEnCopieCachee = false;
  ecrits.AvecAuthentification = true;
  ecrits.Identifiant.SetValeur(u"Compte.Relais");
  ecrits.MotDePasse.SetValeur(u"Secret du relais");
  ecrits.TLSImplicite = true;
  ecrits.IgnorerStartTls = true;
  ecrits.TimeOut = 0;  // stored, not taken for absent
  TStockageParametresInternet::EcrireParametres(ecrits);

  const TypeParametresSmtp lus = Lire();
  // The test never sets Confirmes: a complete key in the current form is enough for the read to
  // report it.
  EXPECT_TRUE(lus.Confirmes);
  EXPECT_EQ(lus.NomServeur, ecrits.NomServeur);
  EXPECT_EQ(lus.PortTcpServeur, 587);
  EXPECT_EQ(lus.NomExpediteur, ecrits.NomExpediteur);
  EXPECT_EQ(lus.AdresseExpediteur, ecrits.AdresseExpediteur);
  EXPECT_EQ(lus.AdresseReponse, ecrits.AdresseReponse);
  EXPECT_TRUE(lus.ConserverUneCopie);
  EXPECT_EQ(lus.AdresseDesCopies, ecrits.AdresseDesCopies);
  EXPECT_FALSE(lus.TousEnCopieCachee);
  EXPECT_TRUE(lus.AvecAuthentification && lus.TLSImplicite && lus.IgnorerStartTls);
  EXPECT_EQ(lus.TimeOut, 0u);
  // The scrambled bytes as they were; both secrets compare exactly after a read.
  EXPECT_EQ(lus.Identifiant.FValeurChiffree, ecrits.Identifiant.FValeurChiffree);
  EXPECT_EQ(lus.MotDePasse.FValeurChiffree, ecrits.MotDePasse.FValeurChiffree);
  EXPECT_EQ(lus.Identifiant.FModeComparaison, 0u);
  EXPECT_EQ(lus.MotDePasse.FModeComparaison, 0u);
  // The counterpart is the conversion test, where settings just as full but not confirmed count as
  // incomplete.
  EXPECT_FALSE(lus.SontIncomplets());

  // The file holding the scrambled secrets is the user's only, and holds no secret in clear.
  const fs::path valeurs = Hive() / "Software" / "Kelvane" /
                           "Parametres SMTP" / ".valeurs";
  struct stat st{};
  ASSERT_EQ(stat(valeurs.c_str(), &st), 0);
  // st_mode also carries the file type, so the mask keeps just the permission bits. 0600 is read
  // and write for the owner and nothing for group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::ifstream f(valeurs, std::ios::binary);
  const std::string contenu(std::istreambuf_iterator<char>(f), {});
  for (const char* clair : {"Secret", "Relais"}) EXPECT_EQ(contenu.find(clair), std::string::npos) << clair;
}

TEST_F(StockageParametresInternet, OlderClearLoginAndScrambledPasswordAreConvertedAndKeptAtTheNextWrite) {
  Byte ancien[40];
  ChiffrerChaineAncienFormat(u"Ancien secret", 0x1234ABCDu, ancien, sizeof ancien);
  // The 40 bytes are kept aside because the same value is compared again after the next write.
  const TBytes ancienMdp(ancien, ancien + sizeof ancien);
  // A key in its older form: the login in clear under "Identifiant", the password in
  // "MotDePasseCrypte", and no "IdentifiantChiffre".
  Cle(TStockageParametresInternet::CleParametres, [&](TCleRegistre& c) {
    CleMinimale(c);
    c.EcrireChaine(u"NomExpediteur", u"Planning");
    c.EcrireChaine(u"AdresseExpediteur", u"planning@lycee.fr");
    c.EcrireChaine(u"Identifiant", u"Compte.Ancien");
    c.EcrireBinaire(u"MotDePasseCrypte", ancienMdp);
  });
  TypeParametresSmtp p = Lire();
  EXPECT_FALSE(p.Confirmes) << "the form must be shown even though everything is filled";
  EXPECT_EQ(p.NomServeur, u"smtp.kelvane.fr");
  EXPECT_EQ(p.PortTcpServeur, 465);
  EXPECT_EQ(p.Identifiant.GetValeur(), u"Compte.Ancien");
  EXPECT_EQ(p.Identifiant.FModeComparaison, 0u);
  EXPECT_TRUE(p.MotDePasse.EgalTexte(u"Ancien secret"));
  // Nothing is empty here; the missing confirmation alone makes the settings incomplete, so the
  // user is asked once after the conversion.
  EXPECT_TRUE(p.SontIncomplets());

  // The form confirms: the next write adds the new values, the older ones stay as they were.
  p.Confirmes = true;
  TStockageParametresInternet::EcrireParametres(p);
  TCleRegistre cle;
  // The key is opened directly because LireParametres returns only the converted result and could
  // not show whether the older values survived.
  ASSERT_TRUE(cle.OuvrirLecture(HKEY_CURRENT_USER, TStockageParametresInternet::CleParametres));
  EXPECT_EQ(cle.LireChaine(u"Identifiant"), u"Compte.Ancien");
  EXPECT_EQ(cle.LireBinaire(u"MotDePasseCrypte"), ancienMdp);
  // Old and new values now lie side by side in the key. The read has to give the same login and
  // password as before, this time confirmed.
  const TypeParametresSmtp relus = Lire();
  EXPECT_TRUE(relus.Confirmes);
  EXPECT_EQ(relus.Identifiant.GetValeur(), u"Compte.Ancien");
  EXPECT_TRUE(relus.MotDePasse.EgalTexte(u"Ancien secret"));
}

TEST_F(StockageParametresInternet, ALoginWithoutScrambledPasswordIsKeptButNotConfirmed) {
  // A login in the current form next to a password that is older, absent or damaged, so the two
  // secrets must be judged separately.
  const TypeLoginChiffre login = TypeLoginChiffre::DepuisTexte(u"compte.neuf");
  struct Cas {
    const char* Nom;
    TBytes AncienMotDePasse;  // empty: no "MotDePasseCrypte"
    bool AvecMotDePasse;
  };
  Byte ancien[40];
  ChiffrerChaineAncienFormat(u"Ancien secret", 7, ancien, sizeof ancien);
  // The three cases store the whole 40 bytes, nothing, and only the first 7 bytes. The last must
  // cost the password alone: the server and the login are still expected from the same key.
  for (const Cas& c : {Cas{"older password", TBytes(ancien, ancien + sizeof ancien), true},
                       Cas{"no password at all", {}, false},
                       // Not descrambled (odd count of characters): no password, the key still read.
                       Cas{"older password damaged", TBytes(ancien, ancien + 7), false}}) {
    // Without this, the "MotDePasseCrypte" written by the first case would still be there for the
    // case that must have none.
    fs::remove_all(FDossier / "registre");
    Cle(TStockageParametresInternet::CleParametres, [&](TCleRegistre& k) {
      CleMinimale(k);
      // The raw bytes are written, so the read value can be compared with them byte for byte.
      k.EcrireBinaire(u"IdentifiantChiffre", login.FValeurChiffree.Octets());
      if (!c.AncienMotDePasse.empty()) k.EcrireBinaire(u"MotDePasseCrypte", c.AncienMotDePasse);
    });
    const TypeParametresSmtp p = Lire();
    EXPECT_EQ(p.NomServeur, u"smtp.kelvane.fr") << c.Nom;
    EXPECT_FALSE(p.Confirmes) << c.Nom;
    EXPECT_EQ(p.Identifiant.FValeurChiffree, login.FValeurChiffree) << c.Nom;
    EXPECT_EQ(p.Identifiant.FModeComparaison, 0u) << c.Nom;
    if (c.AvecMotDePasse)
      EXPECT_TRUE(p.MotDePasse.EgalTexte(u"Ancien secret")) << c.Nom;
    else
      EXPECT_TRUE(TypeParametresSmtp::SansTexte(p.MotDePasse)) << c.Nom;
  }
}

TEST_F(StockageParametresInternet, AnUnreadableKeyFallsToTheImportSources) {
  struct Cas {
    const char* Nom;
    TRemplir Remplir;
  };
  // The first two keys lack a required value, and the other three hold a value of the wrong type.
  // In each case the whole key is set aside rather than read in part.
  const Cas cas[] = {
      {"no PortIpServeur", [](TCleRegistre& c) { c.EcrireBooleen(u"AvecAuthentification", false); }},
      {"no AvecAuthentification", [](TCleRegistre& c) { c.EcrireEntier(u"PortIpServeur", 25); }},
      {"port of another type",
       [](TCleRegistre& c) {
         // The text "25" is not converted to the number 25: the type of the value counts, not what
         // it says.
         c.EcrireChaine(u"PortIpServeur", u"25");
         c.EcrireBooleen(u"AvecAuthentification", false);
       }},
      {"server name of another type",
       [](TCleRegistre& c) {
         // Starts from a readable key and then replaces one value, so its type is the only thing
         // that can make the key fail.
         CleMinimale(c);
         c.EcrireEntier(u"NomServeur", 3);
       }},
      {"optional Boolean of another type",
       [](TCleRegistre& c) {
         // Leaving TLSImplicite out is accepted, as other tests do with this same minimal key, but
         // a value present with the wrong type is not ignored.
         CleMinimale(c);
         c.EcrireChaine(u"TLSImplicite", u"1");
       }},
  };
  // Laid once, before the loop, which also creates the user's hive: Hive() takes the first entry
  // of the store's user folder and needs one to exist.
  WindowsMail(u"%SOLVARA_ESSAI_COURRIER%/Mail", {{"compte.oeaccount", CompteWindowsMail("smtp.importe.fr", "")}});
  for (const Cas& c : cas) {
    // Only the program's own branch is removed, so the Windows Mail registration laid above serves
    // all the cases.
    fs::remove_all(Hive() / "Software" / "Kelvane");
    Cle(TStockageParametresInternet::CleParametres, c.Remplir);
    const TypeParametresSmtp p = Lire();
    // Two of the cases store "smtp.kelvane.fr" in the rejected key, so this also shows that
    // nothing of it is mixed into the import.
    EXPECT_EQ(p.NomServeur, u"smtp.importe.fr") << c.Nom;
    EXPECT_FALSE(p.Confirmes) << c.Nom;
  }
}

TEST_F(StockageParametresInternet, AWindowsMailAccountGivesItsHexadecimalPortAndTheLoginItsCodeNames) {
  struct Cas {
    const char* Nom;
    std::string Elements;
    Word Port;
    bool Authentification;
    const char16_t* Login;
  };
  // Both login names and both passwords are present together, so a case shows which name its code
  // selects and that neither password is taken.
  const std::string utilisateurs =
      "<POP3_User_Name>eleve.pop</POP3_User_Name><SMTP_User_Name>eleve.smtp</SMTP_User_Name>"
      "<SMTP_Password2>0123ABCD</SMTP_Password2><POP3_Password2>4567</POP3_Password2>";
  // The port is hexadecimal text: 0000024B is 2×256 + 4×16 + 11 = 587, 000001d1 is 256 + 13×16 + 1
  // = 465, and 00000019 is 25. 00010000 is 65536, one more than the highest port, so the default
  // 25 stays. For SMTP_Use_Sicily, 2 selects the POP3 name, 3 the SMTP name and 0 no
  // authentication. A code that asks for a name the file lacks still turns authentication on, with
  // an empty login.
  const Cas cas[] = {
      {"POP3 login", "<SMTP_Port>0000024B</SMTP_Port><SMTP_Use_Sicily>00000002</SMTP_Use_Sicily>" + utilisateurs, 587,
       true, u"eleve.pop"},
      {"SMTP login", "<SMTP_Port>000001d1</SMTP_Port><SMTP_Use_Sicily>00000003</SMTP_Use_Sicily>" + utilisateurs, 465,
       true, u"eleve.smtp"},
      {"no authentication", "<SMTP_Port>00000019</SMTP_Port><SMTP_Use_Sicily>00000000</SMTP_Use_Sicily>" + utilisateurs,
       25, false, u""},
      {"user name absent", "<SMTP_Use_Sicily>00000003</SMTP_Use_Sicily>", 25, true, u""},
      // Not a port, or not hexadecimal: the default stays.
      {"port out of range", "<SMTP_Port>00010000</SMTP_Port>", 25, false, u""},
      {"port not hexadecimal", "<SMTP_Port>25 ports</SMTP_Port><SMTP_Use_Sicily>zz</SMTP_Use_Sicily>", 25, false, u""},
  };
  for (const Cas& c : cas) {
    fs::remove_all(FDossier / "Mail");
    WindowsMail(u"%SOLVARA_ESSAI_COURRIER%/Mail",
                {{"compte.oeaccount",
                  CompteWindowsMail("smtp.academie.fr",
                                    "<SMTP_Display_Name>Élève</SMTP_Display_Name><SMTP_Email_Address>eleve@academie.fr"
                                    "</SMTP_Email_Address><SMTP_Reply_To_Email_Address>vie.scolaire@academie.fr"
                                    "</SMTP_Reply_To_Email_Address>" +
                                        c.Elements)}});
    const TypeParametresSmtp p = Lire();
    EXPECT_EQ(p.NomServeur, u"smtp.academie.fr") << c.Nom;
    EXPECT_EQ(p.NomExpediteur, u"Élève") << c.Nom;
    EXPECT_EQ(p.AdresseExpediteur, u"eleve@academie.fr") << c.Nom;
    EXPECT_EQ(p.AdresseReponse, u"vie.scolaire@academie.fr") << c.Nom;
    EXPECT_EQ(p.PortTcpServeur, c.Port) << c.Nom;
    EXPECT_EQ(p.AvecAuthentification, c.Authentification) << c.Nom;
    EXPECT_EQ(Login(p), c.Login) << c.Nom;
    EXPECT_EQ(p.Identifiant.FModeComparaison, 0u) << c.Nom;
    // The account file has nothing for this setting, so the default has to survive the import.
    EXPECT_TRUE(p.TousEnCopieCachee) << c.Nom;
    ExpectSansMotDePasse(p);
  }
}

TEST_F(StockageParametresInternet, WindowsMailReadsTheFirstAccountFileOfTheLocalFoldersOnly) {
  struct Cas {
    const char* Nom;
    std::u16string Racine;
    std::vector<std::pair<std::string, std::string>> Fichiers;
    const char16_t* Serveur;  // null: no import
  };
  // The first file is the first by name, not by creation: b is laid before a, yet "premier" is
  // expected. The extension is matched without regard to case and must end the name;
  // "0.oeaccount.bak" would otherwise come before "A.OEACCOUNT".
  const Cas cas[] = {
      {"several files", u"%SOLVARA_ESSAI_COURRIER%/Mail",
       {{"b.oeaccount", CompteWindowsMail("second", "")}, {"a.oeaccount", CompteWindowsMail("premier", "")},
        {"c.txt", CompteWindowsMail("autre", "")}},
       u"premier"},
      {"root ending with a separator", u"%SOLVARA_ESSAI_COURRIER%/Mail/", {{"a.oeaccount", CompteWindowsMail("s", "")}},
       u"s"},
      // As the mail program writes it: backslashes, with or without the last one.
      {"root with backslashes", u"%SOLVARA_ESSAI_COURRIER%\\Mail\\", {{"a.oeaccount", CompteWindowsMail("s", "")}},
       u"s"},
      {"root with backslashes, none at its end", u"%SOLVARA_ESSAI_COURRIER%\\Mail",
       {{"a.oeaccount", CompteWindowsMail("s", "")}}, u"s"},
      {"file in UTF-16", u"%SOLVARA_ESSAI_COURRIER%/Mail",
       {{"a.oeaccount", Utf16AvecBom("<?xml version=\"1.0\" encoding=\"UTF-16\"?><MessageAccount><SMTP_Server>"
                                     "smtp.académie.fr</SMTP_Server></MessageAccount>")}},
       u"smtp.académie.fr"},
      {"extension in capitals", u"%SOLVARA_ESSAI_COURRIER%/Mail",
       {{"b.oeaccount", CompteWindowsMail("second", "")}, {"A.OEACCOUNT", CompteWindowsMail("majuscules", "")},
        {"0.oeaccount.bak", CompteWindowsMail("sauvegarde", "")}},
       u"majuscules"},
      {"no account file", u"%SOLVARA_ESSAI_COURRIER%/Mail", {{"a.txt", CompteWindowsMail("s", "")}}, nullptr},
      {"file that is not XML", u"%SOLVARA_ESSAI_COURRIER%/Mail", {{"a.oeaccount", "<MessageAccount>"}}, nullptr},
      // Loaded: it answers whatever it holds.
      {"other XML", u"%SOLVARA_ESSAI_COURRIER%/Mail", {{"a.oeaccount", "<Autre/>"}}, u""},
      {"root elsewhere", u"%SOLVARA_ESSAI_COURRIER%/Ailleurs", {{"a.oeaccount", CompteWindowsMail("s", "")}}, nullptr},
  };
  for (const Cas& c : cas) {
    // A leftover a.oeaccount from an earlier case would be found by the case that must have no
    // account file.
    fs::remove_all(FDossier / "Mail");
    WindowsMail(c.Racine, c.Fichiers);
    // The import is called directly because its return value is under test. The name "avant" tells
    // two outcomes apart: a failed import leaves it untouched, while XML without a server element
    // counts as an import and replaces it with an empty name.
    TypeParametresSmtp p;
    p.NomServeur = u"avant";
    EXPECT_EQ(TStockageParametresInternet::ImporterWindowsMail(p), c.Serveur != nullptr) << c.Nom;
    EXPECT_EQ(p.NomServeur, c.Serveur ? String(c.Serveur) : String(u"avant")) << c.Nom;
  }
}

TEST_F(StockageParametresInternet, AMapiAccountIsFoundDeepDownTheFirstInTheRegistrysOrder) {
  const String profils = TStockageParametresInternet::CleProfilsMapi;
  // Created in the reverse of the registry's order, so that creation order cannot pass for it.
  struct Compte {
    std::u16string Chemin;
    const char16_t* Serveur;
  };
  // The expected order ignores case: alpha comes before Zeta, though a plain comparison of
  // character codes would put "Z" (5A) before "a" (61). Within alpha, 0A comes before 0b, so the
  // account created last is the one to find.
  for (const Compte& c : {Compte{u"\\Zeta\\9375CFF0\\0a", u"smtp.zeta.fr"}, Compte{u"\\alpha\\9375CFF0\\0b", u"smtp.alpha.fr"},
                          Compte{u"\\alpha\\9375CFF0\\0A", u"smtp.alpha-premier.fr"}}) {
    // The account lies several levels below the profiles key and the keys in between hold no
    // values, so the search has to go down through them.
    Cle(profils + c.Chemin, [&](TCleRegistre& k) {
      k.EcrireBinaire(u"SMTP Server", TexteBinaire(c.Serveur));
      k.EcrireBinaire(u"Display Name", TexteBinaire(u"Professeur"));
      k.EcrireBinaire(u"Email", TexteBinaire(u"prof@academie.fr"));
      k.EcrireEntier(u"SMTP Port", 587);
      k.EcrireBooleen(u"SMTP Use Auth", true);
      k.EcrireBinaire(u"POP3 User", TexteBinaire(u"prof.pop"));
      // Stored so that the password check at the end of the test has something to catch.
      k.EcrireBinaire(u"SMTP Password", TexteBinaire(u"motdepasse"));
    });
  }
  // A key with a server but no address is no account.
  Cle(profils + u"\\alpha\\0000", [](TCleRegistre& k) { k.EcrireBinaire(u"SMTP Server", TexteBinaire(u"pas.un.compte")); });
  // The incomplete key \alpha\0000 sorts before \alpha\9375CFF0, so the search meets it first and
  // has to go on past it; otherwise the server would be "pas.un.compte".
  const TypeParametresSmtp p = Lire();
  EXPECT_EQ(p.NomServeur, u"smtp.alpha-premier.fr");
  EXPECT_EQ(p.NomExpediteur, u"Professeur");
  EXPECT_EQ(p.AdresseExpediteur, u"prof@academie.fr");
  EXPECT_EQ(p.PortTcpServeur, 587);
  EXPECT_TRUE(p.AvecAuthentification);
  // No authentication method is stored, and the login then comes from the POP3 user.
  EXPECT_EQ(p.Identifiant.GetValeur(), u"prof.pop");
  ExpectSansMotDePasse(p);
}

TEST_F(StockageParametresInternet, TheMapiAuthenticationMethodNamesTheLogin) {
  struct Cas {
    const char* Nom;
    TRemplir Remplir;
    bool Authentification;
    const char16_t* Login;
  };
  // Both user names are always stored, so the method alone decides: none gives the POP3 user, 1
  // the SMTP user, and 2 authentication without a login. With the flag off or absent, the names
  // present are ignored.
  const Cas cas[] = {
      {"no method", [](TCleRegistre& k) { k.EcrireBooleen(u"SMTP Use Auth", true); }, true, u"prof.pop"},
      {"method 1",
       [](TCleRegistre& k) {
         k.EcrireBooleen(u"SMTP Use Auth", true);
         k.EcrireEntier(u"SMTP Auth Method", 1);
       },
       true, u"prof.smtp"},
      {"method 2",
       [](TCleRegistre& k) {
         k.EcrireBooleen(u"SMTP Use Auth", true);
         k.EcrireEntier(u"SMTP Auth Method", 2);
       },
       true, u""},
      {"authentication off", [](TCleRegistre& k) { k.EcrireBooleen(u"SMTP Use Auth", false); }, false, u""},
      {"no authentication value", [](TCleRegistre&) {}, false, u""},
  };
  // In the older profiles key, read when the current one is absent.
  for (const Cas& c : cas) {
    // The whole store goes, so a flag or a method written by one case cannot remain for the next.
    fs::remove_all(FDossier / "registre");
    Cle(String(TStockageParametresInternet::CleProfilsMapiAncienne) + u"\\Profil\\Compte", [&](TCleRegistre& k) {
      k.EcrireBinaire(u"SMTP Server", TexteBinaire(u"smtp.academie.fr"));
      k.EcrireBinaire(u"Display Name", TexteBinaire(u"Professeur"));
      k.EcrireBinaire(u"Email", TexteBinaire(u"prof@academie.fr"));
      k.EcrireBinaire(u"POP3 User", TexteBinaire(u"prof.pop"));
      k.EcrireBinaire(u"SMTP User", TexteBinaire(u"prof.smtp"));
      c.Remplir(k);
    });
    const TypeParametresSmtp p = Lire();
    EXPECT_EQ(p.NomServeur, u"smtp.academie.fr") << c.Nom;
    // No port is stored in these accounts, so the default must remain.
    EXPECT_EQ(p.PortTcpServeur, 25) << c.Nom;
    EXPECT_EQ(p.AvecAuthentification, c.Authentification) << c.Nom;
    EXPECT_EQ(Login(p), c.Login) << c.Nom;
    ExpectSansMotDePasse(p);
  }
}

TEST_F(StockageParametresInternet, TheAccountManagersDefaultAccountComesBeforeTheOtherSources) {
  struct Cas {
    const char* Nom;
    Integer Sicily;  // -1: absent
    bool Authentification;
    const char16_t* Login;
  };
  // This MAPI account and the Windows Mail one below are both complete and could answer, so the
  // account manager has to win by its rank and not for want of rivals.
  Cle(String(TStockageParametresInternet::CleProfilsMapi) + u"\\P\\C", [](TCleRegistre& k) {
    k.EcrireBinaire(u"SMTP Server", TexteBinaire(u"smtp.mapi.fr"));
    k.EcrireBinaire(u"Display Name", TexteBinaire(u"M"));
    k.EcrireBinaire(u"Email", TexteBinaire(u"m@mapi.fr"));
  });
  WindowsMail(u"%SOLVARA_ESSAI_COURRIER%/Mail", {{"a.oeaccount", CompteWindowsMail("smtp.wm.fr", "")}});
  const String gestionnaire = TStockageParametresInternet::CleGestionnaireComptes;
  // Code 2 selects the POP3 name and 3 the SMTP name, as in the account files. Code 1 or no code
  // leaves authentication off, even though both names are stored.
  for (const Cas& c : {Cas{"POP3 login", 2, true, u"gestion.pop"}, Cas{"SMTP login", 3, true, u"gestion.smtp"},
                       Cas{"other code", 1, false, u""}, Cas{"no code", -1, false, u""}}) {
    // Removes the account manager's branch alone: the other two sources must stay, and the "no
    // code" case must not find the code 1 of the case before it.
    fs::remove_all(Hive() / "Software" / "Microsoft" /
                   "Internet Account Manager");
    // The value names a subkey of Accounts. Account 00000001 exists with another server, so taking
    // the first account instead of the default one would show.
    Cle(gestionnaire, [](TCleRegistre& k) { k.EcrireChaine(u"Default Mail Account", u"00000002"); });
    Cle(gestionnaire + u"\\Accounts\\00000001", [](TCleRegistre& k) { k.EcrireChaine(u"SMTP Server", u"pas.celui-ci"); });
    Cle(gestionnaire + u"\\Accounts\\00000002", [&](TCleRegistre& k) {
      k.EcrireChaine(u"SMTP Server", u"smtp.gestion.fr");
      k.EcrireEntier(u"SMTP Port", 2525);
      k.EcrireChaine(u"SMTP Display Name", u"Gestion");
      k.EcrireChaine(u"SMTP Email Address", u"gestion@lycee.fr");
      k.EcrireChaine(u"SMTP Reply To Email Address", u"reponses@lycee.fr");
      k.EcrireChaine(u"POP3 User Name", u"gestion.pop");
      k.EcrireChaine(u"SMTP User Name", u"gestion.smtp");
      k.EcrireBinaire(u"SMTP Password2", TexteBinaire(u"secret"));
      // With -1 nothing is written, which makes the value absent and not zero.
      if (c.Sicily >= 0) k.EcrireEntier(u"SMTP Use Sicily", c.Sicily);
    });
    const TypeParametresSmtp p = Lire();
    EXPECT_EQ(p.NomServeur, u"smtp.gestion.fr") << c.Nom;
    EXPECT_EQ(p.PortTcpServeur, 2525) << c.Nom;
    EXPECT_EQ(p.NomExpediteur, u"Gestion") << c.Nom;
    EXPECT_EQ(p.AdresseExpediteur, u"gestion@lycee.fr") << c.Nom;
    EXPECT_EQ(p.AdresseReponse, u"reponses@lycee.fr") << c.Nom;
    EXPECT_EQ(p.AvecAuthentification, c.Authentification) << c.Nom;
    EXPECT_EQ(Login(p), c.Login) << c.Nom;
    ExpectSansMotDePasse(p);
  }
  // Without a default account, the next source answers: MAPI before Windows Mail.
  Cle(gestionnaire, [](TCleRegistre& k) { k.EcrireChaine(u"Default Mail Account", u"00000009"); });
  // 00000009 has no subkey under Accounts, while 00000001 and 00000002 are still there. The import
  // must not fall back on either of them, but leave the answer to the next source.
  EXPECT_EQ(Lire().NomServeur, u"smtp.mapi.fr");
}

TEST_F(StockageParametresInternet, AKeyThatCannotBeWrittenRaisesWithItsMessage) {
  // A file where a key of the path should be.
  TCleRegistre sonde;
  // Creates the user's hive and its Software key, without which Hive() would have no folder to
  // find. The key is closed before the store is altered on disk.
  sonde.OuvrirEcriture(HKEY_CURRENT_USER, u"Software");
  sonde.Fermer();
  const fs::path hive = Hive();
  // The temporary stream closes at the end of this statement, so the file is in place before the
  // write is tried. A plain file stands where the path needs a folder, so the key below it cannot
  // be created.
  std::ofstream(hive / "Software" / "Kelvane", std::ios::binary) << "pas une clé";
  // A try block rather than EXPECT_THROW, because the message is examined too: it must name the
  // key that failed. An exception of another type is not caught here and fails the test.
  try {
    TStockageParametresInternet::EcrireParametres(ParametresSmtpParDefaut());
    ADD_FAILURE() << "written";
  } catch (const ERegistre& e) {
    EXPECT_NE(e.Message().find(u"Parametres SMTP"), String::npos) << Utf8Encode(e.Message());
  }
}

}  // namespace
