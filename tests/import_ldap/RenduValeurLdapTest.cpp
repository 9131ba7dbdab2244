// The text of a directory value by the syntax of its attribute.
#include <gtest/gtest.h>

#include "foundation/support/DateTime.h"
#include "foundation/support/String.h"
#include "import/ldap/RenduValeurLdap.h"
#include "import/ldap/SourceImportLDAP.h"

namespace {

// Common prefix of the standard LDAP syntax identifiers; the table adds the last number, for
// instance 7 for Boolean, 27 for Integer, 24 for Generalized Time.
constexpr const char* KSyntaxe = "1.3.6.1.4.1.1466.115.121.1.";

TEST(RenduValeurLdap, ChaqueSyntaxeASonTexte) {
  // The expected date goes through the same short date format as the system settings give, so the
  // test holds whatever they are. The time of day is dropped.
  const String date = FormatDateTime(u"ddddd", EncodeDate(2026, 12, 13));
  struct Cas {
    std::string Valeur;
    std::string Syntaxe;
    String Attendu;
  };
  // A value that does not fit its syntax comes back as it was: 2026 is too short for a time, and
  // 20261340 would be month 13, day 40. -9000000000 does not fit in 32 bits. The octet string is
  // built with its length because it begins with a zero byte, where a plain literal would end.
  const std::vector<Cas> cas = {
      {"TRUE", std::string(KSyntaxe) + "7", u"VRAI"},
      {"FALSE", std::string(KSyntaxe) + "7", u"FAUX"},
      {"42", std::string(KSyntaxe) + "27", u"42"},
      {"-9000000000", std::string(KSyntaxe) + "27", u"-9000000000"},
      {"pas un nombre", std::string(KSyntaxe) + "27", u"pas un nombre"},
      {std::string("\x00\x01\xff", 3), std::string(KSyntaxe) + "40", u"Chaine d'octets."},
      {"binaire", std::string(KSyntaxe) + "5", u"Chaine d'octets."},
      {"20261213101500Z", std::string(KSyntaxe) + "24", date},
      {"20261213101500.5+0100", std::string(KSyntaxe) + "24", date},
      {"261213101500Z", std::string(KSyntaxe) + "53", date},
      {"2026", std::string(KSyntaxe) + "24", u"2026"},
      {"20261340000000Z", std::string(KSyntaxe) + "24", u"20261340000000Z"},
      {"Éloïse", std::string(KSyntaxe) + "15", u"Éloïse"},
      {"cn=a,dc=b", std::string(KSyntaxe) + "12", u"cn=a,dc=b"},
      {"sans syntaxe", "", u"sans syntaxe"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Valeur + " / " + c.Syntaxe);
    EXPECT_EQ(RendreValeurLdap(c.Valeur, c.Syntaxe), c.Attendu);
  }
}

TEST(RenduValeurLdap, LeCheminDuServeurDonneUneUrlLdap) {
  struct Cas {
    String Chemin;
    bool Accepte;
    std::string Url;
  };
  // The scheme goes to lower case and the final slash is dropped. Port 636 turns ldap into ldaps,
  // while a given ldaps is kept with any port, such as 10636. A missing host, another scheme, a
  // blank in the host or a path after it is refused.
  for (const Cas& c : {Cas{u"LDAP://annuaire.essai:389/", true, "ldap://annuaire.essai:389"},
                       Cas{u"ldap://annuaire.essai/", true, "ldap://annuaire.essai"},
                       Cas{u"LDAP://annuaire.essai:636/", true, "ldaps://annuaire.essai:636"},
                       Cas{u"LDAPS://[::1]:10636/", true, "ldaps://[::1]:10636"},
                       Cas{u"LDAP://annuaire.essai", true, "ldap://annuaire.essai"},
                       Cas{u"LDAP:///", false, ""},
                       Cas{u"http://annuaire.essai/", false, ""},
                       Cas{u"LDAP://a b/", false, ""},
                       Cas{u"LDAP://hote/dc=essai", false, ""}}) {
    SCOPED_TRACE(Utf8Encode(c.Chemin));
    std::string url;
    EXPECT_EQ(UrlLdapDepuisChemin(c.Chemin, url), c.Accepte);
    // After a refusal the content of url is not part of the contract checked here.
    if (c.Accepte) {
      EXPECT_EQ(url, c.Url);
    }
  }
}

}  // namespace
