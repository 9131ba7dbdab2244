/*
 * Checks that text is read and written through byte strings, memory content, streams and files
 * with the right bytes and encoding. The tests place or write raw bytes, read them back with a
 * default encoding, and compare the text, the byte count returned and the encoding found. A mark
 * in the content wins over the default, so many reads pass ANSI on purpose: a correct text then
 * proves that the mark was used. The fixture supplies a folder whose files are placed with Poser
 * and read back raw with Octets.
 */
#include <gtest/gtest.h>

#include "foundation/support/Encodage.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"
#include "foundation/support/TexteFlux.h"
#include "tests/foundation/DossierTemporaire.h"

namespace {

using TexteFlux = DossierTemporaire;

TEST_F(TexteFlux, ReadingDetectsTheMarkOrUsesTheDefault) {
  // The UTF-16 cases give their length, 10 (a 2-byte mark and four 2-byte characters), because a
  // plain literal would be cut at its first zero byte. The literals are split after the mark
  // because 'c' is a hex digit and would be taken into the escape before it.
  struct Cas {
    std::string octets;
    const TEncoding* attendu;
  } cas[] = {{"\xEF\xBB\xBF" "caf\xC3\xA9", TEncoding::UTF8()},
             {std::string("\xFF\xFE" "c\0a\0f\0\xE9\0", 10), TEncoding::Unicode()},
             {std::string("\xFE\xFF\0c\0a\0f\0\xE9", 10), TEncoding::BigEndianUnicode()},
             {"caf\xE9", TEncoding::ANSI()}};
  for (const Cas& c : cas) {
    String texte;
    const TEncoding* encodage = nullptr;
    // The count includes the mark: the UTF-8 case returns 3 + 5 = 8.
    EXPECT_EQ(LireTexteFluxEncodage(c.octets, texte, TEncoding::ANSI(), encodage), Int64(c.octets.size()));
    EXPECT_EQ(texte, S("café"));
    EXPECT_EQ(encodage, c.attendu);
  }
  // Without a mark the caller's default decides.
  String texte;
  LireTexteFlux("caf\xC3\xA9", texte, TEncoding::UTF8());
  EXPECT_EQ(texte, S("café"));
  // An empty content leaves the encoding unset.
  const TEncoding* encodage = nullptr;
  EXPECT_EQ(LireTexteFluxEncodage("", texte, TEncoding::UTF8(), encodage), 0);
  EXPECT_EQ(texte, u"");
  EXPECT_EQ(encodage, nullptr);
  // A mark alone is an empty text.
  EXPECT_EQ(LireTexteFlux("\xFF\xFE", texte, TEncoding::ANSI()), 2);
  EXPECT_EQ(texte, u"");
}

TEST_F(TexteFlux, ReadingFreesTheEncodingHeldBefore) {
  const TEncoding* encodage = TEncoding::GetEncoding(1251);
  String texte;
  LireTexteFluxEncodage("\xEF\xBB\xBFx", texte, TEncoding::ANSI(), encodage);  // leak checkers see the old one go
  EXPECT_EQ(encodage, TEncoding::UTF8());
  // An owned default passed in comes back to its owner.
  const TEncoding* defaut = TEncoding::GetEncoding(1251);
  // Byte 0xC0 is the Cyrillic capital А in code page 1251, so the text shows that the default was
  // applied. The reader must not free it, since LibererEncodage is called on it below.
  LireTexteFlux("\xC0", texte, defaut);
  EXPECT_EQ(texte, S("А"));
  LibererEncodage(defaut);
}

TEST_F(TexteFlux, WritingThenReadingGivesTheTextBack) {
  // The emoji lies outside the basic plane, so it needs a surrogate pair in UTF-16 and four bytes
  // in UTF-8.
  const String texte = S("Été 2024\r\n€ 😀 fin");
  for (const TEncoding* e : {TEncoding::UTF8(), TEncoding::Unicode(), TEncoding::BigEndianUnicode()}) {
    TFluxMemoireTexte flux;
    const Int64 n = flux.EcrireContenu(texte, e);
    EXPECT_EQ(n, Int64(flux.Octets().size()));
    EXPECT_EQ(flux.Octets().substr(0, e->GetPreamble().size()), e->GetPreamble());
    String relu;
    EXPECT_EQ(flux.LireContenu(relu, TEncoding::ANSI()), n);
    EXPECT_EQ(relu, texte);
  }
  // The 8-bit code page has no mark: the reader must name it.
  TFluxMemoireTexte flux;
  // Five characters give five bytes, one for each and none for a mark.
  EXPECT_EQ(flux.EcrireContenu(S("Été €"), TEncoding::ANSI()), 5);
  String relu;
  flux.LireContenu(relu, TEncoding::ANSI());
  EXPECT_EQ(relu, S("Été €"));
  // An empty text empties the content.
  EXPECT_EQ(flux.EcrireContenu(u"", TEncoding::UTF8()), 0);
  EXPECT_TRUE(flux.Octets().empty());
}

TEST_F(TexteFlux, StreamsReadFromTheirStartAndAreReplacedWhole) {
  TMemoryStream memoire;
  TFileStream fichier(Chemin("flux.txt"), fmCreate);
  for (TStream* flux : {static_cast<TStream*>(&memoire), static_cast<TStream*>(&fichier)}) {
    // These 24 bytes outnumber the 12 that replace them and leave the position at their end, so a
    // write that neither rewinds nor truncates would fail the size check.
    flux->WriteBuffer("ancien contenu plus long", 24);
    // 12 is 3 bytes of mark, 5 for "Noël", 1 for the space and 3 for the euro sign.
    EXPECT_EQ(EcrireTexteFlux(flux, S("Noël €"), TEncoding::UTF8()), 12);
    EXPECT_EQ(flux->Size(), 12) << "the old bytes are gone";
    String texte;
    const TEncoding* encodage = nullptr;
    EXPECT_EQ(LireTexteFluxEncodage(flux, texte, TEncoding::ANSI(), encodage), 12) << "read from the first byte";
    EXPECT_EQ(texte, S("Noël €"));
    EXPECT_EQ(encodage, TEncoding::UTF8());
    EXPECT_EQ(EcrireTexteFlux(flux, u"", TEncoding::UTF8()), 0);
    EXPECT_EQ(flux->Size(), 0);
    EXPECT_EQ(LireTexteFlux(flux, texte, TEncoding::ANSI()), 0);
    EXPECT_EQ(texte, u"");
  }
  // The same bytes as the buffer form, so a file written one way reads the other.
  std::string octets;
  EcrireTexteFlux(octets, S("Été"), TEncoding::Unicode());
  TMemoryStream m;
  EcrireTexteFlux(&m, S("Été"), TEncoding::Unicode());
  EXPECT_EQ(std::string(m.Bytes().begin(), m.Bytes().end()), octets);
}

TEST_F(TexteFlux, TextFiles) {
  Poser("le.txt", std::string("\xFF\xFE" "a\0b\0", 6));
  String texte;
  {
    TFichierTexte f(Chemin("le.txt"), TFichierPosix::foLecture);
    EXPECT_EQ(f.LireContenu(texte, TEncoding::ANSI()), 6);
  }
  EXPECT_EQ(texte, u"ab");
  {
    TFichierTexte f(Chemin("le.txt"), TFichierPosix::foLectureEcriture);
    // The position is moved into the middle of the old 6 bytes to show that writing starts again
    // from the first one: 3 bytes of mark and "z" make 4, with no remains after them.
    f.Fichier().Positionner(3);
    EXPECT_EQ(f.EcrireContenu(u"z", TEncoding::UTF8()), 4);
    f.LireContenu(texte, TEncoding::ANSI());
    EXPECT_EQ(texte, u"z");
  }
  EXPECT_EQ(Octets("le.txt"), "\xEF\xBB\xBFz");
  EXPECT_THROW(TFichierTexte(Chemin("absent.txt"), TFichierPosix::foLecture), EFOpenError);
  // Creation fails here because the parent folder is missing, and it has its own exception type.
  // The next case opens a folder as if it were a file.
  EXPECT_THROW(TFichierTexte(Chemin("absent/x.txt"), TFichierPosix::foCreation), EFCreateError);
  EXPECT_THROW(TFichierTexte(Utf8Decode(FDossier.string()), TFichierPosix::foLecture), EFOpenError);
}

TEST_F(TexteFlux, StringListSavesInUtf8) {
  TKvStringList liste;
  liste.Add(S("première"));
  liste.Add(u"");
  liste.Add(u"fin");
  liste.SaveToFile(Chemin("liste.txt"));
  // Each line gets its CR LF, the last one included, and the empty line survives as a bare pair.
  EXPECT_EQ(Octets("liste.txt"), "\xEF\xBB\xBFpremi\xC3\xA8re\r\n\r\nfin\r\n");
  TKvStringList relue;
  relue.LoadFromFile(Chemin("liste.txt"));
  EXPECT_EQ(relue.Lignes(), liste.Lignes());

  // With no mark the bytes are read as ANSI. CR, LF and CR LF each end a line, and the final pair
  // does not add an empty fourth line.
  Poser("ansi.txt", "\xE9t\xE9\rb\nc\r\n");
  relue.LoadFromFile(Chemin("ansi.txt"));
  EXPECT_EQ(relue.Lignes(), (std::vector<String>{S("été"), u"b", u"c"}));
  relue.SetText(u"a\r\n\r\nb");
  EXPECT_EQ(relue.Count(), 3);
  EXPECT_EQ(relue[1], u"");
}

}  // namespace
