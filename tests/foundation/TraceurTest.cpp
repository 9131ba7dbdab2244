/*
 * Checks a line tracer that writes UTF-8 either to memory or to a file, and returns the text of
 * each line it traces. The same call can number, date and indent the line and pass it to a
 * listener. The mark is written only when the target is empty, so it comes back after Effacer but
 * is not repeated when an existing file is continued. The derived text tracer adds indentation by
 * paragraph.
 */
#include <gtest/gtest.h>


#include "foundation/support/String.h"
#include "foundation/support/Traceur.h"
#include "tests/foundation/DossierTemporaire.h"

namespace {

TEST(Traceur, MemoryTraceStartsWithTheMark) {
  TCustomTraceur t;
  EXPECT_TRUE(t.EstEnMemoire());
  EXPECT_EQ(t.TracerChaine(u"abc"), u"abc\r\n");
  // The mark belongs to the stored bytes only; the returned string above does not have it.
  EXPECT_EQ(t.Memoire(), "\xEF\xBB\xBF" "abc\r\n");
  EXPECT_EQ(t.TracerChaine(S("été")), S("été\r\n"));
  EXPECT_EQ(t.Memoire(), "\xEF\xBB\xBF" "abc\r\n\xC3\xA9t\xC3\xA9\r\n");
  // Nothing for an empty text, and the count does not move.
  EXPECT_EQ(t.TracerChaine(u""), u"");
  EXPECT_EQ(t.LigneCourante(), 2);
  t.Effacer();
  EXPECT_EQ(t.Memoire(), "");
  t.TracerChaine(u"x");
  EXPECT_EQ(t.Memoire(), "\xEF\xBB\xBFx\r\n");
}

TEST(Traceur, NumbersDatesAndListener) {
  TCustomTraceur t;
  std::vector<String> entendues;
  t.SetOnTraceChangeEvent([&](TCustomTraceur* ASender, const String& AChaine) {
    EXPECT_EQ(ASender, &t);
    entendues.push_back(AChaine);
  });
  t.SetAvecNumerosDeLigne(true);
  t.TracerChaine(u"un");
  t.TracerChaine(u"deux");
  // The number is right-aligned on five columns after "[ ". A longer one widens the bracket
  // instead of being cut, as 100001 shows at the end of this test.
  EXPECT_EQ(t.TracerChaine(u"%s = %d", {u"trois", 3}), u"[     3 ] trois = 3\r\n");
  // While inactive the tracer neither counts the line nor calls the listener: the next line gets
  // number 4 and the listener has heard four lines in all.
  t.SetActif(false);
  EXPECT_EQ(t.TracerChaine(u"cachée"), u"");
  t.SetActif(true);
  t.SetAvecDateEtHeure(true);
  const String ligne = t.TracerAttribut(u"nom", u"valeur");
  // The time stamp's digits vary: compare the line's shape, every digit after the number as '9'.
  String forme = ligne;
  // "[     4 ]" fills indexes 0 to 8, so starting at 9 keeps the line number itself under
  // comparison.
  for (std::size_t i = 9; i < forme.size(); ++i)
    if (forme[i] >= u'0' && forme[i] <= u'9') forme[i] = u'9';
  EXPECT_EQ(forme, u"[     4 ] 99/99/99 99:99:99 | nom = valeur\r\n") << Utf8Encode(ligne);
  ASSERT_EQ(entendues.size(), 4u);
  EXPECT_EQ(entendues[0], u"[     1 ] un\r\n");
  EXPECT_EQ(entendues[3], ligne);
  t.SetAvecDateEtHeure(false);
  for (int i = 5; i <= 100000; ++i) t.TracerChaine(u"x");
  EXPECT_EQ(t.TracerChaine(u"y"), u"[ 100001 ] y\r\n");
}

TEST(Traceur, IndentationAndParagraphs) {
  TTraceurTexte t;
  t.SetIndentation(2);
  // Two levels of the default two spaces give four, applied to both lines of the text.
  EXPECT_EQ(t.TracerChaine(u"a\r\nb"), u"    a\r\n    b\r\n");
  // Out-of-range settings are brought back to the nearest bound: 0 at least for the indentation, 1
  // to 8 for the size of a step.
  t.SetIndentation(-3);
  EXPECT_EQ(t.Indentation(), 0);
  t.SetTailleIndent(0);
  EXPECT_EQ(t.TailleIndent(), 1);
  t.SetTailleIndent(20);
  EXPECT_EQ(t.TailleIndent(), 8);
  t.SetTailleIndent(2);
  // The title is written at the current level and the level rises after it, so "P" stays at the
  // margin and "dedans" moves in by one step.
  EXPECT_EQ(t.TracerDebutParagraphe(u"type", u"P"), u"P\r\n");
  EXPECT_EQ(t.TracerChaine(u"dedans"), u"  dedans\r\n");
  EXPECT_EQ(t.TracerDebutParagraphe(u"type", u"Q"), u"  Q\r\n");
  EXPECT_EQ(t.TracerFinParagraphe(u"type"), u"");
  EXPECT_EQ(t.TracerChaine(u"retour"), u"  retour\r\n");
  t.TracerFinParagraphe(u"type");
  // This is one closing more than there were openings, and the indentation must stay at 0.
  t.TracerFinParagraphe(u"type");
  EXPECT_EQ(t.Indentation(), 0);
  EXPECT_EQ(t.TracerChaine(u"fin"), u"fin\r\n");
  // The plain sink does not indent paragraphs.
  TCustomTraceur simple;
  simple.TracerDebutParagraphe(u"type", u"P");
  EXPECT_EQ(simple.Indentation(), 0);
}

using TraceurFichier = DossierTemporaire;

TEST_F(TraceurFichier, FileTraceAppendsAndEmpties) {
  const String chemin = Chemin("trace.log");
  {
    TCustomTraceur t(chemin);
    ASSERT_FALSE(t.EstEnMemoire());
    t.TracerChaine(u"abc");
    t.TracerChaine(u"def");
  }
  EXPECT_EQ(Octets("trace.log"), "\xEF\xBB\xBF" "abc\r\ndef\r\n");
  {
    // An existing file is continued, without a second mark.
    TCustomTraceur t(chemin);
    t.TracerChaine(u"ghi");
    // Read while the tracer is still open, so a line has to reach the file as soon as it is
    // traced.
    EXPECT_EQ(Octets("trace.log"), "\xEF\xBB\xBF" "abc\r\ndef\r\nghi\r\n");
    t.Effacer();
    EXPECT_EQ(Octets("trace.log"), "");
    t.TracerChaine(u"neuf");
  }
  EXPECT_EQ(Octets("trace.log"), "\xEF\xBB\xBF" "neuf\r\n");
}

TEST_F(TraceurFichier, UnopenableFileFallsBackToMemory) {
  TCustomTraceur t(Chemin("absent/trace.log"));
  EXPECT_TRUE(t.EstEnMemoire());
  t.TracerChaine(u"abc");
  EXPECT_EQ(t.Memoire(), "\xEF\xBB\xBF" "abc\r\n");
  // A folder given as the path cannot be opened either, and leads to the same fallback.
  TCustomTraceur dossier(Utf8Decode(FDossier.string()));
  EXPECT_TRUE(dossier.EstEnMemoire());
}

}  // namespace
