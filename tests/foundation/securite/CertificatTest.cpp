/*
 * Checks certificates, their stores, private-key signatures and security descriptors against a
 * store kept in plain directories. The openssl tool makes the certificates and keys once for the
 * suite; each test then gets its own root directory, which CertDefinirDossier makes the current
 * one. Charger loads a certificate without its key, and PoserCle puts the key under that root for
 * the tests that sign or set rights. Thumbprints, the start date and signature checks take their
 * expected values from the openssl tool, so the code is not measured against itself. The last test
 * needs no certificate and works on descriptors alone.
 */
#include "foundation/securite/Certificat.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/securite/DroitsWindows.h"
#include "foundation/support/Exception.h"
#include "foundation/support/String.h"
#include "tests/commun/ProgrammeExterne.h"

namespace fs = std::filesystem;

namespace {

// Failure travels in the text: a command that does not succeed within 60 seconds gives "ECHEC "
// followed by its output. Callers test for that prefix or let their own comparison fail on it.
std::string Executer(const std::string& ACommande) {
  essai::TResultatProgramme r = essai::ExecuterCommande(ACommande, std::chrono::seconds(60));
  return r.Reussi() ? std::move(r.Sortie) : "ECHEC " + r.Sortie;
}

// A file that cannot be opened gives an empty string, not an exception; the caller sees the
// problem only when it uses the content.
std::string LireFichier(const fs::path& AChemin) {
  std::ifstream f(AChemin, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

TBytes Octets(const std::string& ATexte) { return TBytes(ATexte.begin(), ATexte.end()); }

// Certificates made by the openssl tool once for the suite: "deux" lists both authentications,
// "serveur" the server's only, "aucun" has no enhanced-key-usage extension.
class Certificats : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // mkdtemp replaces the six X in place, so the string holds the real directory name only after
    // the call, and sDossier is set from it afterwards.
    std::string modele = (fs::temp_directory_path() / "solvaraCertXXXXXX").string();
    ASSERT_NE(mkdtemp(modele.data()), nullptr);
    sDossier = modele;
    const struct {
      const char* Nom;
      const char* Sujet;
      const char* Extension;
    } faits[] = {
        {"deux", "/C=FR/O=Kelvane essai/CN=Serveur é", " -addext extendedKeyUsage=serverAuth,clientAuth"},
        {"serveur", "/CN=Seulement serveur", " -addext extendedKeyUsage=serverAuth"},
        {"aucun", "/CN=Sans usages", ""},
    };
    for (const auto& f : faits) {
      const fs::path base = sDossier / f.Nom;
      // The key is left unencrypted by -nodes, so it can be used without a passphrase. The 2048
      // bits and 30 days are relied on later, by the signature length and the end date. The single
      // quotes keep the spaces of the subject in one shell argument, and 2>&1 brings the tool's
      // errors into the assertion message.
      const std::string r = Executer("openssl req -x509 -utf8 -newkey rsa:2048 -nodes -days 30 -keyout '" +
                                     base.string() + ".key' -out '" + base.string() + ".pem' -subj '" + f.Sujet +
                                     "'" + f.Extension + " 2>&1");
      // rfind limited to position 0 asks whether the text starts with the prefix, without
      // searching further; npos means it does not.
      ASSERT_EQ(r.rfind("ECHEC", 0), std::string::npos) << r;
    }
  }
  // The roots of the single tests lie inside this directory and go with it.
  static void TearDownTestSuite() { fs::remove_all(sDossier); }

  void SetUp() override {
    // The counter gives each test a fresh root, so certificates and keys left by one test are not
    // found by the next. The store "MY" has to be made by hand because opening a store does not
    // create it.
    FRacine = sDossier / ("racine" + std::to_string(++sCompteur));
    fs::create_directories(FRacine / "machine" / "MY");
    CertDefinirDossier(FRacine.string());
  }
  void TearDown() override { CertDefinirDossier(std::string()); }

  // Reads the .pem alone; the certificate has a usable private key only if PoserCle has put one
  // under the current root.
  static Ref<ICertificat> Charger(const char* ANom) {
    Ref<ICertificat> c = CreerCertificat();
    c->Deserialiser(Octets(LireFichier(sDossier / (std::string(ANom) + ".pem"))));
    return c;
  }
  // The thumbprint as the openssl tool gives it, "AB:CD:..." made "ABCD...".
  static std::string EmpreinteOutil(const char* ANom) {
    std::string s = Executer("openssl x509 -noout -fingerprint -sha1 -in '" + (sDossier / ANom).string() + ".pem'");
    // The label before the equals sign has to go first, since some of its letters would pass the
    // hexadecimal filter below.
    s = s.substr(s.find('=') + 1);
    std::string r;
    for (char c : s)
      if (std::isxdigit(static_cast<unsigned char>(c))) r += c;
    return r;
  }
  // Gives the machine the certificate's private key.
  void PoserCle(const char* ANom) {
    fs::create_directories(FRacine / "cles");
    fs::copy_file(sDossier / (std::string(ANom) + ".key"), FRacine / "cles" / (EmpreinteOutil(ANom) + ".key"));
  }

  static inline fs::path sDossier;
  static inline int sCompteur = 0;
  fs::path FRacine;
};

TEST_F(Certificats, UsagesComeFromTheEnhancedKeyUsageExtensionOnly) {
  EXPECT_EQ(Charger("deux")->GetUsages(), 3);
  EXPECT_EQ(Charger("serveur")->GetUsages(), UsageAuthentificationServeur);
  EXPECT_EQ(Charger("aucun")->GetUsages(), 0);
  // A certificate object that holds nothing answers 0 here, whereas asking it for its thumbprint
  // raises.
  EXPECT_EQ(CreerCertificat()->GetUsages(), 0);
}

TEST_F(Certificats, SubjectThumbprintAndValidityAreThoseOfTheCertificate) {
  const Ref<ICertificat> c = Charger("deux");
  // The same subject in three forms: values alone, values with short keys, values with numeric
  // identifiers. The order of the parts stays that of the certificate.
  EXPECT_EQ(c->GetNomSujet(CERT_SIMPLE_NAME_STR), u"FR, Kelvane essai, Serveur é");
  EXPECT_EQ(c->GetNomSujet(CERT_X500_NAME_STR), u"C=FR, O=Kelvane essai, CN=Serveur é");
  EXPECT_EQ(c->GetNomSujet(CERT_OID_NAME_STR), u"2.5.4.6=FR, 2.5.4.10=Kelvane essai, 2.5.4.3=Serveur é");
  EXPECT_EQ(Utf8Encode(EmpreinteSha1EnHexa(c->GetEmpreinteSha1())), EmpreinteOutil("deux"));

  // The start of validity as the openssl tool prints it, turned into the local day by hand.
  const std::string debut =
      Executer("openssl x509 -noout -startdate -in '" + (sDossier / "deux.pem").string() + "'");
  std::tm tm{};
  ASSERT_NE(strptime(debut.c_str(), "notBefore=%b %d %H:%M:%S %Y GMT", &tm), nullptr) << debut;
  // timegm reads the fields as UTC and localtime_r moves the instant to local time, which can
  // change the day: 23:30 GMT is already the next day one hour further east.
  const time_t t = timegm(&tm);
  std::tm local{};
  localtime_r(&t, &local);
  const TDateTime jour = c->GetDateDebut();
  EXPECT_EQ(jour, std::floor(jour));
  // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
  EXPECT_EQ(jour, EncodeDate(Word(local.tm_year + 1900), Word(local.tm_mon + 1), Word(local.tm_mday)));
  // Both dates are local days, so a clock change between them can move the difference by one.
  EXPECT_NEAR(c->GetDateFin() - jour, 30, 1);
}

TEST_F(Certificats, SerialisedBytesGiveTheSameCertificateAndGarbageIsRefused) {
  const Ref<ICertificat> c = Charger("serveur");
  const Ref<ICertificat> copie = CreerCertificat();
  copie->Deserialiser(c->Serialiser());
  EXPECT_EQ(copie->GetEmpreinteSha1(), c->GetEmpreinteSha1());
  // Three kinds of bad input: no bytes, a well-formed envelope around a meaningless body, and
  // bytes without an envelope. The same object is reused, so a refusal that damaged its content
  // would show in the thumbprint check.
  for (const TBytes& faux : {TBytes{}, Octets("-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n"),
                             TBytes(100, 0x30)}) {
    try {
      copie->Deserialiser(faux);
      ADD_FAILURE() << "accepted";
    } catch (const Exception& e) {
      // Only the start of the message is compared, up to the opening of the error code, because
      // the code may differ between inputs.
      EXPECT_EQ(e.Message().rfind(u"Erreur de désérialisation d'un certificat [0x", 0), 0u) << Utf8Encode(e.Message());
    }
    // What was held is kept.
    EXPECT_EQ(copie->GetEmpreinteSha1(), c->GetEmpreinteSha1());
  }
  EXPECT_THROW(CreerCertificat()->GetEmpreinteSha1(), Exception);
}

TEST_F(Certificats, StoresAreFoundByNameAndNeverCreatedByALookup) {
  try {
    OuvrirMagasinCertificatsSysteme(u"Absent", true);
    ADD_FAILURE() << "opened";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().rfind(u"Impossible d'ouvrir le magasin de certificats \"Absent\" [0x00000002] : ", 0), 0u)
        << Utf8Encode(e.Message());
  }
  EXPECT_FALSE(fs::exists(FRacine / "machine" / "Absent"));
  // This path would lead to a directory that exists, so the refusal comes from the form of the
  // name and not from a missing store.
  EXPECT_THROW(OuvrirMagasinCertificatsSysteme(u"../machine/MY", true), Exception);
  // With false the store is looked for outside "machine", where no "MY" has been made; the failed
  // search must not leave a "utilisateurs" directory either.
  EXPECT_THROW(OuvrirMagasinCertificatsSysteme(u"MY", false), Exception);
  EXPECT_FALSE(fs::exists(FRacine / "utilisateurs"));

  const Ref<IMagasinCertificats> m = OuvrirMagasinCertificatsSysteme(u"MY", true);
  EXPECT_TRUE(m->GetCertificats().empty());
  Ref<ICertificat> ajoute;
  m->Ajouter(Charger("deux").get(), u"", ajoute);
  EXPECT_EQ(ajoute->GetNomSujet(CERT_SIMPLE_NAME_STR), u"FR, Kelvane essai, Serveur é");
  m->Ajouter(Charger("aucun").get(), u"", ajoute);
  // Adding an equal certificate replaces it.
  m->Ajouter(Charger("deux").get(), u"", ajoute);
  // Three additions leave two certificates, since the file is named after the thumbprint and the
  // second "deux" lands on the first.
  EXPECT_EQ(m->GetCertificats().size(), 2u);
  EXPECT_TRUE(fs::exists(FRacine / "machine" / "MY" / (EmpreinteOutil("deux") + ".pem")));

  const Ref<ICertificat> trouve = m->ChercherParEmpreinteSha1(Charger("aucun")->GetEmpreinteSha1());
  ASSERT_TRUE(trouve);
  EXPECT_EQ(trouve->GetNomSujet(CERT_SIMPLE_NAME_STR), u"Sans usages");
  EXPECT_FALSE(m->ChercherParEmpreinteSha1(Charger("serveur")->GetEmpreinteSha1()));
  EXPECT_FALSE(m->ChercherParEmpreinteSha1(TEmpreinteSha1{}));
  // The search takes a part of the subject and ignores case, accented letters included: "SERVEUR
  // É" finds "Serveur é".
  const Ref<ICertificat> parSujet = m->ChercherParSujet(u"SERVEUR É");
  ASSERT_TRUE(parSujet);
  EXPECT_EQ(parSujet->GetUsages(), 3);
  EXPECT_FALSE(m->ChercherParSujet(u"personne"));

  // A file of the store that is no certificate is passed over.
  std::ofstream(FRacine / "machine" / "MY" / "0000.pem") << "rien";
  EXPECT_EQ(m->GetCertificats().size(), 2u);
}

TEST_F(Certificats, SignaturesAreMadeWithTheMachinesPrivateKeyAndCheckedByTheTool) {
  const Ref<ICertificat> c = Charger("deux");
  bool possede = false;
  // The return value and the parameter say different things: the test itself succeeds, and possede
  // tells whether a key was found.
  EXPECT_TRUE(c->TesterClePrivee(possede));
  EXPECT_FALSE(possede);
  try {
    c->SignerSha1(Octets("données"));
    ADD_FAILURE() << "signed without a key";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().rfind(u"Impossible d'accéder à la clé privée du certificat (0x", 0), 0u);
  }

  // The certificate was loaded before its key was put in place, and the same object finds it now,
  // so the key is looked up at each call and not remembered from loading.
  PoserCle("deux");
  EXPECT_TRUE(c->TesterClePrivee(possede));
  EXPECT_TRUE(possede);
  const std::string donnees = "données à signer";
  const TBytes signature = c->SignerSha1(Octets(donnees));
  // An RSA signature is as long as the modulus: 2048 bits / 8 = 256 bytes.
  ASSERT_EQ(signature.size(), 256u);
  // The stream is a temporary destroyed at the end of the statement, which writes the file out and
  // closes it before the tool reads it. The signature below relies on the same thing.
  std::ofstream(FRacine / "donnees", std::ios::binary) << donnees;
  std::ofstream(FRacine / "signature", std::ios::binary)
      .write(reinterpret_cast<const char*>(signature.data()), static_cast<std::streamsize>(signature.size()));
  Executer("openssl x509 -pubkey -noout -in '" + (sDossier / "deux.pem").string() + "' > '" +
           (FRacine / "public.pem").string() + "'");
  const std::string verification = Executer("openssl dgst -sha1 -verify '" + (FRacine / "public.pem").string() +
                                            "' -signature '" + (FRacine / "signature").string() + "' '" +
                                            (FRacine / "donnees").string() + "' 2>&1");
  EXPECT_EQ(verification, "Verified OK\n");

  // Another certificate's key in the container is refused rather than used.
  const Ref<ICertificat> autre = Charger("serveur");
  // The key of "deux" is filed under the thumbprint of "serveur", so the lookup succeeds and only
  // a comparison of key and certificate can refuse it.
  fs::copy_file(sDossier / "deux.key", FRacine / "cles" / (EmpreinteOutil("serveur") + ".key"));
  EXPECT_THROW(autre->SignerSha1(Octets(donnees)), Exception);
}

TEST_F(Certificats, TheRightsGivenAtAdditionGuardThePrivateKey) {
  PoserCle("deux");
  const Ref<IMagasinCertificats> m = OuvrirMagasinCertificatsSysteme(u"MY", true);
  const char16_t* sddl = u"D:(A;;GA;;;SY)(A;;GR;;;OW)";
  Ref<ICertificat> ajoute;
  m->Ajouter(Charger("deux").get(), sddl, ajoute);
  SECURITY_DESCRIPTOR lu;
  const std::u16string cle = (FRacine / "cles" / (EmpreinteOutil("deux") + ".key")).u16string();
  ASSERT_TRUE(GetFileSecurityW(cle.c_str(), DACL_SECURITY_INFORMATION, &lu));
  // The expected list is parsed from the same text, so what is compared is the parsed form and not
  // the spelling of the string.
  EXPECT_EQ(lu.Dacl, CreerDroitsWindows(sddl, false)->GetDescripteurSecurite()->Dacl);

  // Without a key nothing is set and nothing fails.
  m->Ajouter(Charger("aucun").get(), sddl, ajoute);
  try {
    ajoute->DefinirDroitsClePrivee(sddl);
    ADD_FAILURE() << "rights set without a key";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().rfind(u"Impossible d'accéder à la clé privée du certificat (0x", 0), 0u);
  }
}

TEST_F(Certificats, SignerHachageGivesTheLengthFirstAndFailsWithoutAKey) {
  PoserCle("deux");
  const Ref<ICertificat> c = Charger("deux");
  const HCRYPTPROV fournisseur = AcquerirClePriveeCertificat(c->GetContexte(), 0);
  const HCRYPTHASH h = CreerHachage(fournisseur, CALG_SHA1);
  DWORD taille = 0;
  // A null buffer asks for the length only, which comes back in taille.
  SignerHachage(h, AT_SIGNATURE, nullptr, taille, nullptr, 0);
  EXPECT_EQ(taille, 256u);
  TBytes petit(10);
  // taille is now an input, the room available. Ten bytes are too few for 256, and the call raises
  // instead of cutting the signature.
  taille = 10;
  EXPECT_THROW(SignerHachage(h, AT_SIGNATURE, nullptr, taille, petit.data(), 0), Exception);
  // The hash was created from the provider, so it is destroyed before the provider is released.
  DetruireHachage(h);
  CryptReleaseContext(fournisseur, 0);

  // The program's verification provider holds no key.
  HCRYPTPROV verification = 0;
  ASSERT_TRUE(CryptAcquireContextW(&verification, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT));
  const HCRYPTHASH h2 = CreerHachage(verification, CALG_SHA1);
  // The buffer has the full length this time, so a lack of room cannot be what makes the call
  // fail.
  TBytes signature(256);
  taille = 256;
  try {
    SignerHachage(h2, AT_SIGNATURE, nullptr, taille, signature.data(), 0);
    ADD_FAILURE() << "signed without a key";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().rfind(u"Échec de l'opération de hachage (0x8009000D)", 0), 0u) << Utf8Encode(e.Message());
  }
  DetruireHachage(h2);
  CryptReleaseContext(verification, 0);
}

TEST(DroitsWindows, NoAccessControlGivesANullDaclAndBadTextsRaise) {
  const Ref<IDroitsWindows> d = CreerDroitsWindows(u"D:NO_ACCESS_CONTROL", true);
  bool presente = false;
  const ACL* dacl = nullptr;
  ASSERT_TRUE(GetSecurityDescriptorDacl(d->GetDescripteurSecurite(), &presente, &dacl, nullptr));
  // Present and null is a distinct state from absent: on Windows a null list puts no restriction
  // on access.
  EXPECT_TRUE(presente);
  EXPECT_EQ(dacl, nullptr);
  EXPECT_EQ(d->GetAttributsSecurite()->lpSecurityDescriptor, d->GetDescripteurSecurite());
  EXPECT_TRUE(d->GetAttributsSecurite()->bInheritHandle);
  EXPECT_EQ(d->GetAttributsSecurite()->nLength, sizeof(SECURITY_ATTRIBUTES));
  EXPECT_FALSE(CreerDroitsWindows(u"D:(A;;GX;;;BU)", false)->GetAttributsSecurite()->bInheritHandle);

  try {
    CreerDroitsWindows(u"D:(A;;GA;;;PERSONNE)", false);
    ADD_FAILURE() << "accepted";
  } catch (const Exception& e) {
    // 0x16 is 22, the value of EINVAL, whose system text ends the message.
    EXPECT_EQ(e.Message(), u"Le descripteur de sécurité n'a pas pu être créé [0x00000016] : " + SysErrorMessage(EINVAL));
  }
}

}  // namespace
