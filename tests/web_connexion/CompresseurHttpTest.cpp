/*
 * Checks the choice and application of a content coding, from the client's header to the bytes
 * sent. TListeFormatsCompressionHttp turns Accept-Encoding into a list sorted by weight,
 * TZCompresseurHttp does the deflate compression, and TGestionnaireCompresseursHttp uses both to
 * compress, send as is or refuse. Compressed output is decoded with zlib directly, so it is
 * measured against the standard format and not against the class's own idea of it.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include "foundation/support/Stream.h"
#include "foundation/support/String.h"
#include "tests/web_connexion/EchangeEssai.h"
#include "web/compression/CompresseurHttp.h"

namespace {

// Writes the list in its own order as "name=weight". std::to_string gives six decimals, and five
// characters keep three of them: 0.250000 becomes 0.250.
String Formats(const String& AEntete) {
  const auto liste = TListeFormatsCompressionHttp::GetFormatsCompressionAcceptes(AEntete);
  String texte;
  for (int i = 0; i < liste->Nombre(); ++i) {
    if (i > 0) texte += u" ";
    texte += liste->Element(i).Nom() + u"=" + Utf8Decode(std::to_string(liste->Element(i).Poids()).substr(0, 5));
  }
  return texte;
}

TEST(FormatsCompressionHttp, AcceptEncodingIsReadWithBlanksAroundSeparators) {
  // Entries are sorted by falling weight, and equal weights keep the header's order. When neither
  // identity nor "*" is named, identity is added at half the lowest non-zero weight: 0.2, 0.8 and
  // 0.2 give 0.1, and with no such weight it gets 0.5. An unreadable weight counts as 1, and an
  // entry without a name is dropped.
  struct Cas {
    const char16_t* Entete;
    const char16_t* Attendu;
  } cas[] = {
      {u"", u"identity=0.500"},
      {u"   ", u"identity=0.500"},
      {u"gzip, deflate", u"gzip=1.000 deflate=1.000 identity=0.500"},
      {u"gzip,deflate,br", u"gzip=1.000 deflate=1.000 br=1.000 identity=0.500"},
      {u"deflate;q=0", u"identity=0.500 deflate=0.000"},
      {u"deflate; q=0", u"identity=0.500 deflate=0.000"},
      {u"deflate ; Q = 0.5 , gzip", u"gzip=1.000 deflate=0.500 identity=0.250"},
      {u"identity;q=0", u"identity=0.000"},
      {u"*", u"*=1.000"},
      {u"deflate;q=0, *", u"*=1.000 deflate=0.000"},
      {u"a;q=0.2, b;q=0.8, c;q=0.2", u"b=0.800 a=0.200 c=0.200 identity=0.100"},
      {u"a;q=x, b;q=1.5.2, c;q=", u"a=1.000 b=1.000 c=1.000 identity=0.500"},
      {u"a;level=1;q=0.3", u"a=0.300 identity=0.150"},
      {u",,;q=0.1, ,", u"identity=0.500"},
      {u"IDENTITY;q=0.2, gzip", u"gzip=1.000 IDENTITY=0.200"},
  };
  for (const Cas& c : cas) EXPECT_EQ(Formats(c.Entete), c.Attendu) << Utf8Encode(c.Entete);
}

// ANombre times AItem, joined by ", ".
String Repete(const std::string& AItem, int ANombre) {
  std::string texte;
  for (int i = 0; i < ANombre; ++i) texte += (i == 0 ? "" : ", ") + AItem;
  return Utf8Decode(texte);
}

// What a client may send is read only within bounds: a longer or more crowded header stands for
// the identity coding alone, so that choosing a coding never costs more than a few of them.
TEST(FormatsCompressionHttp, BeyondItsBoundsTheHeaderStandsForIdentityAlone) {
  // Nombre includes the identity entry added by the parser: 32 entries give 33, while a 33rd entry
  // sets the header aside and leaves 1. In the same way a name of 1024 characters is read and one
  // of 1025 is not. Identity weighs 1.0 when the header is set aside, against 0.5 for an empty
  // header.
  struct Cas {
    String Entete;
    int Nombre;  // of entries read
    double PoidsIdentite;
  } cas[] = {
      {Repete("a;q=0.5", 32), 33, 0.25},
      {Repete("a;q=0.5", 33), 1, 1.0},
      {String(1024, u'a'), 2, 0.5},
      {String(1025, u'a'), 1, 1.0},
      {Repete("*", 2000) + u", " + Repete("a;q=0.5", 2000) + u", deflate;q=0, identity;q=0", 1, 1.0},
  };
  for (const Cas& c : cas) {
    const auto liste = TListeFormatsCompressionHttp::GetFormatsCompressionAcceptes(c.Entete);
    // Stops the test on a wrong count, because the last element is read next.
    ASSERT_EQ(liste->Nombre(), c.Nombre) << c.Entete.size();
    const TFormatCompressionHttp& dernier = liste->Element(liste->Nombre() - 1);
    EXPECT_EQ(dernier.Nom(), u"identity");
    EXPECT_EQ(dernier.Poids(), c.PoidsIdentite);
  }
}

// ATaille must be at least the decompressed size, or uncompress fails. The variable taille goes in
// as the capacity and comes out as the number of bytes written.
TBytes Inflater(const TBytes& AOctets, std::size_t ATaille) {
  TBytes sortie(ATaille);
  uLongf taille = ATaille;
  EXPECT_EQ(uncompress(sortie.data(), &taille, AOctets.data(), AOctets.size()), Z_OK);
  sortie.resize(taille);
  return sortie;
}

TEST(ZCompresseurHttp, DeflateIsTheZlibFormatClientsDecode) {
  Ref<ICompresseurHttp> z(Creer<TZCompresseurHttp>());
  TBytes octets;
  // The literal has 14 characters, so the modulo repeats it without its final NUL.
  for (int i = 0; i < 20000; ++i) octets.push_back(static_cast<Byte>("<p>bonjour</p>"[i % 14]));
  const TBytes original = octets;
  z->CompresserOctets(octets);
  EXPECT_LT(octets.size(), original.size() / 10);
  EXPECT_EQ(Inflater(octets, original.size()), original);
  // An empty input still becomes a complete zlib stream, which decodes to nothing.
  TBytes vide;
  z->CompresserOctets(vide);
  EXPECT_EQ(Inflater(vide, 1).size(), 0u);

  String texte = u"été été été été été";
  const String avant = texte;
  z->CompresserTexte(texte);
  TBytes compresse;
  // CompresserTexte packs two compressed bytes into each code unit, low byte first; this loop
  // takes them apart in the same order.
  for (char16_t c : texte) {
    compresse.push_back(static_cast<Byte>(c & 0xFF));
    compresse.push_back(static_cast<Byte>(c >> 8));
  }
  // An odd stream was padded with one zero byte; zlib ignores what follows its end.
  const TBytes utf16 = Inflater(compresse, avant.size() * 2);
  EXPECT_EQ(String(reinterpret_cast<const char16_t*>(utf16.data()), utf16.size() / 2), avant);

  // The coding's name is compared without regard to case, and "*" is taken as well. Some browsers
  // are refused by their user agent even when they ask for deflate: MSIE 6.0 is while 7.0 is not,
  // and Safari's Version/4.0.5 is while 5.0 is not.
  struct Cas {
    const char16_t* Nom;
    const char16_t* Agent;
    bool Accepte;
  } cas[] = {
      {u"deflate", u"Mozilla/5.0 Firefox/120", true},
      {u"DEFLATE", u"", true},
      {u"*", u"", true},
      {u"gzip", u"", false},
      {u"identity", u"", false},
      {u"deflate", u"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)", false},
      {u"deflate", u"Mozilla/4.0 (compatible; MSIE 7.0)", true},
      {u"deflate", u"Mozilla/5.0 Version/4.0.5 Safari/531", false},
      {u"deflate", u"Mozilla/5.0 Version/5.0 Safari/533", true},
  };
  for (const Cas& c : cas) EXPECT_EQ(z->Accepte(c.Nom, c.Agent), c.Accepte) << Utf8Encode(c.Nom) << Utf8Encode(c.Agent);
}

// Resultat is false when no coding the client accepts can be produced. An empty Codage with a true
// Resultat means that the input is sent as it is.
struct CasGestionnaire {
  const char* AcceptEncoding;  // none when null
  const char* Agent;
  bool Actif;
  bool Resultat;
  const char16_t* Codage;
};

TEST(GestionnaireCompresseursHttp, ChoosesACodingTheIdentityOrRefusal) {
  // An explicit refusal beats the wildcard: "deflate;q=0, *" falls back to identity. "*;q=0"
  // refuses identity too, so nothing is left. "gzip;q=1, identity;q=0" fails because the one
  // compressor registered does not do gzip. The coding is reported as the client spelled it,
  // "Deflate" included, and "*" is reported as "deflate".
  const CasGestionnaire cas[] = {
      {"gzip, deflate", "Firefox", true, true, u"deflate"},
      {"gzip, deflate", "Mozilla/4.0 (compatible; MSIE 6.0)", true, true, u""},
      {"gzip, deflate", "Firefox", false, true, u""},
      {"identity;q=0", "Firefox", true, false, u""},
      {"deflate;q=0", "Firefox", true, true, u""},
      {"deflate; q=0", "Firefox", true, true, u""},
      {"*", "Firefox", true, true, u"deflate"},
      {"*", "Firefox", false, true, u""},
      {"*;q=0", "Firefox", true, false, u""},
      {"deflate;q=0, *", "Firefox", true, true, u""},
      {"gzip;q=1, identity;q=0", "Firefox", true, false, u""},
      {"Deflate", "Firefox", true, true, u"Deflate"},
      {nullptr, "Firefox", true, true, u""},
  };
  TGestionnaireCompresseursHttp gestionnaire;
  gestionnaire.AjouterCompresseur(Ref<ICompresseurHttp>(Creer<TZCompresseurHttp>()));
  for (const CasGestionnaire& c : cas) {
    std::vector<std::pair<std::string, std::string>> entetes{{"User-Agent", c.Agent}};
    if (c.AcceptEncoding != nullptr) entetes.emplace_back("Accept-Encoding", c.AcceptEncoding);
    TEchangeEssai e("GET", "/racine/x", "127.0.0.1", entetes);
    const std::string texte(5000, 'a');
    TMemoryStream entree(TBytes(texte.begin(), texte.end()));
    // A compressor reading from the current position would see just the last 1000 of the 5000
    // bytes.
    entree.SetPosition(4000);
    std::unique_ptr<TMemoryStream> sortie;
    // These two start with values that do not agree with an uncompressed result, so outputs left
    // unset would show.
    bool compresse = true;
    String codage = u"x";
    gestionnaire.SetActif(c.Actif);
    const bool resultat = gestionnaire.CompresserStream(entree, sortie, compresse, codage, e.Connexion());
    const std::string trace = c.AcceptEncoding ? c.AcceptEncoding : "(none)";
    EXPECT_EQ(resultat, c.Resultat) << trace;
    EXPECT_EQ(codage, c.Codage) << trace;
    EXPECT_EQ(compresse, !codage.empty()) << trace;
    // An output stream is made even on refusal, where it is empty.
    ASSERT_NE(sortie, nullptr);
    if (!c.Resultat) {
      EXPECT_EQ(sortie->Size(), 0) << trace;
    } else if (compresse) {
      EXPECT_EQ(Inflater(sortie->Bytes(), texte.size()), TBytes(texte.begin(), texte.end())) << trace;
    } else {
      // The whole input, from its start.
      EXPECT_EQ(sortie->Bytes(), TBytes(texte.begin(), texte.end())) << trace;
    }
  }
  // Sent as it is: an input whatever the client accepts when it is empty, and any input for a
  // crowded header of wildcards, codings nobody takes and refusals, with a long user agent.
  const std::string attaque =
      Utf8Encode(Repete("*", 2000) + u", " + Repete("a;q=0.5", 2000)) + ", deflate;q=0, identity;q=0";
  // With "identity;q=0" a 5000-byte input is refused in the table above, but an empty one succeeds
  // since there is nothing to encode. The second header is past the parser's bounds, so its
  // refusals of deflate and identity are not read.
  const struct {
    std::string AcceptEncoding;
    TBytes Entree;
  } telsQuels[] = {{"identity;q=0", TBytes()}, {attaque, TBytes(5000, 'a')}};
  for (const auto& c : telsQuels) {
    TEchangeEssai e("GET", "/racine/x", "127.0.0.1",
                    {{"Accept-Encoding", c.AcceptEncoding}, {"User-Agent", std::string(8192, 'M')}});
    TMemoryStream entree(c.Entree);
    std::unique_ptr<TMemoryStream> sortie;
    bool compresse = true;
    String codage;
    gestionnaire.SetActif(true);
    EXPECT_TRUE(gestionnaire.CompresserStream(entree, sortie, compresse, codage, e.Connexion()));
    EXPECT_FALSE(compresse);
    EXPECT_EQ(sortie->Bytes(), c.Entree);
  }
}

}  // namespace
