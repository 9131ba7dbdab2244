/*
 * Checks the text forms that carry the administration tools' parameters, and the predicates
 * applied to command-line values. For the two parameter records, texts are parsed, records are
 * written out and compared with an exact text, and malformed texts must raise an exception with an
 * exact message. The helper below turns that exception into a string, so one comparison covers
 * both the refusal and its wording. The last test calls the path, service name, port and address
 * predicates directly. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "application/outils/ParamConfigAdminWindows.h"
#include "application/outils/ParamInstallationHebergee.h"
#include "application/outils/ValidationLigneDeCommande.h"
#include "foundation/support/String.h"

namespace {
// Runs the action and returns the message of the Exception it throws. When nothing is thrown the
// result is "(rien)", which equals none of the expected messages, so a malformed text that gets
// accepted fails the comparison. An exception of another type is not caught here.
String Message(const std::function<void()>& AAction) {
  try {
    AAction();
  } catch (const Exception& e) {
    return e.Message();
  }
  return u"(rien)";
}
}  // namespace

TEST(ParamInstallationHebergee, TheFiveFieldsAreReadAndEveryOtherFormIsRefused) {
  const TypeParamInstallationHebergee p = ChaineEnParamInstallationHebergee(u"CIHB1;GAIH_Desinstallation;x;localhost;8081;");
  EXPECT_EQ(p.ConfigInstallationServiceNT.Action, GAIH_Desinstallation);
  EXPECT_EQ(p.ConfigInstallationServiceNT.GUID, u"x");
  EXPECT_EQ(p.ConfigAdministrationDistance.AdresseEcoute, u"localhost");
  EXPECT_EQ(p.ConfigAdministrationDistance.PortEcoute, u"8081");
  EXPECT_EQ(ParamInstallationHebergeeEnChaine(p), u"CIHB1;GAIH_Desinstallation;x;localhost;8081;");
  // A bracketed IPv6 address is accepted, and so is an empty port, although a port that is present
  // must be a number in range.
  EXPECT_EQ(ChaineEnParamInstallationHebergee(u"CIHB1;GAIH_Installation;{A};[::1];;").ConfigInstallationServiceNT.Action,
            GAIH_Installation);
  // An action matching no value is no action.
  EXPECT_EQ(ChaineEnParamInstallationHebergee(u"CIHB1;GAIH_Autre;x;localhost;8081;").ConfigInstallationServiceNT.Action,
            GAIH_Aucune);
  // Action names are matched with their case, and a mismatch falls back to no action instead of
  // refusing the whole text.
  EXPECT_EQ(ChaineEnParamInstallationHebergee(u"CIHB1;gaih_installation;x;localhost;8081;").ConfigInstallationServiceNT.Action,
            GAIH_Aucune);

  // Ports 0 and 65536 lie just outside the accepted range. The version tag is compared with its
  // case, so "cihb1" is refused like "CIHB2".
  for (const char16_t* refuse : {u"CIHB1;GAIH_Desinstallation;x;localhost;8081",   // no final ";"
                                 u"CIHB1;GAIH_Desinstallation;x;localhost;8081\\",  // lone escape
                                 u"CIHB1;GAIH_Desinstallation;x;localhost;",        // four fields
                                 u"CIHB1;GAIH_Desinstallation;x;localhost;8081;;",  // six
                                 u"CIHB2;GAIH_Desinstallation;x;localhost;8081;", u"cihb1;GAIH_Installation;x;h;1;",
                                 u"", u"CIHB1;GAIH_Installation;x;localhost;0;",
                                 u"CIHB1;GAIH_Installation;x;localhost;65536;", u"CIHB1;GAIH_Installation;x;localhost;80a;",
                                 u"CIHB1;GAIH_Installation;x;local host;8081;", u"CIHB1;GAIH_Installation;x;-x;8081;",
                                 u"CIHB1;GAIH_Installation;x;a/b;8081;", u"CIHB1;GAIH_Installation;x\n;localhost;8081;"})
    EXPECT_EQ(Message([&] { ChaineEnParamInstallationHebergee(refuse); }), u"Paramètre incorrect") << Utf8Encode(refuse);
}

TEST(ParamConfigAdminWindows, TextFormRoundTripsAndRefusesMalformedTexts) {
  const TypeParamConfigAdminWindows vide;
  EXPECT_EQ(ParamConfigAdminWindowsEnChaine(vide), u"CAW1;0;00;;;;;0;;;GASW_Aucune;;;;;;;;;;");
  EXPECT_EQ(ChaineEnParamConfigAdminWindows(u"CAW1;0;00;;;;;0;;;GASW_Aucune;;;;;;;;;;"), vide);

  TypeParamConfigAdminWindows droits;
  droits.Titre = u"Attribution des droits";
  droits.DossierConfig = u"C:\\Donnees\\Controleur";
  // The backslash is the escape character of the text form, so each one in the folder is written
  // twice.
  EXPECT_EQ(ParamConfigAdminWindowsEnChaine(droits),
            u"CAW1;0;00;Attribution des droits;C:\\\\Donnees\\\\Controleur;;;0;;;GASW_Aucune;;;;;;;;;;");

  TypeParamConfigAdminWindows complet;
  complet.ModeSilencieux = true;
  complet.Affichages = KTousLesAffichages;
  complet.InfoProxyHttp = {3, u"proxy:8080", u"*.local"};
  complet.ServiceWindows = {GASW_CreationDemarrage, u"Ctrl", u"CTRLSV120Service", u"Ctrl SV 120", u"Contrôleur",
                            u"/opt/sv/ControleurSV", u"-Port 1", u"SOLVARA", u"Ctrl", {u"A;B", u"C\\D"}};
  const String texte = ParamConfigAdminWindowsEnChaine(complet);
  EXPECT_NE(texte.find(u"CAW1;-1;07;"), String::npos);
  // The list is escaped twice, once as a list and once as a field. A;B and C\D first give
  // A\;B;C\\D; and escaping that again gives A\\\;B\;C\\\\D\; before the field's own final
  // semicolon, 17 characters in all.
  EXPECT_EQ(texte.substr(texte.size() - 17), u"A\\\\\\;B\\;C\\\\\\\\D\\;;");
  EXPECT_EQ(ChaineEnParamConfigAdminWindows(texte), complet);
  // Reading is wider than writing: "True" is accepted where the writer puts -1, and an unknown
  // action name becomes GASW_Aucune.
  EXPECT_EQ(ChaineEnParamConfigAdminWindows(u"CAW1;True;07;;;;;0;;;GASW_Rien;;;;;;;;;;").ServiceWindows.Action, GASW_Aucune);

  // Each text departs from the valid empty form in one place. The second has one semicolon too
  // many and the fourth one too few, while text after the last semicolon is reported as truncated.
  const std::pair<const char16_t*, const char16_t*> cas[] = {
      {u"CAW1;0;08;;;;;0;;;GASW_Aucune;;;;;;;;;;", u"Paramètre incorrect"},
      {u"CAW1;0;00;;;;;0;;;GASW_Aucune;;;;;;;;;;;", u"Paramètre incorrect"},
      {u"CAW2;0;00;;;;;0;;;GASW_Aucune;;;;;;;;;;", u"Paramètre incorrect"},
      {u"CAW1;0;00;;;;;0;;;GASW_Aucune;;;;;;;;;", u"Paramètre incorrect"},
      {u"CAW1;0;00;;;;;-1;;;GASW_Aucune;;;;;;;;;;", u"Paramètre incorrect"},
      {u"CAW1;0;00;;;;;0;;;GASW_Aucune;;;;;;;;;;x", u"Chaîne de caractères tronquée"},
      {u"CAW1;oui;00;;;;;0;;;GASW_Aucune;;;;;;;;;;", u"'oui' n'est pas une valeur booléenne"},
      {u"CAW1;0;zz;;;;;0;;;GASW_Aucune;;;;;;;;;;", u"'zz' n'est pas une valeur entière correcte"},
      {u"CAW1;0;00;;;;;x;;;GASW_Aucune;;;;;;;;;;", u"'x' n'est pas une valeur entière correcte"}};
  for (const auto& c : cas)
    EXPECT_EQ(Message([&] { ChaineEnParamConfigAdminWindows(c.first); }), c.second) << Utf8Encode(c.first);
}

TEST(ValidationLigneDeCommande, PathsAndNamesAreCheckedBeforeUse) {
  for (const char16_t* bon : {u"/", u"/var/lib/solvara", u"/var/lib/solvara/", u"/tmp/é t"})
    EXPECT_TRUE(CheminAbsoluValide(bon)) << Utf8Encode(bon);
  for (const char16_t* mauvais : {u"", u"var/lib", u"/var/../etc", u"/var/./lib", u"/var//lib", u"/a\nb", u"/a\"b",
                                  u"/..", u"C:\\Donnees"})
    EXPECT_FALSE(CheminAbsoluValide(mauvais)) << Utf8Encode(mauvais);
  // The path is well formed, so its 5001 characters are the reason for the refusal.
  EXPECT_FALSE(CheminAbsoluValide(u"/" + String(5000, u'a')));
  EXPECT_TRUE(NomServiceValide(u"CTRLSV120Service"));
  for (const char16_t* mauvais : {u"", u".x", u"a/b", u"a b", u"a;b", u"é"}) EXPECT_FALSE(NomServiceValide(mauvais));
  EXPECT_TRUE(PortValide(u"65535"));
  // One above the highest port, and the leading zero does not hide it.
  EXPECT_FALSE(PortValide(u"065536"));
  EXPECT_TRUE(AdresseEcouteValide(u"192.168.1.2"));
  EXPECT_TRUE(AdresseEcouteValide(u"[fe80::1]"));
  EXPECT_FALSE(AdresseEcouteValide(u"[]"));
  EXPECT_FALSE(AdresseEcouteValide(u"h\u00f4te"));
}
