// The directory source against a slapd of the test: binds and their safety, the classes listed,
// the columns learned from the schema, the size limit, the values rendered, and an import into a
// real user base.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "foundation/support/DateTime.h"
#include "import/ldap/SourceImportLDAP.h"
#include "import/noyau/CorrespondanceImport.h"
#include "tests/commun/Leve.h"
#include "tests/commun/Requis.h"
#include "tests/commun/SlapdEssai.h"
#include "tests/import_utilisateurs/ImportUtilisateursEssai.h"

using essai::TSlapdEssai;
using namespace essai;

namespace {

// A temporary folder and a slapd in it, for a whole suite.
struct TAnnuaireEssai {
  TAnnuaireEssai(const std::string& ALdif, bool AAvecTls) {
    // mkdtemp writes the final name over the six X in place, so it needs a modifiable string.
    std::string modele = (std::filesystem::temp_directory_path() / "annuaireXXXXXX").string();
    Dossier = ::mkdtemp(modele.data());
    // The server's folder lies inside Dossier, which must therefore be set first.
    Serveur = std::make_unique<TSlapdEssai>(Dossier / "slapd", ALdif, AAvecTls);
  }
  ~TAnnuaireEssai() {
    // The server goes before the files it uses. Members are destroyed after this body has run, so
    // without the reset the folder would be removed under a live server.
    Serveur.reset();
    std::error_code e;
    // The overload with an error code does not throw on a failed removal, which in a destructor
    // would end the program.
    std::filesystem::remove_all(Dossier, e);
  }
  // "LDAP://127.0.0.1:<port>/", as the window gives it.
  String Chemin() const { return u"LDAP://127.0.0.1:" + IntToStr(Serveur->Port()) + u"/"; }

  std::filesystem::path Dossier;
  std::unique_ptr<TSlapdEssai> Serveur;
};

std::string Entrees() {
  std::string ldif;
  for (int i = 0; i < 12; ++i) {
    const std::string n = std::to_string(i);
    // Entry p0 has a second mail, for the rule that the first value counts. Even numbers are TRUE
    // and odd ones FALSE, and the rank is 4 followed by the number: 40 for p0, 411 for p11. In
    // LDIF the double colon marks a base64 value, here the binary one.
    ldif += TSlapdEssai::Personne("p" + n, "Nom" + n, "Prenom" + n,
                                  "mail: p" + n + "@essai.test\n" +
                                      (i == 0 ? "mail: second@essai.test\n" : "") + "essaiActif: " +
                                      (i % 2 == 0 ? "TRUE" : "FALSE") +
                                      "\nessaiExpiration: 20261213101500Z\nessaiJeton:: AAEC/w==\nessaiRang: 4" + n + "\n",
                                  "essaiCompte");
  }
  return ldif;
}

class SourceImportLDAP : public BaseImportEssai {
 protected:
  static void SetUpTestSuite() {
    // Without slapd the pointer stays null, which SetUp tests before using it. The tests share
    // this directory and do not write to it, so their order does not matter.
    if (TSlapdEssai::Disponible()) Annuaire = new TAnnuaireEssai(Entrees(), true);
  }
  static void TearDownTestSuite() {
    delete Annuaire;
    Annuaire = nullptr;
  }
  void SetUp() override {
    // This check must come before the next line, which goes through the pointer.
    EXIGER(Annuaire != nullptr, essai::kManqueSlapd);
    ASSERT_TRUE(Annuaire->Serveur->Pret());
    BaseImportEssai::SetUp();
  }
  // A source of the suite's directory below ou=personnes, anonymous unless a login is given.
  static std::unique_ptr<TSourceImportLDAP> Source(const String& AFiltre = u"(objectClass=inetOrgPerson)",
                                                   const String& ALogin = String(), const String& AMotDePasse = String(),
                                                   const TAnnuaireEssai* AAnnuaire = Annuaire) {
    // The default for AAnnuaire is evaluated at each call, so it gives the directory made by
    // SetUpTestSuite, not the initial null.
    auto s = std::make_unique<TSourceImportLDAP>(ALogin, AMotDePasse, AAnnuaire->Chemin(), Utf8Decode(TSlapdEssai::kPersonnes), AFiltre);
    // The bind is anonymous when the login is empty, whatever the password. A login with an empty
    // password is thus still a bind with credentials, which the first test needs.
    s->FConnexionAnonyme = ALogin.empty();
    // The authority comes from the same directory as the address; with another one the certificate
    // check would fail.
    s->FFichierAutorites = Utf8Decode(AAnnuaire->Serveur->Autorite());
    s->FDelaiSecondes = 20;
    return s;
  }
  static Integer CompterEntrees(TSourceImportLDAP& ASource) {
    // The search must be started before the first entry is asked for; the loop then reads to the
    // end and counts.
    ASource.InitialiserSource();
    Integer n = 0;
    while (ASource.ProchainTupleImport()) ++n;
    return n;
  }

  static inline TAnnuaireEssai* Annuaire = nullptr;
};

const String KAdmin = Utf8Decode(TSlapdEssai::kAdministrateur);
const String KMotDePasse = Utf8Decode(TSlapdEssai::kMotDePasse);

TEST_F(SourceImportLDAP, UnMauvaisMotDePasseEmpecheDeListerLesClasses) {
  auto source = Source(u"(objectClass=*)", KAdmin, u"pas le bon");
  std::vector<String> classes;
  // The text is compared as well as the failure, because a refused clear bind is reported with a
  // different message.
  EXPECT_EQ(Leve([&] { source->ListerObjectClasses(classes); }), "Connexion impossible, vérifier les informations saisies.");
  // No password with a name would be an anonymous bind in disguise: refused as well.
  auto sansMotDePasse = Source(u"(objectClass=*)", KAdmin, u"");
  EXPECT_THROW(sansMotDePasse->ListerObjectClasses(classes), EErreurRechercheLDAP);
  // The right one binds (over StartTLS) and lists the classes found, each once.
  auto bon = Source(u"(objectClass=*)", KAdmin, KMotDePasse);
  bon->ListerObjectClasses(classes);
  for (const char16_t* c : {u"inetOrgPerson", u"essaiCompte"})
    EXPECT_EQ(std::count(classes.begin(), classes.end(), String(c)), 1) << Utf8Encode(c);
}

TEST_F(SourceImportLDAP, LaLimiteDeLignesBorneLaRecherche) {
  struct Cas {
    Integer Limite;
    Integer Attendu;
  };
  // The directory holds 12 entries: a limit of 10 stops the reading there without an error, and
  // zero or a negative number means no limit.
  for (const Cas& c : {Cas{10, 10}, Cas{0, 12}, Cas{-1, 12}}) {
    auto source = Source();
    source->FNombreLignes = c.Limite;
    EXPECT_EQ(CompterEntrees(*source), c.Attendu) << c.Limite;
  }
}

TEST_F(SourceImportLDAP, UnAttributDeDeuxClassesEstUneSeuleColonneDeLaPremiere) {
  auto source = Source();
  source->InitialiserListeChamps({u"person", u"inetOrgPerson", u"essaiCompte"});
  const auto& tous = source->FTousChampsSource;
  const auto cn = std::find_if(tous.begin(), tous.end(), [](const TypeChampSelection& c) { return c.Champs == u"cn"; });
  ASSERT_NE(cn, tous.end());
  // Both person and inetOrgPerson offer cn, the second by inheritance; the column belongs to the
  // class named first in the call.
  EXPECT_EQ(cn->Table, u"person");
  // The count ignores case, so a second column differing from cn in its capitals alone would be
  // found too.
  EXPECT_EQ(std::count_if(tous.begin(), tous.end(), [](const TypeChampSelection& c) { return MemeNomChamp(c.Champs, u"CN"); }), 1);
  // Mandatory attributes of the first class first; every learned attribute is chosen.
  EXPECT_EQ(source->GetListeChamps().size(), tous.size());
  EXPECT_EQ(source->GetListeChamps().front(), u"sn");
  // These come from further away: givenName and mail from inetOrgPerson, essaiActif from
  // essaiCompte, and objectClass by inheritance from top.
  for (const char16_t* a : {u"givenName", u"mail", u"essaiActif", u"objectClass"})
    EXPECT_NE(std::find(source->GetListeChamps().begin(), source->GetListeChamps().end(), String(a)),
              source->GetListeChamps().end())
        << Utf8Encode(a);
  // A class the schema does not know is an error, not a class without columns.
  EXPECT_THROW(source->InitialiserListeChamps({u"classeInconnue"}), Exception);
}

TEST_F(SourceImportLDAP, LesValeursSontRenduesSelonLeurSyntaxeEtSeuleLaPremiereCompte) {
  auto source = Source(u"(uid=p0)");
  // p0 has no telephoneNumber: its place is kept with an empty text, so that the values stay
  // aligned with the chosen columns.
  source->SetListeChamps({u"uid", u"mail", u"essaiActif", u"essaiExpiration", u"essaiJeton", u"essaiRang", u"telephoneNumber"});
  source->InitialiserSource();
  ASSERT_TRUE(source->ProchainTupleImport());
  // Entries are numbered from 1.
  EXPECT_EQ(source->GetNumeroEntreeCourante(), 1);
  EXPECT_EQ(source->GetEntreeCourante(),
            (std::vector<String>{u"p0", u"p0@essai.test", u"VRAI", FormatDateTime(u"ddddd", EncodeDate(2026, 12, 13)),
                                 u"Chaine d'octets.", u"40", u""}));
  EXPECT_FALSE(source->ProchainTupleImport());
  TCorrespondanceImport correspondance(true);
  // The reading is past the last entry here, so there is no tuple to import and the call throws.
  EXPECT_THROW(source->ImporterTuple(correspondance), EExceptionImportExport);
}

TEST_F(SourceImportLDAP, UneLiaisonAvecIdentifiantsExigeTlsSaufReglageContraire) {
  // StartTLS with the certificate checked binds.
  auto tls = Source(u"(uid=p1)", KAdmin, KMotDePasse);
  EXPECT_EQ(CompterEntrees(*tls), 1);
  // A certificate that no trusted authority signed: refused, the password never sent.
  essai::TCertificatsEssai autre("Autre autorite");
  auto mefiante = Source(u"(uid=p1)", KAdmin, KMotDePasse);
  // The login and password stay correct, so the authority file is the sole reason for the failure.
  mefiante->FFichierAutorites = Utf8Decode(autre.Autorite());
  EXPECT_THROW(mefiante->InitialiserSource(), Exception);

  // A server without TLS: the clear bind is refused unless allowed; anonymous ones stay clear.
  TAnnuaireEssai clair(TSlapdEssai::Personne("c1", "Clair", "Un"), false);
  ASSERT_TRUE(clair.Serveur->Pret());
  auto refusee = Source(u"(uid=c1)", KAdmin, KMotDePasse, &clair);
  // The refusal comes from InitialiserSource itself, before an entry is asked for.
  EXPECT_THROW(refusee->InitialiserSource(), Exception);
  std::vector<String> classes;
  // Said as such: the credentials were never tried.
  EXPECT_EQ(Leve([&] { refusee->ListerObjectClasses(classes); }),
            "Connexion impossible : le serveur LDAP n'a pas accepté de liaison chiffrée. Un mot de passe n'est envoyé "
            "que chiffré : StartTLS ou une URL ldaps:// est requis, avec un certificat reconnu (fichier de l'autorité "
            "de certification).");
  auto permise = Source(u"(uid=c1)", KAdmin, KMotDePasse, &clair);
  // The permission is set on this source alone; the anonymous one below works without it, as it
  // has no password to protect.
  permise->FAutoriserLiaisonEnClair = true;
  EXPECT_EQ(CompterEntrees(*permise), 1);
  auto anonyme = Source(u"(uid=c1)", String(), String(), &clair);
  EXPECT_EQ(CompterEntrees(*anonyme), 1);
}

TEST_F(SourceImportLDAP, LesEntreesSontImporteesDansLaBaseDesUtilisateurs) {
  // p11 is left out, so 11 of the 12 entries go in now and one remains for the second import.
  auto source = Source(u"(&(objectClass=inetOrgPerson)(!(uid=p11)))");
  source->InitialiserListeChamps({u"inetOrgPerson"});
  // Each pair gives the directory attribute, then the user field that receives it.
  const auto r = ImporterSource(*source, {{u"uid", u"Login"}, {u"sn", u"Nom"}, {u"givenName", u"Prenom"}, {u"mail", u"Mail"}});
  EXPECT_EQ(r.Acceptees, 11);
  EXPECT_EQ(r.Rapport, u"\n- 11 utilisateurs ont été ajoutés");
  const Cardinal p0 = ParLogin(u"p0");
  // ParLogin gives 0 for an unknown login, so the test stops here rather than read a user that
  // does not exist.
  ASSERT_NE(p0, 0u);
  EXPECT_EQ(Lire(p0).Nom, u"Nom0");
  EXPECT_EQ(Lire(p0).Prenom, u"Prenom0");
  EXPECT_EQ(Lire(p0).Email, u"p0@essai.test");
  EXPECT_EQ(ParLogin(u"p11"), 0u);
  // Again: nothing new.
  auto encore = Source(u"(objectClass=inetOrgPerson)");
  encore->InitialiserListeChamps({u"inetOrgPerson"});
  const auto r2 = ImporterSource(*encore, {{u"uid", u"Login"}, {u"sn", u"Nom"}, {u"givenName", u"Prenom"}});
  // All 12 entries are read again, but 11 are already users: p11 alone is added, and the report
  // uses its singular sentence.
  EXPECT_EQ(r2.Rapport, u"\n- Un utilisateur a été ajouté");
}

}  // namespace
