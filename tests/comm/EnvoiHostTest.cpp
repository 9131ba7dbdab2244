/*
 * Pins how servers and clients announce themselves, as fixed binary records of several sizes and
 * as XML. Server records come from Serialiser and are checked at literal offsets; binary client
 * records are built by hand in ClientBinaire and given to Deserialiser, which reports the form it
 * recognised. GetVersionDepuisClient turns that form into the form of the answer. The XML tests
 * write and read back, then feed hand-written documents to show what is tolerated and what makes
 * an announcement incomplete.
 */
#include "comm/annonce/EnvoiHost.h"

#include <gtest/gtest.h>

#include <string>

#include "comm/fil/IPAddress.h"
#include "foundation/support/Exception.h"
#include "foundation/support/String.h"
#include "platform/xml/DomDocument.h"
#include "tests/comm/CodecEssai.h"

namespace {

using essai::Octets;

// Sample shared by the server tests. Its values make mistakes visible: é differs between UTF-8 and
// the 8-bit code page, the bytes of the port and of the identifier all differ so a swapped order
// shows, and the identifier is above 0x7FFFFFFF, where a signed reading would turn negative.
TEnvoiHostServeur Serveur() {
  TEnvoiHostServeur s;
  s.FGenreProcess = GP_Controleur;
  s.FGenreProduit = PKV_SV;
  s.FNomApplication = u"ControleurSV";
  s.FVersion = TypeVersion{12, 0, 2};
  s.FStrVersion = u"12.0.2";
  s.FPaysDeDistribution = BELGIQUE;
  s.FNomFichier = S("base-é.profils");
  s.FHost = u"serveur-central";
  s.FPortTCP = 0x1F91;
  s.FIdentServeurDonnees = 0xA1B2C3D4;
  s.FIdentifiantBase = u"{BASE}";
  return s;
}

// Reads a short string: a length byte at AOffset, then that many characters. Padding after them is
// not looked at.
std::string Ansi(const Octets& R, std::size_t AOffset) {
  return std::string(reinterpret_cast<const char*>(R.data()) + AOffset + 1, R[AOffset]);
}
// Little-endian. The shift binds tighter than the OR, so only the second byte moves: 0x91 then
// 0x1F gives 0x1F91.
unsigned U16(const Octets& R, std::size_t AOffset) { return R[AOffset] | R[AOffset + 1] << 8; }

TEST(EnvoiHost, BinaryServerFormsByOffset) {
  struct Cas {
    TypeVersionHostServeur Version;
    // Zero can stand for absent because offset 0 holds the length byte of the file name in each
    // form.
    std::size_t Taille, Port, Application, Version_, Ident, Base;  // 0: absent
  };
  // The file name takes 51 bytes and the host 32, so the port is at 83, or at 84 in the forms of
  // 108 and 360 bytes. The application name takes 256 (85 + 256 = 341), the version 16, the
  // identifier 4 and the base 41 (361 + 41 = 402).
  const Cas cas[] = {
      {VHS_HostServeurOldTL1, 108, 84, 0, 92, 0, 0}, {VHS_HostServeur1, 360, 84, 88, 344, 0, 0},
      {VHS_HostServeurOldTL, 109, 83, 0, 89, 105, 0}, {VHS_HostServeur2, 361, 83, 85, 341, 357, 0},
      {VHS_HostServeur3, 402, 83, 85, 341, 357, 361},
  };
  const TEnvoiHostServeur s = Serveur();
  for (const Cas& c : cas) {
    const Octets r = s.Serialiser(c.Version);
    ASSERT_EQ(r.size(), c.Taille) << c.Version;
    // é is a single byte here. The hex escape ends at the full stop; a hex digit directly after it
    // would be absorbed into the escape.
    EXPECT_EQ(Ansi(r, 0), "base-\xE9.profils");  // the 8-bit code page
    EXPECT_EQ(Ansi(r, 51), "serveur-central");
    EXPECT_EQ(U16(r, c.Port), 0x1F91u);
    if (c.Application) {
      EXPECT_EQ(Ansi(r, c.Application), "ControleurSV");
    }
    // FVersion was given three numbers; the fourth is written as 0.
    const std::uint32_t version[] = {12, 0, 2, 0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(essai::LireU32(r, c.Version_ + 4 * i), version[i]) << c.Version;
    if (c.Ident) {
      EXPECT_EQ(essai::LireU32(r, c.Ident), 0xA1B2C3D4u);
    }
    if (c.Base) {
      EXPECT_EQ(Ansi(r, c.Base), "{BASE}");
    }
    // Padding after each text is zero.
    for (std::size_t i = 51 + 1 + 15; i < 83; ++i) EXPECT_EQ(r[i], 0) << i;
  }
  // A long host is cut to 31 characters in the binary forms, kept whole in XML.
  TEnvoiHostServeur l = Serveur();
  // The host field is 32 bytes with its length byte, so cutting at 31 keeps the port and what
  // follows at their offsets.
  l.FHost = String(40, u'h');
  EXPECT_EQ(Ansi(l.Serialiser(VHS_HostServeur2), 51), std::string(31, 'h'));
  TEnvoiHostServeur relu;
  DomDocument d = DomDocument::Create();
  const Octets x = l.Serialiser(VHS_HostServeur);
  // The view borrows the bytes of x, which therefore has to outlive the call.
  ASSERT_TRUE(d.loadBytes(std::string_view(reinterpret_cast<const char*>(x.data()), x.size())));
  ASSERT_TRUE(relu.LireXml(d.documentElement()));
  EXPECT_EQ(relu.FHost, String(40, u'h'));
}

// A binary client announcement written from the table.
Octets ClientBinaire(std::size_t ATaille, Byte AGenre, const std::string& AHost, std::uint32_t APremierNumero) {
  Octets r(ATaille, 0xCC);  // the fields not read hold anything
  // The 306-byte form has one more byte ahead of the host, which moves the version from 289 to
  // 290. In each form the version is the last 16 bytes, as in 53 - 16 = 37.
  const std::size_t host = ATaille == 306 ? 2 : 1;
  const std::size_t version = ATaille == 53 ? 37 : (ATaille == 305 ? 289 : 290);
  r[0] = AGenre;
  r[host] = static_cast<Byte>(AHost.size());
  std::fill(r.begin() + static_cast<std::ptrdiff_t>(host + 1), r.begin() + static_cast<std::ptrdiff_t>(host + 32), 0);
  // AHost must not exceed 31 characters: the copy does not cut it, and a longer one would run into
  // the bytes after the field.
  std::copy(AHost.begin(), AHost.end(), r.begin() + static_cast<std::ptrdiff_t>(host + 1));
  for (int i = 0; i < 16; ++i) r[version + static_cast<std::size_t>(i)] = 0;
  // Only the two low bytes of the first number are set. For 0x0106 they are 6 then 1, and the
  // reader is expected to keep the 6.
  r[version] = static_cast<Byte>(APremierNumero);
  r[version + 1] = static_cast<Byte>(APremierNumero >> 8);
  r[version + 4] = 3;
  r[version + 8] = 7;
  return r;
}

TEST(EnvoiHost, BinaryClientFormsAndTheAnswerTheyGet) {
  struct Cas {
    std::size_t Taille;
    TypeVersionHostClient Version;
    std::size_t TailleReponse;
  };
  // The answer is recognised by its size: 109 is VHS_HostServeurOldTL and 361 is VHS_HostServeur2
  // in the server table, so both larger client forms get an answer of the same size.
  const Cas cas[] = {{53, VHC_HostClientOldTL, 109}, {305, VHC_HostClientAvant2012, 361}, {306, VHC_HostClientAvant2013, 361}};
  for (const Cas& c : cas) {
    TEnvoiHostClient client;
    TypeVersionHostClient version{};
    ASSERT_TRUE(client.Deserialiser(ClientBinaire(c.Taille, GP_Serveur, "poste-7", 0x0106), version)) << c.Taille;
    EXPECT_EQ(version, c.Version);
    EXPECT_EQ(client.FGenreProcess, GP_Serveur);
    EXPECT_EQ(client.FHost, u"poste-7");
    EXPECT_EQ(client.FVersion, (TypeVersion{6, 3, 7, 0}));  // the low byte of each number
    EXPECT_EQ(Serveur().Serialiser(TEnvoiHostServeur::GetVersionDepuisClient(version)).size(), c.TailleReponse);
  }
  EXPECT_EQ(TEnvoiHostServeur::GetVersionDepuisClient(VHC_HostClient), VHS_HostServeur);

  // A length byte above 31 raises; other sizes are refused.
  Octets faux = ClientBinaire(53, GP_Client, "x", 1);
  // Offset 1 is the host's length byte in the 53-byte form, and 32 is the first value that does
  // not fit. A caller has to expect both an exception for this and a false result for an unknown
  // size.
  faux[1] = 32;
  TEnvoiHostClient client;
  TypeVersionHostClient version{};
  try {
    client.Deserialiser(faux, version);
    // Reached only when nothing was raised. An exception of another type is not caught here and
    // fails the test as well.
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), S("Une chaîne courte ANSI de taille 32 ne peut être traitée en tant que TypeChaineCourte31Ansi"));
  }
  // Neighbours of the three known sizes, plus tiny ones. Filled with zeros, they cannot pass for
  // XML either.
  for (std::size_t taille : {0u, 2u, 52u, 54u, 304u, 307u}) {
    EXPECT_FALSE(client.Deserialiser(Octets(taille, 0), version)) << taille;
  }
}

TEST(EnvoiHost, XmlClientAnnouncement) {
  TEnvoiHostClient c;
  c.FGenreProcess = GP_ServeurHttp;
  c.FGenreProduit = PKV_MERIDO;
  c.FVersion = TypeVersion{20, 26, 1};
  c.FStrVersion = u"2026.1";
  c.FPaysDeDistribution = SUISSE;
  // 44 characters with accents: longer than the binary field allows, and expected back whole.
  c.FHost = S("poste-très-long-nom-de-machine-au-delà-de-31");
  c.FAdressesIpLocales = {static_cast<Cardinal>(TIPAddress::Parse(u"192.168.1.10")->GetAddressBytes()),
                          static_cast<Cardinal>(TIPAddress::Parse(u"10.0.0.200")->GetAddressBytes())};
  c.FOptions = OptionLancement(OL_MiseAJour);
  const Octets x = c.EnXml();
  const std::string texte(x.begin(), x.end());
  // A search from position 0 with rfind can match only at the start, so this checks that the text
  // begins with the declaration.
  EXPECT_EQ(texte.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << texte;
  EXPECT_NE(texte.find("<AdresseIpLocale>167880896</AdresseIpLocale>"), std::string::npos) << texte;
  EXPECT_NE(texte.find("<AdresseIpLocale>-939524086</AdresseIpLocale>"), std::string::npos) << texte;
  EXPECT_NE(texte.find("<GenreProcess>GP_ServeurHttp</GenreProcess>"), std::string::npos);
  EXPECT_NE(texte.find("<Options>;MAJ;</Options>"), std::string::npos);
  EXPECT_LT(texte.find("<PaysDistribution>"), texte.find("<Host>"));

  TEnvoiHostClient lu;
  TypeVersionHostClient version{};
  ASSERT_TRUE(lu.Deserialiser(x, version));
  EXPECT_EQ(version, VHC_HostClient);
  EXPECT_EQ(lu.FGenreProcess, GP_ServeurHttp);
  EXPECT_EQ(lu.FGenreProduit, PKV_MERIDO);
  EXPECT_EQ(lu.FVersion, (TypeVersion{20, 26, 1}));
  EXPECT_EQ(lu.FPaysDeDistribution, SUISSE);
  EXPECT_EQ(lu.FHost, c.FHost);
  EXPECT_EQ(lu.FAdressesIpLocales, c.FAdressesIpLocales);
  EXPECT_EQ(lu.FOptions, OptionLancement(OL_MiseAJour));
  // XML is answered with XML.
  EXPECT_EQ(Serveur().Serialiser(TEnvoiHostServeur::GetVersionDepuisClient(version))[0], '<');

  // With a byte-order mark it is not recognised as XML, and no binary form has its size.
  EXPECT_FALSE(lu.Deserialiser(essai::Concat(Octets{0xEF, 0xBB, 0xBF}, x), version));
}

TEST(EnvoiHost, XmlClientReadingTable) {
  struct Cas {
    const char* Corps;
    bool Complet;
    TypeGenreProcess Genre;
    TypeOptionsLancement Options;
  };
  // Names match in either case, an unknown process kind becomes 255 without making the
  // announcement incomplete, an unknown option is ignored and Options may be missing. A missing
  // Host or GenreProcess, a version number that is not numeric or a dotted address gives false.
  const Cas cas[] = {
      {"<GenreProcess>GP_Client</GenreProcess><GenreProduit>PKV_SV</GenreProduit><Host>h</Host><Options>;</Options>",
       true, GP_Client, 0},
      {"<GenreProcess>gp_relais</GenreProcess><GenreProduit>PKV_SV</GenreProduit><Host>h</Host><Options>;X;MAJ;</Options>",
       true, GP_Relais, 1},
      {"<GenreProcess>GP_Autre</GenreProcess><GenreProduit>PKV_SV</GenreProduit><Host>h</Host>", true,
       static_cast<TypeGenreProcess>(255), 0},
      {"<GenreProcess>GP_Client</GenreProcess><GenreProduit>PKV_SV</GenreProduit><Options>MAJ;</Options>", false,
       GP_Client, 0},
      {"<GenreProduit>PKV_SV</GenreProduit><Host>h</Host>", false, GP_Inconnu, 0},
      {"<GenreProcess>GP_Client</GenreProcess><GenreProduit>PKV_SV</GenreProduit><Host>h</Host>"
       "<NumeroVersion>1</NumeroVersion><NumeroVersion>x</NumeroVersion>",
       false, GP_Client, 0},
      {"<GenreProcess>GP_Client</GenreProcess><GenreProduit>PKV_SV</GenreProduit><Host>h</Host>"
       "<AdresseIpLocale>1.2.3.4</AdresseIpLocale>",
       false, GP_Client, 0},
  };
  for (const Cas& c : cas) {
    const std::string doc = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Root>") + c.Corps + "</Root>";
    TEnvoiHostClient lu;
    TypeVersionHostClient version{};
    EXPECT_EQ(lu.Deserialiser(Octets(doc.begin(), doc.end()), version), c.Complet) << c.Corps;
    // Fields are compared even when the result is false: what was read stays in the object, so a
    // caller must test the result before relying on them.
    EXPECT_EQ(lu.FGenreProcess, c.Genre) << c.Corps;
    EXPECT_EQ(lu.FOptions, c.Options) << c.Corps;
  }
  // The first two are cut short; the third is well formed but declares an entity in a DOCTYPE.
  // Each has to give false without raising.
  for (const char* mauvais : {"<?xml", "<?xml version=\"1.0\"?><Root>", "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e \"x\">]><Root/>"}) {
    const std::string doc = mauvais;
    TEnvoiHostClient lu;
    TypeVersionHostClient version{};
    EXPECT_FALSE(lu.Deserialiser(Octets(doc.begin(), doc.end()), version)) << mauvais;
  }
}

TEST(EnvoiHost, XmlServerAnnouncementReadsBack) {
  const TEnvoiHostServeur s = Serveur();
  const Octets x = s.Serialiser(VHS_HostServeur);
  DomDocument d = DomDocument::Create();
  ASSERT_TRUE(d.loadBytes(std::string_view(reinterpret_cast<const char*>(x.data()), x.size())));
  TEnvoiHostServeur lu;
  ASSERT_TRUE(lu.LireXml(d.documentElement()));
  EXPECT_EQ(lu.FGenreProcess, GP_Controleur);
  EXPECT_EQ(lu.FVersion, s.FVersion);
  EXPECT_EQ(lu.FNomFichier, s.FNomFichier);
  EXPECT_EQ(lu.FPortTCP, s.FPortTCP);
  // 0xA1B2C3D4 does not fit a positive signed 32-bit number, so this shows that the identifier
  // survives its passage through text.
  EXPECT_EQ(lu.FIdentServeurDonnees, s.FIdentServeurDonnees);
  EXPECT_EQ(lu.FIdentifiantBase, s.FIdentifiantBase);
  EXPECT_EQ(lu.FPaysDeDistribution, BELGIQUE);
}

}  // namespace
