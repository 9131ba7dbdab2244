/*
 * Pins down the byte layout and error behaviour of two binary formatters: Plat writes bare values,
 * while Taille puts a 4-byte little-endian size before each number. Tests write through a
 * formatter, take the bytes out with Octets and build a reader over them with Lecteur. The plain
 * form carries no type tags, so reads must follow the order of the writes. Strict mode, the
 * default, raises on short or mis-sized data where lenient mode returns -1; an out-of-range
 * enumeration raises on reading in both. Value reads and writes return the bytes moved, counts and
 * sizes included.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/serialisation/Version.h"
#include "foundation/support/String.h"
#include "tests/foundation/CompteurAllocations.h"
#include "tests/foundation/FormateurTestUtil.h"

// The underlying type is one byte, yet a value travels as four: Bleu is written 02 00 00 00. Only
// 0 to 2 are in range.
enum TypeCouleur : Byte { Rouge, Vert, Bleu };
DECLARE_ENUM_NOMS(TypeCouleur, u"Rouge", u"Vert", u"Bleu")

namespace {

using essai::Formateur;
using essai::Hex;

using Plat = Formateur<TBinaryFormatter>;
using Taille = Formateur<TBinaryFormatterWithSize>;

TEST(BinaryFormatter, GoldenBytesOfPrimitivesInBothEncodings) {
  struct Cas {
    const char* nom;
    std::function<void(IFormatter*)> ecrire;
    const char* plat;
    const char* prefixe;
  };
  // Strings already begin with their byte count, so both forms agree on them, and a missing object
  // or class is written as the text NIL. Elsewhere the second form adds a size to each part:
  // version 6.0.12 is a count of 3 and three integers, 16 bytes plain, and 32 once each of the
  // four has its own size. An empty section leaves nothing in the plain form and a zero size in
  // the other.
  const Cas cas[] = {
      {"Integer 1", [](IFormatter* f) { f->EcrireInteger(1); }, "01 00 00 00", "04 00 00 00 01 00 00 00"},
      {"LongInt = Integer", [](IFormatter* f) { f->EcrireLongInt(-2); }, "FE FF FF FF", "04 00 00 00 FE FF FF FF"},
      {"Cardinal", [](IFormatter* f) { f->EcrireLongWord(0x12345678u); }, "78 56 34 12", "04 00 00 00 78 56 34 12"},
      {"Boolean true", [](IFormatter* f) { f->EcrireBoolean(true); }, "01", "01 00 00 00 01"},
      {"Char", [](IFormatter* f) { f->EcrireChar(u'é'); }, "E9 00", "02 00 00 00 E9 00"},
      {"SmallInt", [](IFormatter* f) { f->EcrireSmallInt(-1); }, "FF FF", "02 00 00 00 FF FF"},
      {"Int64", [](IFormatter* f) { f->EcrireInt64(0x0102030405060708ll); }, "08 07 06 05 04 03 02 01",
       "08 00 00 00 08 07 06 05 04 03 02 01"},
      {"Double = Real", [](IFormatter* f) { f->EcrireReal(1.0); }, "00 00 00 00 00 00 F0 3F",
       "08 00 00 00 00 00 00 00 00 00 F0 3F"},
      {"Single", [](IFormatter* f) { f->EcrireSingle(1.0f); }, "00 00 80 3F", "04 00 00 00 00 00 80 3F"},
      {"Extended 1", [](IFormatter* f) { f->EcrireExtended(1.0L); }, "00 00 00 00 00 00 00 80 FF 3F",
       "0A 00 00 00 00 00 00 00 00 00 00 80 FF 3F"},
      {"GUID", [](IFormatter* f) { f->EcrireGUID(IFSTout::iid); },
       "12 66 76 F6 48 2D 21 41 A0 57 46 E5 8A F0 58 5A", "10 00 00 00 12 66 76 F6 48 2D 21 41 A0 57 46 E5 8A F0 58 5A"},
      {"empty string", [](IFormatter* f) { f->EcrireString(u""); }, "00 00 00 00", "00 00 00 00"},
      {"NIL string", [](IFormatter* f) { f->EcrireString(u"NIL"); }, "03 00 00 00 4E 49 4C", "03 00 00 00 4E 49 4C"},
      {"UTF-8 string", [](IFormatter* f) { f->EcrireString(u"é"); }, "02 00 00 00 C3 A9", "02 00 00 00 C3 A9"},
      {"no object", [](IFormatter* f) { f->EcrireObjetInterface(nullptr, TFSTout::Classe()); }, "03 00 00 00 4E 49 4C",
       "03 00 00 00 4E 49 4C"},
      {"no class", [](IFormatter* f) { f->EcrireClasse(nullptr); }, "03 00 00 00 4E 49 4C", "03 00 00 00 4E 49 4C"},
      {"empty section", [](IFormatter* f) { f->DebutEcritureSection(u"S"); f->FinEcritureSection(); }, "", "00 00 00 00"},
      {"version 6.0.12", [](IFormatter* f) { TypeVersion{6, 0, 12}.Serialiser(f); },
       "03 00 00 00 06 00 00 00 00 00 00 00 0C 00 00 00",
       "04 00 00 00 03 00 00 00 04 00 00 00 06 00 00 00 04 00 00 00 00 00 00 00 04 00 00 00 0C 00 00 00"},
      {"enumeration", [](IFormatter* f) { f->Ecrire(Bleu); }, "02 00 00 00", "04 00 00 00 02 00 00 00"},
      {"empty dynamic array", [](IFormatter* f) { f->Ecrire(std::vector<Integer>{}); }, "00 00 00 00", "04 00 00 00 00 00 00 00"},
      {"dynamic array of bytes", [](IFormatter* f) { f->Ecrire(std::vector<Byte>{7, 8}); }, "02 00 00 00 07 08",
       "04 00 00 00 02 00 00 00 01 00 00 00 07 01 00 00 00 08"},
  };
  for (const Cas& c : cas) {
    Plat p;
    c.ecrire(p.get());
    EXPECT_EQ(Hex(p.Octets()), c.plat) << c.nom;
    Taille t;
    c.ecrire(t.get());
    EXPECT_EQ(Hex(t.Octets()), c.prefixe) << c.nom;
  }
}

TEST(BinaryFormatter, SetsTakeTheByteCountOfTheirElementRange) {
  Plat p;
  p->Ecrire(TEnsemble<3, 5>{3, 5});
  p->Ecrire(TEnsemble<0, 255>{0, 255});
  p->Ecrire(TEnsemble<7, 8>{7, 8});
  const TBytes o = p.Octets();
  ASSERT_EQ(o.size(), 1u + 32u + 2u);
  EXPECT_EQ(o[0], 0x28);
  EXPECT_EQ(o[1], 0x01);
  EXPECT_EQ(o[32], 0x80);
  EXPECT_EQ(Hex(TBytes(o.begin() + 33, o.end())), "80 01");

  Taille t;
  t->Ecrire(TEnsemble<7, 8>{8});
  EXPECT_EQ(Hex(t.Octets()), "02 00 00 00 00 01");

  auto l = Plat::Lecteur(o);
  TEnsemble<3, 5> a;
  TEnsemble<0, 255> b;
  TEnsemble<7, 8> c;
  EXPECT_EQ(l->Lire(a), 1);
  EXPECT_EQ(l->Lire(b), 32);
  EXPECT_EQ(l->Lire(c), 2);
  EXPECT_EQ(a, (TEnsemble<3, 5>{3, 5}));
  EXPECT_TRUE(b.Contient(255) && b.Contient(0) && !b.Contient(1));
  EXPECT_EQ(c, (TEnsemble<7, 8>{7, 8}));
}

TEST(BinaryFormatter, ValuesRoundTripThroughBothEncodings) {
  // The second argument serves only for its type, which names the Lecteur to call. The values are
  // read back in the exact order of the writes.
  auto allerRetour = [](auto formateur, auto lecteur) {
    auto& w = formateur;
    w->EcrireBoolean(true);
    w->EcrireShortInt(-5);
    w->EcrireWord(65535);
    w->EcrireCardinal(0xFFFFFFFFu);
    w->EcrireInt64(std::numeric_limits<Int64>::min());
    w->EcrireDouble(-2.5);
    w->EcrireExtended(3.14159265358979323846L);
    // This value lies below the smallest normal 80-bit number, about 3.4e-4932, so it checks that
    // denormals survive.
    w->EcrireExtended(-1e-4940L);
    w->EcrireDateTime(45000.75);
    w->EcrireString(u"Année 2024 — ok");
    w->EcrireClasse(TBinaryFormatter::StaticClass());
    w->Ecrire(std::vector<String>{u"a", u"", u"ç"});
    auto r = decltype(lecteur)::Lecteur(w.Octets());
    bool b = false;
    ShortInt si = 0;
    Word wd = 0;
    Cardinal c = 0;
    Int64 i64 = 0;
    double d = 0, dt = 0;
    long double e = 0, den = 0;
    String s;
    TClass classe = nullptr;
    // Starts non-empty so that a read that appended instead of replacing would show.
    std::vector<String> v{u"reste"};
    r->LireBoolean(b);
    r->LireShortInt(si);
    r->LireWord(wd);
    r->LireCardinal(c);
    r->LireInt64(i64);
    r->LireDouble(d);
    r->LireExtended(e);
    r->LireExtended(den);
    r->LireDateTime(dt);
    r->LireString(s);
    r->LireClasse(classe);
    r->Lire(v);
    EXPECT_TRUE(b);
    EXPECT_EQ(si, -5);
    EXPECT_EQ(wd, 65535);
    EXPECT_EQ(c, 0xFFFFFFFFu);
    EXPECT_EQ(i64, std::numeric_limits<Int64>::min());
    EXPECT_EQ(d, -2.5);
    EXPECT_EQ(e, 3.14159265358979323846L);
    EXPECT_EQ(den, -1e-4940L);
    EXPECT_EQ(dt, 45000.75);
    EXPECT_EQ(s, u"Année 2024 — ok");
    EXPECT_EQ(classe, TBinaryFormatter::StaticClass());
    EXPECT_EQ(v, (std::vector<String>{u"a", u"", u"ç"}));
    EXPECT_EQ(r.Flux().Restant(), 0);
  };
  allerRetour(Plat(), Plat());
  allerRetour(Taille(), Taille());
}

TEST(BinaryFormatter, ExtendedKeepsInfinitiesAndNaN) {
  Plat p;
  p->EcrireExtended(std::numeric_limits<long double>::infinity());
  p->EcrireExtended(-0.0L);
  p->EcrireExtended(std::numeric_limits<long double>::quiet_NaN());
  // Ten bytes each: eight of mantissa, then exponent and sign. Infinity keeps the explicit top
  // mantissa bit (80), negative zero has only the sign bit set, and the quiet NaN adds the next
  // mantissa bit (C0).
  EXPECT_EQ(Hex(p.Octets()), "00 00 00 00 00 00 00 80 FF 7F 00 00 00 00 00 00 00 00 00 80 00 00 00 00 00 00 00 C0 FF 7F");
  auto r = Plat::Lecteur(p.Octets());
  long double a = 0, b = 1, c = 0;
  r->LireExtended(a);
  r->LireExtended(b);
  r->LireExtended(c);
  EXPECT_TRUE(std::isinf(a) && a > 0);
  EXPECT_TRUE(b == 0 && std::signbit(b));
  EXPECT_TRUE(std::isnan(c));
}

TEST(BinaryFormatter, ShortReadRaisesInStrictModeAndGivesMinusOneOtherwise) {
  auto strict = Plat::Lecteur({1, 2});
  Integer i = 0;
  EXPECT_THROW(strict->LireInteger(i), EReadError);
  try {
    auto r = Plat::Lecteur({1, 2});
    r->LireInteger(i);
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), u"Erreur de lecture du flux");
  }
  auto souple = Plat::Lecteur({1, 2});
  souple->SetModeStrict(false);
  EXPECT_EQ(souple->LireInteger(i), -1);
  // A string count beyond the bytes that remain is refused before anything is allocated.
  auto menteur = Plat::Lecteur({0xFF, 0xFF, 0xFF, 0x7F, 'a'});
  String s;
  EXPECT_THROW(menteur->LireString(s), EReadError);
  auto menteurSouple = Plat::Lecteur({0xFF, 0xFF, 0xFF, 0x7F, 'a'});
  menteurSouple->SetModeStrict(false);
  EXPECT_EQ(menteurSouple->LireString(s), -1);
  auto tableau = Plat::Lecteur({0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3});
  std::vector<Integer> v;
  EXPECT_THROW(tableau->Lire(v), EReadError);
  EXPECT_TRUE(v.empty());
  // The count 0x40000000 has nothing behind it. At 4 bytes a number it asks for 0x100000000 bytes,
  // which wraps to 0 in 32 bits, so a 32-bit product could not be compared with the bytes left.
  auto version = Plat::Lecteur({0x00, 0x00, 0x00, 0x40});
  TypeVersion ver;
  EXPECT_THROW(ver.Deserialiser(version.get()), EReadError);
}

TEST(BinaryFormatter, EnumerationsOutOfRange) {
  TypeCouleur horsBornes = static_cast<TypeCouleur>(7);
  Plat strict;
  EXPECT_THROW(strict->Ecrire(horsBornes), ERangeError);
  EXPECT_TRUE(strict.Octets().empty()) << "nothing is written";

  Plat souple;
  souple->SetModeStrict(false);
  EXPECT_EQ(souple->Ecrire(horsBornes), 4);
  // Leniency lets 7 be written, but neither mode accepts it back: the read raises and c keeps its
  // former value.
  for (bool modeStrict : {true, false}) {
    auto r = Plat::Lecteur(souple.Octets());
    r->SetModeStrict(modeStrict);
    TypeCouleur c = Rouge;
    EXPECT_THROW(r->Lire(c), ERangeError);
    EXPECT_EQ(c, Rouge);
  }
  // A set with a bit outside its element range.
  TEnsemble<3, 5> faux;
  // Bit 0 stands for element 0, outside 3..5. The byte 0x41 read below has bits 0 and 6 set, one
  // on each side of the range.
  faux.Octets[0] = 0x01;
  EXPECT_THROW(strict->Ecrire(faux), ERangeError);
  auto r = Plat::Lecteur({0x41});
  EXPECT_THROW(r->Lire(faux), ERangeError);
}

// A dynamic array announces its length first: storage follows the elements really read.
TEST(BinaryFormatter, AnnouncedArrayLengthReservesNoMoreThanTheStreamHolds) {
  constexpr Int64 kTaille = 8 << 20;
  Plat ecrit;
  // The announced count is 8388604, exactly the number of bytes that follow, so a check against
  // the bytes left lets it pass. Each empty string takes 4 of them, so 2097151 are read before the
  // stream runs out and the read raises.
  ecrit->EcrireInteger(static_cast<Integer>(kTaille - 4));  // one byte an element: within the bytes left
  TBytes octets = ecrit.Octets();
  octets.resize(kTaille);  // then empty strings until the stream runs out
  Plat r = Plat::Lecteur(octets);
  std::vector<String> textes;
  essai::TMesureAllocations mesure;
  EXPECT_THROW(r->Lire(textes), EReadError);
  // Each empty string takes 4 bytes of the stream and a String of its own in memory.
  EXPECT_LE(mesure.Pic(), 16 * static_cast<std::size_t>(kTaille));
}

TEST(BinaryFormatter, UnsupportedKindsAndFixedPoint) {
  Plat p;
  Int64 monnaie = 12345;
  // The type decides the outcome: currency and comp are passed over with 0 bytes and no exception,
  // even in strict mode, whereas the wide character below raises.
  EXPECT_EQ(p->EcrireValeur(&monnaie, TypeInfoCurrency()), 0);
  EXPECT_EQ(p->EcrireValeur(&monnaie, TypeInfoComp()), 0);
  EXPECT_TRUE(p.Octets().empty());
  char16_t c = u'x';
  try {
    p->Ecrire(c);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"TBinaryFormatter.Write () ne sait pas écrire une donnée de type tkWChar");
  }
  // Works on a copy so that the shared type information stays intact. Without an element type the
  // array is refused even though v is empty, and Nom is quoted in the message.
  TTypeInfo tableauSansType = *TypeInfo<std::vector<Integer>>();
  tableauSansType.TypeElement = nullptr;
  tableauSansType.Nom = u"TTableau";
  std::vector<Integer> v;
  try {
    p->EcrireValeur(&v, &tableauSansType);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Les éléments d'un tableau de type TTableau n'ont pas d'informations de type à l'exécution");
  }
}

// A stream that moves at most five bytes per call, as pipes and sockets may: a count passes
// whole, a text in pieces.
class TFluxParMorceaux : public TMemoryStream {
 public:
  // Returns what was really moved, so the caller has to loop: the 20 UTF-8 bytes of the last text
  // below need at least four calls.
  Int64 Read(void* ABuffer, Int64 ACount) override { return TMemoryStream::Read(ABuffer, std::min<Int64>(ACount, 5)); }
  Int64 Write(const void* ABuffer, Int64 ACount) override {
    return TMemoryStream::Write(ABuffer, std::min<Int64>(ACount, 5));
  }
};

TEST(BinaryFormatter, StringsCrossStreamsThatMoveFewBytesAtATime) {
  TFluxParMorceaux flux;
  essai::Possede<TBinaryFormatter> f(Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false));
  const String textes[] = {u"", u"Article 12", u"Contrôleur € \U0001F600"};
  for (const String& t : textes) f->EcrireString(t);
  flux.SetPosition(0);
  for (const String& t : textes) {
    // The old content must go even when the text read is empty.
    String lu = u"avant";
    EXPECT_EQ(f->LireString(lu), Integer(4 + Utf8Encode(t).size()));
    EXPECT_EQ(lu, t);
  }
}

// Short ASCII texts take a shorter road into memory streams with room; whatever the text and the
// stream's state, the bytes are the count then the UTF-8 form.
TEST(BinaryFormatter, StringBytesAreTheSameOnEveryRoadIntoAMemoryStream) {
  const auto attendus = [](const String& ATexte) {
    const std::string utf8 = Utf8Encode(ATexte);
    const auto n = static_cast<std::uint32_t>(utf8.size());
    TBytes octets(4 + utf8.size());
    for (int i = 0; i < 4; ++i) octets[std::size_t(i)] = Byte(n >> (8 * i));
    std::copy(utf8.begin(), utf8.end(), octets.begin() + 4);
    return octets;
  };
  std::vector<String> textes = {u"", u"a", String(u"a\0b", 3)};
  // Each length gives two texts of n characters; the accented one takes n + 1 bytes, so 252
  // characters write 4 + 253 = 257 bytes.
  for (std::size_t n : {251u, 252u, 253u, 300u}) {
    textes.push_back(String(n, u'z'));
    textes.push_back(String(n - 1, u'z') + u"é");  // the last character alone is not ASCII
  }
  for (const String& texte : textes) {
    SCOPED_TRACE(testing::Message() << "length " << texte.size());
    const TBytes octets = attendus(texte);
    // With room, without room, and over bytes already there (position inside the stream).
    for (int etat = 0; etat < 3; ++etat) {
      TMemoryStream flux;
      if (etat == 0) flux.Reserver(1024);
      if (etat == 2) {
        // The stream is filled with 3 bytes more than the write needs and the position set to 1:
        // one old byte stays before the text and two after, so the size must not change.
        flux.Write(TBytes(octets.size() + 3, 0xAA).data(), Int64(octets.size() + 3));
        flux.SetPosition(1);
      }
      essai::Possede<TBinaryFormatter> f(Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false));
      EXPECT_EQ(f->EcrireString(texte), Integer(octets.size()));
      TBytes ecrits(flux.Bytes().begin() + (etat == 2 ? 1 : 0), flux.Bytes().begin() + (etat == 2 ? 1 : 0) + Int64(octets.size()));
      EXPECT_EQ(Hex(ecrits), Hex(octets)) << "state " << etat;
      EXPECT_EQ(flux.Position(), Int64(octets.size()) + (etat == 2 ? 1 : 0));
      if (etat == 2) {
        EXPECT_EQ(flux.Size(), Int64(octets.size() + 3));
      }
    }
  }
}

TEST(BinaryFormatter, IBinaryFormatterCopiesWholeStreams) {
  Plat p;
  TMemoryStream source(TBytes{1, 2, 3});
  source.SetPosition(2);  // whatever its position
  Ref<IBinaryFormatter> bf = Supports<IBinaryFormatter>(p->AsIInterface());
  ASSERT_TRUE(bf);
  // The source is copied from its beginning although it stands at 2: a 4-byte count plus 3 bytes
  // make 7. LireFlux, by contrast, writes at the target's current position, after the 9.
  EXPECT_EQ(bf->EcrireFlux(&source), 7);
  EXPECT_EQ(Hex(p.Octets()), "03 00 00 00 01 02 03");
  auto r = Plat::Lecteur(p.Octets());
  TMemoryStream cible(TBytes{9});
  cible.SetPosition(1);
  EXPECT_EQ(Supports<IBinaryFormatter>(r->AsIInterface())->LireFlux(&cible), 7);
  EXPECT_EQ(Hex(cible.Bytes()), "09 01 02 03");
}

TEST(BinaryFormatter, NoStreamGivesAnOwnedMemoryStream) {
  essai::Possede<TBinaryFormatter> f(Creer<TBinaryFormatter>());
  ASSERT_NE(f->GetFlux(), nullptr);
  EXPECT_TRUE(f->GetFlux()->Is<TMemoryStream>());
  EXPECT_EQ(f->GetFlux()->Size(), 0);
  EXPECT_TRUE(f->GetModeStrict());
  EXPECT_EQ(f->GetEncodage(), TEncoding::UTF8());
}

TEST(BinaryFormatterWithSize, LenientReadOfAnotherSizeSkipsTheValue) {
  Taille w;
  w->EcrireInteger(0x11223344);
  w->EcrireWord(7);
  // The first value announces 4 bytes where a Word needs 2. The lenient reader steps over the 4
  // and returns -1, which leaves it on the next value, read as 4 + 2 = 6 bytes.
  auto r = Taille::Lecteur(w.Octets());
  r->SetModeStrict(false);
  Word mot = 99;
  EXPECT_EQ(r->LireWord(mot), -1);
  EXPECT_EQ(mot, 99) << "the value read into is left untouched";
  EXPECT_EQ(r->LireWord(mot), 6);
  EXPECT_EQ(mot, 7);

  auto strict = Taille::Lecteur(w.Octets());
  EXPECT_THROW(strict->LireWord(mot), EReadError);
  EXPECT_EQ(strict.Flux().Position(), 4) << "left just after the size";
}

TEST(BinaryFormatterWithSize, UnreadSectionContentIsSkippedOnClose) {
  Taille w;
  w->DebutEcritureSection(u"Externe");
  w->EcrireInteger(1);
  w->DebutEcritureSection(u"Interne");
  w->EcrireInteger(2);
  w->EcrireInteger(3);
  w->EcrireInteger(4);
  // An integer takes 8 bytes with its size, so three make 24, and the section's own size adds 4.
  // Externe then totals its size, one integer, these 28 bytes and a text of 4 + 14.
  EXPECT_EQ(w->FinEcritureSection(), 4 + 24);
  w->EcrireString(u"fin de section");
  EXPECT_EQ(w->FinEcritureSection(), 4 + 8 + 28 + 18);
  w->EcrireInteger(5);
  EXPECT_EQ(w->FinEcritureSection(), -1) << "no section open";

  auto r = Taille::Lecteur(w.Octets());
  Integer a = 0, b = 0, c = 0, suivant = 0;
  EXPECT_GT(r->DebutLectureSection(u"Externe"), 0);
  r->LireInteger(a);
  // The name need not match the one written; the reader opens whichever section comes next.
  EXPECT_GT(r->DebutLectureSection(u"n'importe quel nom"), 0);
  r->LireInteger(b);
  r->LireInteger(c);
  // Skips the unread integer 4, 8 bytes in all, and the next close skips the text the same way.
  // Without that, suivant would be read from inside a section already closed.
  EXPECT_EQ(r->FinLectureSection(), 0);
  EXPECT_EQ(r->FinLectureSection(), 0);
  EXPECT_EQ(r->FinLectureSection(), -1);
  r->LireInteger(suivant);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 3);
  EXPECT_EQ(suivant, 5);
  EXPECT_EQ(r->Profondeur(), 0);
}

TEST(BinaryFormatterWithSize, CreatedFormatterDiesWithItsLastReference) {
  TMemoryStream flux;
  // The last argument, false, leaves the stream with the caller, so flux must outlive f.
  Ref<IFormatter> f = CreerBinaryFormatterWithSize(TEncoding::UTF8(), &flux, false);
  f->EcrireBoolean(true);
  EXPECT_EQ(Hex(flux.Bytes()), "01 00 00 00 01");
  f = nullptr;  // freed here; the stream it did not own stays
  EXPECT_EQ(flux.Size(), 5);
}

}  // namespace
