// The libldap layer against a real slapd of the test: binds, StartTLS with the certificate checked,
// subtree searches with a size limit, and the schema read from the subschema entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/commun/Ascii.h"
#include "platform/ldap/ConnexionLdap.h"
#include "tests/commun/Requis.h"
#include "tests/commun/SlapdEssai.h"

using essai::TSlapdEssai;

namespace {

// One slapd, held in static members, serves the whole suite, and each test opens its own
// connections to it. A bind or a TLS session therefore ends with the test that made it, and since
// the tests only search, they all see the same entries.
class ConnexionLdap : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Returning here leaves Serveur null, which SetUp checks before each test.
    if (!TSlapdEssai::Disponible()) return;
    // mkdtemp overwrites the X's in place, so the template has to be a writable string, and modele
    // holds the real folder name afterwards.
    std::string modele = (std::filesystem::temp_directory_path() / "slapdXXXXXX").string();
    ASSERT_NE(::mkdtemp(modele.data()), nullptr);
    Dossier = new std::filesystem::path(modele);
    std::string ldif;
    // People u0 to u14, of whom only u0 has mail addresses. The tests depend on these figures: 15
    // entries for the size limits, two addresses for u0, and "Nom3" as the sn of u3.
    for (int i = 0; i < 15; ++i)
      ldif += TSlapdEssai::Personne("u" + std::to_string(i), "Nom" + std::to_string(i), "Prenom",
                                    i == 0 ? "mail: un@essai.test\nmail: deux@essai.test\n" : "");
    Serveur = new TSlapdEssai(*Dossier / "annuaire", ldif);
  }
  static void TearDownTestSuite() {
    // The server goes before the folder that holds its data. Both pointers are null when slapd was
    // absent: delete accepts that, while remove_all needs the test on Dossier.
    delete Serveur;
    Serveur = nullptr;
    if (Dossier != nullptr) std::filesystem::remove_all(*Dossier);
    delete Dossier;
    Dossier = nullptr;
  }
  void SetUp() override {
    EXIGER(Serveur != nullptr, essai::kManqueSlapd);
    ASSERT_TRUE(Serveur->Pret());
  }
  // The default argument is evaluated at each call, so Serveur is dereferenced only once a test is
  // running, after SetUp has checked it.
  static TypeParametresLdap Parametres(const std::string& AAutorites = Serveur->Autorite()) {
    TypeParametresLdap p;
    p.Url = Serveur->Url();
    p.FichierAutorites = AAutorites;
    p.DelaiSecondes = 20;
    return p;
  }
  // Counting moves the cursor past the last entry, so a caller must rewind the result before
  // reading it again.
  static int Compter(TResultatLdap& AResultat) {
    int n = 0;
    while (AResultat.Suivante()) ++n;
    return n;
  }

  static inline std::filesystem::path* Dossier = nullptr;
  static inline TSlapdEssai* Serveur = nullptr;
};

TEST_F(ConnexionLdap, LaLimiteDeTailleBorneLaRechercheEtZeroNeBorneRien) {
  TConnexionLdap c(Parametres());
  c.Lier("", "");
  struct Cas {
    int Limite;
    int Attendu;
    bool Tronque;
  };
  // Fifteen entries match. A limit of 10 gives ten and reports the cut; a limit of 15 equals the
  // count, so nothing is lost and Tronque stays false; 0 and -1 both mean no limit.
  for (const Cas& cas : {Cas{10, 10, true}, Cas{0, 15, false}, Cas{-1, 15, false}, Cas{15, 15, false}}) {
    TResultatLdap r = c.Rechercher(TSlapdEssai::kSuffixe, "(objectClass=inetOrgPerson)", {}, cas.Limite);
    EXPECT_EQ(Compter(r), cas.Attendu) << cas.Limite;
    EXPECT_EQ(r.Tronque(), cas.Tronque) << cas.Limite;
    // Read again from the first entry.
    r.Rembobiner();
    EXPECT_EQ(Compter(r), cas.Attendu);
  }
}

TEST_F(ConnexionLdap, UneEntreeDonneToutesLesValeursDUnAttributEtRienPourUnAttributAbsent) {
  TConnexionLdap c(Parametres());
  // No Lier comes first: the search runs on an unbound connection, which LDAPv3 treats as
  // anonymous.
  TResultatLdap r = c.Rechercher(TSlapdEssai::kPersonnes, "(uid=u0)", {}, 0);
  ASSERT_TRUE(r.Suivante());
  EXPECT_EQ(r.Dn(), std::string("uid=u0,") + TSlapdEssai::kPersonnes);
  // The LDIF writes "mail", so asking for "MAIL" shows that attribute names compare without case.
  EXPECT_EQ(r.Valeurs("MAIL"), (std::vector<std::string>{"un@essai.test", "deux@essai.test"}));
  EXPECT_TRUE(r.Valeurs("telephoneNumber").empty());
  EXPECT_FALSE(r.Suivante());
  // Once Suivante has returned false there is no current entry, and even an attribute that u0 has
  // gives an empty list.
  EXPECT_TRUE(r.Valeurs("mail").empty());
}

TEST_F(ConnexionLdap, UnMauvaisMotDePasseEstRefuseEtLeBonLieApresStartTls) {
  TConnexionLdap mauvais(Parametres());
  mauvais.DemarrerTls();
  // A plain EXPECT_THROW would check only the type; the code must also tell a refused password
  // from a failed connection.
  try {
    mauvais.Lier(TSlapdEssai::kAdministrateur, "pas le bon");
    ADD_FAILURE() << "wrong password accepted";
  } catch (const ELdap& e) {
    EXPECT_EQ(e.Code(), KLdapIdentifiantsInvalides) << e.what();
  }
  TConnexionLdap bon(Parametres());
  EXPECT_FALSE(bon.Chiffree());
  // The connection starts in clear, so TLS has to be started before Lier for the password to
  // travel encrypted.
  bon.DemarrerTls();
  EXPECT_TRUE(bon.Chiffree());
  EXPECT_NO_THROW(bon.Lier(TSlapdEssai::kAdministrateur, TSlapdEssai::kMotDePasse));
  TResultatLdap r = bon.Rechercher(TSlapdEssai::kSuffixe, "(uid=u3)", {"sn"}, 0);
  ASSERT_TRUE(r.Suivante());
  EXPECT_EQ(r.Valeurs("sn"), std::vector<std::string>{"Nom3"});
  EXPECT_TRUE(r.Valeurs("uid").empty());  // not asked
}

TEST_F(ConnexionLdap, StartTlsRefuseUnCertificatQuUneAutreAutoriteASigne) {
  // The connection trusts only this other authority, which did not sign the server's certificate,
  // so the handshake has to fail.
  essai::TCertificatsEssai autre("Autre autorite");
  TConnexionLdap c(Parametres(autre.Autorite()));
  EXPECT_THROW(c.DemarrerTls(), ELdap);
  EXPECT_FALSE(c.Chiffree());
}

TEST_F(ConnexionLdap, UnServeurQuiNeRepondPasLeveUneErreur) {
  TypeParametresLdap p = Parametres();
  // Nothing normally listens on port 1 of the loopback, so the refusal comes at once instead of
  // after the delay.
  p.Url = "ldap://127.0.0.1:1";
  p.DelaiSecondes = 5;
  TConnexionLdap c(p);
  EXPECT_THROW(c.Lier("", ""), ELdap);
  // A malformed URL already fails in the constructor, whereas the unreachable server above is
  // noticed only at Lier.
  EXPECT_THROW(TConnexionLdap(TypeParametresLdap{"pas une url", "", 5}), ELdap);
}

TEST_F(ConnexionLdap, LeSchemaDonneLesAttributsDUneClasseAvecCeuxDeSesSuperieures) {
  TConnexionLdap c(Parametres());
  const TSchemaLdap schema = c.LireSchema();
  std::vector<std::string> obligatoires, facultatifs;
  ASSERT_TRUE(schema.AttributsDeClasse("ESSAIAGENT", obligatoires, facultatifs));
  // Gives a count and not a yes or no, so that the comparisons with 1 also catch an attribute
  // listed twice because two classes of the chain name it.
  const auto contient = [](const std::vector<std::string>& AListe, const char* ANom) {
    return std::count_if(AListe.begin(), AListe.end(), [&](const std::string& n) { return MinusculesAscii(n) == MinusculesAscii(ANom); });
  };
  // Its own, then person's (through inetOrgPerson and organizationalPerson), then top's; each once.
  ASSERT_FALSE(obligatoires.empty());
  EXPECT_EQ(obligatoires.front(), "essaiCAS");
  for (const char* nom : {"sn", "cn", "objectClass"}) EXPECT_EQ(contient(obligatoires, nom), 1) << nom;
  for (const char* nom : {"givenName", "mail", "telephoneNumber", "description"}) EXPECT_EQ(contient(facultatifs, nom), 1) << nom;
  EXPECT_FALSE(schema.AttributsDeClasse("classeInconnue", obligatoires, facultatifs));
  // Syntaxes, inherited from the supertype when the attribute names none.
  EXPECT_EQ(schema.SyntaxeAttribut("essaiActif"), "1.3.6.1.4.1.1466.115.121.1.7");
  EXPECT_EQ(schema.SyntaxeAttribut("essaiCAS"), "1.3.6.1.4.1.1466.115.121.1.15");
  // "surname" is the second name of sn, whose syntax comes from its supertype "name": the lookup
  // has to follow both the alias and the inheritance.
  EXPECT_EQ(schema.SyntaxeAttribut("surname"), "1.3.6.1.4.1.1466.115.121.1.15");
  EXPECT_EQ(schema.SyntaxeAttribut("inconnu"), "");
}

}  // namespace
