// The descriptions of importable tables: offered fields, their labels with categories (declared
// categories and declared composites as headings), the active table and its part of a format.
#include <gtest/gtest.h>

#include "foundation/parametres/Proprietes.h"
#include "foundation/support/ResourceString.h"
#include "import/noyau/CorrespondanceImport.h"
#include "import/noyau/DescriptionsTables.h"
#include "tests/import/VueEssai.h"

TEST(DescriptionsTablesTest, OfferedFieldsTheirLabelsAndCategories) {
  auto vue = CreerVueEssai();
  EXPECT_EQ(vue->GetNombreTables(), 2);
  EXPECT_EQ(vue->GetLibelleTableParPosition(1), u"Autres");
  EXPECT_EQ(vue->GetLibelleTableParPosition(2), u"");
  EXPECT_EQ(vue->GetTable(), nullptr);
  EXPECT_EQ(vue->GetNomRefTableCourante(), u"");
  vue->SetTableActive(0);
  vue->SetTableActive(-1);  // kept
  ASSERT_NE(vue->GetTable(), nullptr);
  EXPECT_EQ(vue->GetNomRefTableCourante(), u"UTILISATEURS");
  EXPECT_EQ(vue->GetNomFichierTableCourante(), u"utilisateurs.txt");
  const TViewImportExportTable& t = *vue->GetViewTable();
  // The hidden heading "IDENT", the width-0 field, the unknown name and the second "Nom" are not offered.
  EXPECT_EQ(t.FChampsDisponibles, (std::vector<String>{u"IDENT~A", u"IDENT~B", u"Nom", u"Tel", u"Code", u"Prenom"}));
  EXPECT_EQ(t.GetPositionChampParNom(u"Cache"), -1);
  EXPECT_EQ(t.GetLibelleChampParNom(u"Cache", true), u"");
  EXPECT_EQ(t.GetLibelleChampParNom(u"nom", true), u"A - B - Nom");
  EXPECT_EQ(t.GetLibelleChampParNom(u"Nom", false), u"Nom");
  EXPECT_EQ(t.GetLibelleChampParPosition(0, true), u"Identification - Code A");
  EXPECT_EQ(t.GetCategoriesChampParPosition(1), (std::vector<String>{u"Identification"}));
  EXPECT_EQ(t.GetNomChampParPosition(6), u"");
  EXPECT_EQ(t.GetLibelleChampParPosition(-1, true), u"");
}

TEST(DescriptionsTablesTest, TheActiveTableReadsAndWritesItsPartOfAFormat) {
  auto vue = CreerVueEssai();
  TCorrespondanceImport m(true);
  TProprietes format;
  vue->LireOptions(format, &m);  // no active table: nothing
  vue->SetTableActive(0);
  m.Associer(u"1", vue->GetTable()->GetChampParPath(u"Nom"));
  vue->LireOptions(format, &m);  // no part for the table: the mapping is emptied
  EXPECT_EQ(m.NbChampsSources(), 0);
  m.Associer(u"1", vue->GetTable()->GetChampParPath(u"Nom"));
  m.Associer(u"2", nullptr);
  vue->GetViewTable()->FNomFichier = u"dernier.csv";
  vue->EcrireOptions(format, &m);
  EXPECT_EQ(format.Get(u"UTILISATEURS.DernierFichier.Nom", u""), u"dernier.csv");
  EXPECT_EQ(format.Get(u"UTILISATEURS.1", u"?"), u"Nom");
  vue->EcrireOptions(format, &m);  // replaced, not added

  auto autre = CreerVueEssai();
  autre->SetTableActive(0);
  TCorrespondanceImport lu(true);
  autre->LireOptions(format, &lu);
  EXPECT_EQ(autre->GetNomFichierTableCourante(), u"dernier.csv");
  EXPECT_EQ(lu.NbChampsSources(), 2);
  EXPECT_EQ(lu.GetAssocie(u"1"), autre->GetTable()->GetChampParPath(u"Nom"));
}
