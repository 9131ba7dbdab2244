// The administration of the machine's URL reservations and certificate bindings: the messages of
// a refused reservation, the order of the list, the access lists in words, the checks of a
// certificate and of a port's bindings.
#include "application/outils/AdminConfigHttp.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "foundation/support/Exception.h"
#include "foundation/support/String.h"
#include "tests/application_outils/OutilsFixture.h"
#include "tests/commun/Leve.h"
#include "tests/commun/ProgrammeExterne.h"

namespace {

// These tests drive the administration of URL reservations and certificate bindings and compare
// its French messages word for word. Reservations are created, searched, sorted and deleted
// through one configuration object per test. For bindings, the fixture has openssl write real
// certificates into the test folder's store, which the checks then look up by thumbprint. Tests on
// this fixture are skipped unless run as root, while the access list test uses no fixture and runs
// under any account.
class AdminConfigHttp : public OutilsFixture {
 protected:
  void SetUp() override {
    // The base set-up comes before the skip because GoogleTest still runs TearDown when SetUp
    // skips.
    OutilsFixture::SetUp();
    if (::geteuid() != 0) GTEST_SKIP() << "only root changes the machine's configuration";
  }
  void Reserver(const char16_t* APrefixe, const char16_t* ASddl = u"D:(A;;GX;;;BU)") {
    FConfig.CreerReservation({APrefixe, ASddl, {}});
  }
  // A certificate made by the openssl tool into the machine's store "MY" (with its key when
  // AAvecCle); its thumbprint.
  TEmpreinteSha1 Certificat(const char* ANom, const char* AExtension, bool AAvecCle) {
    const std::filesystem::path base = FDossier / ANom;
    // AExtension is pasted straight after the subject, so it must begin with its own space. The
    // key is left unencrypted by -nodes, so no passphrase is asked for.
    const std::string commande = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -keyout '" + base.string() +
                                 ".key' -out '" + base.string() + ".pem' -subj /CN=" + ANom + AExtension;
    EXPECT_TRUE(essai::ExecuterCommande(commande + " 2>/dev/null", std::chrono::seconds(60)).Reussi());
    // openssl prints a label, "=", then pairs split by colons. Keeping only the hex digits after
    // "=" turns "AB:0C:..." into "AB0C...", 40 digits in all.
    std::string s = essai::ExecuterCommande("openssl x509 -noout -fingerprint -sha1 -in '" + base.string() + ".pem'",
                                            std::chrono::seconds(60))
                        .Sortie;
    std::string hexa;
    for (char c : s.substr(s.find('=') + 1))
      if (std::isxdigit(static_cast<unsigned char>(c))) hexa += c;
    TEmpreinteSha1 e{};
    // Two digits make one byte: "AB0C" gives e[0] = 0xAB and e[1] = 0x0C. If openssl gave no
    // digits, std::stoul throws here and the test ends instead of going on with an empty
    // thumbprint.
    for (std::size_t i = 0; i < 20; ++i) e[i] = static_cast<Byte>(std::stoul(hexa.substr(2 * i, 2), nullptr, 16));
    std::filesystem::create_directories(FDossier / "certificats/machine/MY");
    std::filesystem::create_directories(FDossier / "certificats/cles");
    // The file is named after the thumbprint, and the test of the key's rights rebuilds that name
    // with EmpreinteSha1EnHexa, so both spellings must agree.
    std::filesystem::copy_file(base.string() + ".pem", FDossier / "certificats/machine/MY" / (hexa + ".pem"));
    if (AAvecCle) std::filesystem::copy_file(base.string() + ".key", FDossier / "certificats/cles" / (hexa + ".key"));
    return e;
  }
  TAdminConfigHttp FConfig;
};

}  // namespace

TEST_F(AdminConfigHttp, ARefusedReservationSaysWhichPrefixIsTaken) {
  Reserver(u"http://+:80/x/");
  // The missing final slash does not make another prefix: the message names the reservation
  // already held, slash included.
  EXPECT_EQ(Leve([&] { Reserver(u"http://+:80/x"); }), "Le préfixe d'URL http://+:80/x/ est déjà réservé.");
  Reserver(u"https://+:443/sv/");
  // The HTTP twin of a reserved HTTPS prefix, and the reverse: one port serves one of them.
  EXPECT_EQ(Leve([&] { Reserver(u"http://+:443/sv/"); }),
            "Le prefixe d'URL http://+:443/sv/ ne peut pas être réservé car le préfixe https://+:443/sv/ est déjà "
            "réservé.");
  // The scheme is compared without regard to case, yet the message quotes the refused prefix as it
  // was typed.
  EXPECT_EQ(Leve([&] { Reserver(u"HTTPS://+:80/x/"); }),
            "Le prefixe d'URL HTTPS://+:80/x/ ne peut pas être réservé car le préfixe http://+:80/x/ est déjà "
            "réservé.");
  // The port is not a number, which gives 0x57, the Windows code for an invalid parameter. Only
  // the start of the message is looked for, as system text may follow.
  EXPECT_NE(Leve([&] { Reserver(u"http://+:x/"); }).find("La réservation du préfixe d'URL http://+:x/ a échoué (0x00000057)"),
            std::string::npos);

  TypeReservationUrl r;
  r.PrefixeUrl = u"HTTP://+:80/X/";
  // The search ignores case and fills r in: the prefix takes its stored spelling and is split into
  // its parts. The deletion below reuses that r.
  ASSERT_TRUE(FConfig.ChercherReservationParPrefixe(r));
  EXPECT_EQ(r.PrefixeUrl, u"http://+:80/x/");
  EXPECT_EQ(r.PrefixeUrlDecompose.Port, 80);
  // A reserved /x/ does not make its parent path count as reserved.
  EXPECT_FALSE(FConfig.PrefixeUrlDejaReserve(u"http://+:80/"));
  FConfig.SupprimerReservation(r);
  EXPECT_FALSE(FConfig.PrefixeUrlDejaReserve(u"http://+:80/x/"));
  // Deleting twice is an error, 0x2 being the Windows code for something not found.
  EXPECT_NE(Leve([&] { FConfig.SupprimerReservation(r); })
                .find("La suppression de la réservation du préfixe d'URL http://+:80/x/ a échoué (0x00000002)"),
            std::string::npos);
}

TEST_F(AdminConfigHttp, ReservationsSortHttpsFirstThenTheStrongWildcardAndTheWeakOneLast) {
  for (const char16_t* p : {u"http://*:80/a/", u"http://b.exemple:80/a/", u"http://+:80/b/", u"https://*:443/a/",
                            u"http://+:80/a/", u"http://a.exemple:80/a/", u"http://+:8080/a/", u"https://+:443/a/"})
    Reserver(p);
  std::vector<TypeReservationUrl> liste = FConfig.ListerReservationsUrl();
  ASSERT_EQ(liste.size(), 8u);
  EXPECT_EQ(liste[0].PrefixeUrl, u"http://*:80/a/");  // the store's order first
  TAdminConfigHttp::TrierListeReservationsUrl(liste);
  std::vector<String> ordre;
  for (const auto& r : liste) ordre.push_back(r.PrefixeUrl);
  // Within one scheme and host kind the port counts before the path: 80 with /b/ stays ahead of
  // 8080 with /a/. Named hosts sit between the two wildcards.
  EXPECT_EQ(ordre, (std::vector<String>{u"https://+:443/a/", u"https://*:443/a/", u"http://+:80/a/", u"http://+:80/b/", u"http://+:8080/a/", u"http://a.exemple:80/a/",
                                        u"http://b.exemple:80/a/", u"http://*:80/a/"}));
}

TEST(SddlEnClair, TheAccessListIsToldInWordsNamingTheAccounts) {
  const group* utilisateurs = ::getgrnam("users");
  // Where the system has no "users" group, the alias BU is expected unchanged.
  const String users = utilisateurs != nullptr ? Utf8Decode(utilisateurs->gr_name) : u"BU";
  // GX reads as listening, GW as delegating, GA as both and GR as reading. S-1-22-1-n stands for
  // Unix user n and S-1-22-2-n for Unix group n, so both zeros read "root". A missing D: part
  // gives "Aucun droit", but an empty one gives no text. One entry that cannot be told blanks the
  // whole result, even after a readable one.
  const struct {
    const char16_t* Sddl;
    String Texte;
  } cas[] = {
      {u"D:(A;;GX;;;BU)", users + u" peut écouter"},
      {u"D:NO_ACCESS_CONTROL", u"Droits illimités"},
      {u"O:SY", u"Aucun droit"},
      {u"D:", u""},
      {u"D:(A;;GA;;;S-1-22-1-0)(D;;GW;;;S-1-22-2-0)(A;;GR;;;WD)",
       u"root peut écouter et déléguer\r\nroot ne peut pas déléguer\r\nTout le monde peut lire"},
      {u"D:(D;;GA;;;SY)(D;;GX;;;SY)(D;;GR;;;SY)", u"root ne peut ni écouter, ni déléguer\r\nroot ne peut pas écouter\r\n"
                                                 u"root ne peut pas lire"},
      // An account this system does not know: the SID as written.
      {u"D:(A;;GW;;;S-1-22-1-3999999999)", u"S-1-22-1-3999999999 peut déléguer"},
      // Another mask, or a text that does not read: nothing.
      {u"D:(A;;GX;;;BU)(A;;FA;;;WD)", u""},
      {u"D:(A;;GXGR;;;BU)", u""},
      {u"pas un SDDL", u""},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(Utf8Encode(c.Sddl));
    EXPECT_EQ(TAdminConfigHttp::SddlEnClair(c.Sddl, false), c.Texte);
    // The raw SDDL follows after a blank line even when the words are empty.
    EXPECT_EQ(TAdminConfigHttp::SddlEnClair(c.Sddl, true), c.Texte + u"\r\n\r\nSDDL : " + c.Sddl);
  }
  // Each reservation keeps its place in the result, with an empty string where there is nothing to
  // say.
  EXPECT_EQ(TAdminConfigHttp::DroitsEnClair({{u"p", u"D:NO_ACCESS_CONTROL", {}}, {u"q", u"D:", {}}}, false),
            (std::vector<String>{u"Droits illimités", u""}));
}

TEST_F(AdminConfigHttp, CertificatesAreCheckedForAnHttpsServer) {
  // Each of the first two certificates fails a single check: this one has a key but the wrong
  // role, the next the right role but no key.
  const TEmpreinteSha1 client = Certificat("client", " -addext extendedKeyUsage=clientAuth", true);
  const TEmpreinteSha1 sansCle = Certificat("sanscle", " -addext extendedKeyUsage=serverAuth", false);
  const TEmpreinteSha1 serveur = Certificat("serveur", " -addext extendedKeyUsage=serverAuth", true);
  Ref<IMagasinCertificats> magasin = OuvrirMagasinCertificatsSysteme(u"MY", true);
  // Null counts as a certificate not found, so a lookup's result can be passed on directly.
  EXPECT_EQ(Leve([&] { TAdminConfigHttp::VerifierCertificat(nullptr); }), std::string("Le certificat est introuvable."));
  EXPECT_EQ(Leve([&] { TAdminConfigHttp::VerifierCertificat(magasin->ChercherParEmpreinteSha1(client).get()); }),
            std::string("Le certificat ne convient pas car il n'a pas pour rôle de garantir l'identité d'un serveur distant."));
  EXPECT_EQ(Leve([&] { TAdminConfigHttp::VerifierCertificat(magasin->ChercherParEmpreinteSha1(sansCle).get()); }),
            std::string("Le certificat ne convient pas car il n'y a pas de clé privée associée."));
  EXPECT_NO_THROW(TAdminConfigHttp::VerifierCertificat(magasin->ChercherParEmpreinteSha1(serveur).get()));

  // Port 443 has no binding of its own: one on 8443 does not count.
  TypeLiaisonCertificat liaison;
  liaison.MasqueReseau = u"0.0.0.0:8443";
  liaison.Sha1Certificat = serveur;
  liaison.ObjetCertificat = u"serveur";
  // 4242 is the group that must be able to read the key. The rights checked below show it was
  // applied to the file.
  FConfig.CreerLiaisonCertificat(liaison, 4242);
  EXPECT_EQ(Leve([&] { FConfig.VerifierLiaisonsCertificatsAveclePort(443); }),
            std::string("Aucune liaison avec un certificat n'a été définie pour le port 443."));
  EXPECT_NO_THROW(FConfig.VerifierLiaisonsCertificatsAveclePort(8443));
  // The bound certificate's key: root and the service's group read it, nobody else.
  struct stat etat {};
  ASSERT_EQ(::stat((FDossier / "certificats/cles" / (Utf8Encode(EmpreinteSha1EnHexa(serveur)) + ".key")).c_str(), &etat), 0);
  EXPECT_EQ(etat.st_uid, 0u);
  EXPECT_EQ(etat.st_gid, 4242u);
  // The mask drops the file type but keeps the special bits, so a stray setuid or sticky bit would
  // fail too.
  EXPECT_EQ(etat.st_mode & 07777, 0640u);

  liaison.MasqueReseau = u"[::]:443";
  liaison.Sha1Certificat = client;
  // Creating a binding does not judge its certificate: the client one is accepted here and refused
  // only when the port is checked.
  FConfig.CreerLiaisonCertificat(liaison);
  EXPECT_EQ(Leve([&] { FConfig.VerifierLiaisonsCertificatsAveclePort(443); }),
            std::string("La liaison avec un certificat pour le masque réseau [::]:443 est invalide : Le certificat ne convient "
              "pas car il n'a pas pour rôle de garantir l'identité d'un serveur distant."));

  // A binding whose certificate left the store.
  TEmpreinteSha1 absent{};
  absent[0] = 0xAB;
  liaison.MasqueReseau = u"192.0.2.1:443";
  liaison.Sha1Certificat = absent;
  FConfig.CreerLiaisonCertificat(liaison);
  const std::vector<TypeLiaisonCertificat> liste = FConfig.ListerLiaisonsCertificats();
  ASSERT_EQ(liste.size(), 3u);
  EXPECT_EQ(liste[0].ObjetCertificat, u"serveur");
  EXPECT_EQ(liste[0].StrTypeAdresse, u"IP v4");
  EXPECT_EQ(liste[1].MasqueReseau, u"[::]:443");
  // 23 is the Windows value of AF_INET6, not the one Linux uses.
  EXPECT_EQ(liste[1].TypeAdresse, 23);
  EXPECT_EQ(liste[1].StrTypeAdresse, u"IP v6");
  // ObjetCertificat still held "serveur" when this binding was created, so the listing works the
  // subject out from the store.
  EXPECT_EQ(liste[2].ObjetCertificat, u"Certificat introuvable " + EmpreinteSha1EnHexa(absent));

  liaison.MasqueReseau = u"pas une adresse";
  // rfind from position 0 tests that the message starts with this text; 0x16 is 22, EINVAL.
  EXPECT_EQ(Leve([&] { FConfig.CreerLiaisonCertificat(liaison); }).rfind("Masque réseau invalide (0x00000016)", 0), 0u);
  liaison.MasqueReseau = u"0.0.0.0:8443";
  // The mask alone picks the binding: the thumbprint in liaison is still the absent one, not that
  // of the binding on 8443.
  FConfig.SupprimerLiaisonCertificat(liaison);
  EXPECT_EQ(FConfig.ListerLiaisonsCertificats().size(), 2u);
}
