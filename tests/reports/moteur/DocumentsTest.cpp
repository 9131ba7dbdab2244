/*
 * Checks how pages are filed into named documents and into the single document that holds them
 * all, how the range of pages to print is kept valid, and how the sorted page set beneath behaves.
 * A page number belongs to one document at most, and both the named document and the single one
 * are filled by the same call.
 */
#include <gtest/gtest.h>

#include "foundation/support/Exception.h"
#include "reports/moteur/Documents.h"

namespace {

// Keeps the stored order, so comparing the result checks the sorting as well as the content.
std::vector<Integer> Numeros(const TypeEnsemblePages& APages) {
  std::vector<Integer> numeros;
  for (const TPage& page : APages.Items()) numeros.push_back(page.FNumeroPage);
  return numeros;
}

TEST(ListeDocuments, GroupsPagesByNameAndKeepsEveryPageInTheSingleDocument) {
  TListeDocuments documents;
  EXPECT_EQ(documents.NumeroPremierePage(), 0);
  EXPECT_TRUE(documents.AjouterPage(u"A", 1, poPortrait));
  // Blanks around a name are removed before it is compared or stored: this page goes to "B".
  EXPECT_TRUE(documents.AjouterPage(u" B\t", 2, poLandscape));
  EXPECT_TRUE(documents.AjouterPage(u"A", 3, poPortrait));
  ASSERT_EQ(documents.Count(), 2);
  EXPECT_EQ(documents[0]->Nom(), u"A");
  EXPECT_EQ(Numeros(documents[0]->Pages()), (std::vector<Integer>{1, 3}));
  EXPECT_EQ(documents[1]->Nom(), u"B");
  EXPECT_EQ(Numeros(documents[1]->Pages()), (std::vector<Integer>{2}));
  EXPECT_EQ(documents[1]->Pages()[0].FOrientation, poLandscape);
  EXPECT_EQ(Numeros(documents.DocumentUnique().Pages()), (std::vector<Integer>{1, 2, 3}));
  EXPECT_EQ(documents.NumeroPremierePage(), 1);
  EXPECT_EQ(documents.NumeroDernierePage(), 3);
  EXPECT_EQ(documents.NombrePagesDocumentCourant(), 1);
  // A position outside the list gives null here, whereas the page set raises an error past its
  // end.
  EXPECT_EQ(documents[2], nullptr);
  EXPECT_EQ(documents[-1], nullptr);

  // A page already registered is refused, under any name.
  EXPECT_FALSE(documents.AjouterPage(u"B", 3, poPortrait));
  EXPECT_FALSE(documents.AjouterPage(u"A", 3, poPortrait));
  EXPECT_EQ(Numeros(documents[1]->Pages()), (std::vector<Integer>{2}));
  EXPECT_EQ(documents.NombrePagesTotal(), 3);

  // A name made of blanks alone gets the default name, and so opens a third document.
  EXPECT_TRUE(documents.AjouterPage(u"  ", 4, poPortrait));
  EXPECT_EQ(documents[2]->Nom(), u"DocumentSansNom");

  documents.Clear();
  EXPECT_EQ(documents.Count(), 0);
  EXPECT_EQ(documents.DocumentUnique().Pages().Count(), 0);
  EXPECT_EQ(documents.NumeroDernierePage(), 0);
}

TEST(ListeDocuments, KeepsTheRangeWithinThePages) {
  TListeDocuments documents;
  for (Integer n = 1; n <= 4; ++n) documents.AjouterPage(u"", n, poPortrait);
  // Bounds outside the pages are brought back to the nearest one: 0 becomes 1, and 10 becomes 4
  // below.
  documents.SetPremierePage(0);
  EXPECT_EQ(documents.NumeroPremierePage(), 1);
  documents.SetDernierePage(10);
  EXPECT_EQ(documents.NumeroDernierePage(), 4);
  documents.SetPremierePage(3);
  // The bound set last wins and moves the other: setting the end to 2 pulls the start from 3 to 2,
  // and setting the start to 4 then pushes the end to 4.
  documents.SetDernierePage(2);
  EXPECT_EQ(documents.NumeroPremierePage(), 2);
  EXPECT_EQ(documents.NumeroDernierePage(), 2);
  documents.SetPremierePage(4);
  EXPECT_EQ(documents.NumeroDernierePage(), 4);
}

TEST(EnsemblePages, StaysSortedReadsFromTheEndAndCopiesOnWrite) {
  TypeEnsemblePages pages;
  // Added out of order and with 3 twice: the set sorts them and keeps one 3.
  for (Integer n : {5, 1, 3, 3, 9}) pages.Add(TPage::De(n));
  EXPECT_EQ(Numeros(pages), (std::vector<Integer>{1, 3, 5, 9}));
  EXPECT_TRUE(pages.Contains(TPage::De(5, poLandscape)));
  EXPECT_FALSE(pages.Contains(TPage::De(4)));
  Integer position = -1;
  EXPECT_FALSE(pages.Dichotomy(TPage::De(4), position));
  // For a missing page the search gives the place where it would go: 4 belongs before 5, at
  // position 2.
  EXPECT_EQ(position, 2);

  TypeEnsemblePages trois;
  for (Integer n = 1; n <= 3; ++n) trois.Add(TPage::De(n));
  // Negative positions count from the end, -1 being the last page.
  EXPECT_EQ(trois[-1].FNumeroPage, 3);
  try {
    (void)trois[3];
    FAIL() << "position 3 of 3 pages";
  } catch (const ERangeError& e) {
    EXPECT_EQ(e.Message(), u"Erreur de vérification d'étendue");
  }

  TypeEnsemblePages copie = trois;
  // Writing to one copy must not show in the other, whether the write is an addition here or the
  // clearing below.
  copie.Add(TPage::De(7));
  EXPECT_EQ(trois.Count(), 3);
  EXPECT_EQ(copie.Count(), 4);
  trois.Clear();
  EXPECT_EQ(copie.Count(), 4);
  EXPECT_EQ(trois.Capacite(), 8);

  TypeEnsemblePages grand;
  // The ninth page goes beyond eight places, and the capacity becomes 12.
  for (Integer n = 1; n <= 9; ++n) grand.Add(TPage::De(n));
  EXPECT_EQ(grand.Capacite(), 12);
}

TEST(Document, GivesItsNameAsAFileName) {
  TDocument document;
  document.SetNom(u"Salle B12 : etage?");
  // Each space becomes an underscore while the colon and question mark are dropped, hence two
  // underscores in a row.
  EXPECT_EQ(document.NomEnAscii(), u"Salle_B12__etage");
}

}  // namespace
