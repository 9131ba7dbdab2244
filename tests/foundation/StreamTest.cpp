#include <gtest/gtest.h>


#include <filesystem>

#include "foundation/support/String.h"
#include "tests/commun/Requis.h"
#include "tests/foundation/DossierTemporaire.h"
#include "tests/foundation/FormateurTestUtil.h"

// A record described field by field, for the serialisers that walk records.
struct TPointRecord {
  Integer X;
  String Nom;
  std::vector<Byte> Octets;
};
DECLARE_RECORD(TPointRecord, X, Nom, Octets)

namespace {

// A stream that accepts only so many bytes.
class TFluxBorne : public TMemoryStream {
 public:
  explicit TFluxBorne(Int64 ACapacite) : FCapacite(ACapacite) {}
  Int64 Write(const void* ABuffer, Int64 ACount) override {
    const Int64 n = std::min(ACount, FCapacite - Size());
    return n > 0 ? TMemoryStream::Write(ABuffer, n) : 0;
  }

 private:
  Int64 FCapacite;
};

class StreamTest : public DossierTemporaire {};

TEST_F(StreamTest, FileStreamWritesReadsSeeksAndTruncates) {
  {
    TFileStream f(Chemin("a.bin"), fmCreate);
    f.WriteBuffer("abcdef", 6);
    EXPECT_EQ(f.Size(), 6);
    f.SetSize(4);
    EXPECT_EQ(f.Position(), 4);
  }
  TFileStream f(Chemin("a.bin"), fmOpenRead | fmShareDenyWrite);
  char tampon[8] = {};
  EXPECT_EQ(f.Read(tampon, 8), 4);
  EXPECT_EQ(std::string(tampon), "abcd");
  EXPECT_EQ(f.Seek(-2, TSeekOrigin::soEnd), 2);
  EXPECT_EQ(f.Restant(), 2);
  EXPECT_THROW(f.ReadBuffer(tampon, 3), EReadError);

  TMemoryStream m;
  m.LoadFromFile(Chemin("a.bin"));
  EXPECT_EQ(essai::Hex(m.Bytes()), "61 62 63 64");
}

// Bytes read where they lie (a mapped file): positions as in a memory stream, nothing written.
TEST_F(StreamTest, BorrowedBytesAreReadAndSoughtButNeverWritten) {
  const Byte octets[] = {'a', 'b', 'c', 'd', 'e'};
  TFluxOctetsLus f(octets, sizeof octets);
  char tampon[8] = {};
  EXPECT_EQ(f.Read(tampon, 3), 3);
  EXPECT_EQ(std::string(tampon), "abc");
  EXPECT_EQ(f.Read(tampon, 8), 2);
  EXPECT_EQ(f.Read(tampon, 8), 0);
  EXPECT_EQ(f.Seek(-2, TSeekOrigin::soEnd), 3);
  EXPECT_EQ(f.Seek(-9, TSeekOrigin::soCurrent), 3);  // before the start: refused
  EXPECT_EQ(f.Restant(), 2);
  EXPECT_EQ(f.Seek(10, TSeekOrigin::soBeginning), 10);
  EXPECT_EQ(f.Read(tampon, 1), 0);
  EXPECT_EQ(f.Write("zz", 2), 0);
  EXPECT_THROW(f.WriteBuffer("z", 1), EWriteError);
  EXPECT_THROW(f.SetSize(1), EWriteError);
  f.SetPosition(0);
  TMemoryStream m;
  EXPECT_EQ(m.CopierDepuis(&f, 5), 5);
  EXPECT_EQ(essai::Hex(m.Bytes()), "61 62 63 64 65");
}

TEST_F(StreamTest, FileErrorsCarryTheSystemText) {
  try {
    TFileStream f(Chemin("absent.bin"), fmOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), u"Impossible d'ouvrir le fichier \"" + Chemin("absent.bin") + u"\". (0x00000002) : " + SysErrorMessage(2));
  }
  EXPECT_THROW(TFileStream(Chemin("pas/de/dossier.bin"), fmCreate), EFCreateError);
  // A folder is no file, even for reading.
  EXPECT_THROW(TFileStream(Utf8Decode(FDossier.string()), fmOpenRead), EFOpenError);
  TFileStream lecture(Chemin("vide.bin"), fmCreate);
  TFileStream seule(Chemin("vide.bin"), fmOpenRead);
  try {
    seule.Write("x", 1);
    FAIL();
  } catch (const EWriteError& e) {
    EXPECT_NE(e.Message().find(u"Erreur d'écriture dans le flux (0x00000009) : "), String::npos);
  }
}

// Writes gather in memory: small and large ones mixed, read back through the same stream after
// seeks, then through another one once flushed.
TEST_F(StreamTest, BufferedFileStreamKeepsPositionsAndContents) {
  std::string attendu;
  TFileStream f(Chemin("tampon.bin"), fmCreate);
  for (int i = 0; i < 3000; ++i) {
    const std::string morceau = "ligne " + std::to_string(i) + "\n";
    f.WriteBuffer(morceau.data(), Int64(morceau.size()));
    attendu += morceau;
    if (i == 1500) {
      const std::string gros(100000, 'x');  // larger than the buffer
      f.WriteBuffer(gros.data(), Int64(gros.size()));
      attendu += gros;
    }
    ASSERT_EQ(f.Position(), Int64(attendu.size()));
  }
  EXPECT_EQ(f.Size(), Int64(attendu.size()));
  f.SetPosition(3);
  f.WriteBuffer("ZZ", 2);
  attendu.replace(3, 2, "ZZ");
  std::string relu(7, '\0');
  EXPECT_EQ(f.Read(relu.data(), 7), 7);
  EXPECT_EQ(relu, attendu.substr(5, 7));
  EXPECT_EQ(f.Position(), 12);
  f.WriteBuffer("Y", 1);  // after a buffered read, at the logical position
  attendu[12] = 'Y';
  f.Vider();
  TMemoryStream m;
  m.LoadFromFile(Chemin("tampon.bin"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.Bytes().data()), m.Bytes().size()), attendu);

  TFileStream lecture(Chemin("tampon.bin"), fmOpenRead);
  std::string tout(attendu.size(), '\0');
  Int64 lus = 0;
  for (Int64 pas = 1; lus < Int64(tout.size()); pas = pas * 3 % 70001 + 1) lus += lecture.Read(tout.data() + lus, pas);
  EXPECT_EQ(tout, attendu);
  EXPECT_EQ(lecture.Read(tout.data(), 1), 0);
}

// A formatter writing onto a file stream puts down the bytes it puts into memory, across the
// buffer's limit, around a value larger than the buffer and after a read on the same stream.
TEST_F(StreamTest, FormattingOntoAFileStreamWritesTheBytesOfFormattingIntoMemory) {
  const String textes[] = {u"", u"Article 12", u"Contrôleur €", String(300, u'a'), String(70000, u'b')};
  const auto formater = [&](TStream* AFlux) {
    essai::Possede<TBinaryFormatter> f(Creer<TBinaryFormatter>(TEncoding::UTF8(), AFlux, false));
    for (Integer i = 0; i < 6000; ++i) {
      f->EcrireInteger(i);
      f->EcrireString(textes[i % 4]);
      if (i == 3000) f->EcrireString(textes[4]);
    }
  };
  TMemoryStream memoire;
  formater(&memoire);
  {
    TFileStream fichier(Chemin("formate.bin"), fmCreate);
    formater(&fichier);
    EXPECT_EQ(fichier.Position(), memoire.Size());
  }
  TMemoryStream relu;
  relu.LoadFromFile(Chemin("formate.bin"));
  EXPECT_TRUE(relu.Bytes() == memoire.Bytes());

  // After a read, the text goes at the logical position.
  {
    TFileStream fichier(Chemin("formate.bin"), fmOpenReadWrite);
    Integer premier = -1;
    essai::Possede<TBinaryFormatter> f(Creer<TBinaryFormatter>(TEncoding::UTF8(), &fichier, false));
    f->LireInteger(premier);
    EXPECT_EQ(premier, 0);
    f->EcrireString(u"xyz");
  }
  relu.LoadFromFile(Chemin("formate.bin"));
  const TBytes debut(relu.Bytes().begin(), relu.Bytes().begin() + 11);
  EXPECT_EQ(essai::Hex(debut), "00 00 00 00 03 00 00 00 78 79 7A");
  EXPECT_EQ(relu.Size(), memoire.Size());
}

// A device that is always full: the buffered write is refused when flushed, and the destructor
// drops it without raising.
TEST_F(StreamTest, BufferedWriteFailuresAreReportedWhenFlushed) {
  EXIGER(std::filesystem::exists("/dev/full"), "the device /dev/full");
  {
    TFileStream f(u"/dev/full", fmOpenWrite);
    EXPECT_EQ(f.Write("abc", 3), 3);
    EXPECT_EQ(f.CodeErreur(), 0);
    EXPECT_THROW(f.Vider(), EWriteError);
    // The first failure stays known, also to callers that did not see the exception.
    EXPECT_EQ(f.CodeErreur(), ENOSPC);
    f.WriteBuffer("abc", 3);
    EXPECT_THROW(f.FlushToDisk(), EWriteError);
    f.WriteBuffer("abc", 3);
  }
  TMemoryStream m;
  m.WriteBuffer("abc", 3);
  EXPECT_THROW(m.SaveToFile(u"/dev/full"), EWriteError);
}

TEST_F(StreamTest, ShortWritesRaiseInStrictModeAndGiveMinusOneOtherwise) {
  TFluxBorne flux(5);
  essai::Possede<TBinaryFormatter> f(Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false));
  EXPECT_EQ(f->EcrireInteger(1), 4);
  try {
    f->EcrireInteger(2);
    FAIL();
  } catch (const EWriteError& e) {
    EXPECT_EQ(e.Message(), u"Erreur d'écriture dans le flux");
  }
  f->SetModeStrict(false);
  EXPECT_EQ(f->EcrireString(u"abc"), -1);
}

TEST_F(StreamTest, MemoryStreamCopiesAndGrows) {
  TMemoryStream source(TBytes{1, 2, 3, 4});
  source.SetPosition(3);
  TMemoryStream cible;
  EXPECT_EQ(cible.CopyFrom(&source, 0), 4) << "0 copies the whole source from its start";
  source.SetPosition(2);
  EXPECT_THROW(cible.CopyFrom(&source, 5), EReadError);
  cible.SetPosition(10);
  cible.Write("z", 1);
  EXPECT_EQ(cible.Size(), 11);
  EXPECT_EQ(cible.Memory()[8], 0);
  EXPECT_EQ(cible.Seek(-100, TSeekOrigin::soCurrent), 11) << "no position before the start";
  // Appending bytes taken from the stream's own buffer.
  TMemoryStream soi(TBytes{1, 2, 3});
  soi.SetPosition(3);
  EXPECT_EQ(soi.Write(soi.Memory(), 3), 3);
  EXPECT_EQ(soi.Bytes(), (TBytes{1, 2, 3, 1, 2, 3}));
}

TEST(TypeInfo, RecordsListTheirFieldsAndFormattersWalkThem) {
  const TTypeInfo* t = TypeInfo<TPointRecord>();
  ASSERT_EQ(t->Kind, TTypeKind::tkRecord);
  ASSERT_EQ(t->Champs.size(), 3u);
  EXPECT_EQ(String(t->Champs[1].Nom), u"Nom");
  TPointRecord p{7, u"sept", {1, 2}};
  essai::Formateur<TBinaryFormatter> w;
  for (const TChampDecl& c : t->Champs) w->EcrireValeur(c.Adresse(&p), c.Type());
  EXPECT_EQ(essai::Hex(w.Octets()), "07 00 00 00 04 00 00 00 73 65 70 74 02 00 00 00 01 02");
  // A record as a whole has no serialised form of its own.
  EXPECT_THROW(w->EcrireValeur(&p, t), Exception);
  EXPECT_EQ(TypeInfo<bool>()->NomValeur(1), u"True");
  EXPECT_EQ(TypeInfo<bool>()->ValeurDuNom(u"false"), 0);
}

}  // namespace
