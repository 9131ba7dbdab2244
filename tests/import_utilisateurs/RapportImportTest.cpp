// The import report: the counts of each entity turned into text with the user import's messages.
#include <gtest/gtest.h>

#include "import/noyau/CorrespondanceImport.h"
#include "import/utilisateurs/ImportUtilisateurs.h"

namespace {

// Feeds entity counts straight into the user importer, with no source to read, and compares the
// text of the final report. InitialiserImport has to come before the counts, because it empties
// the report and resets the skipped lines. The counts then accumulate by entity name until
// RecupererRapportFinal turns them into text.
struct Compte {
  const char16_t* Entite;
  bool Principale;
  Integer Creations;
  Integer Modifications;
};

TEST(RapportImport, LesComptesDonnentLeTexteDuRapport) {
  struct Cas {
    const char* Nom;
    std::vector<Compte> Comptes;
    Integer Ignorees;
    String Attendu;
  };
  // Main entities come first and the others follow under their own heading, which is plural when
  // several other entities are present: IdCAS with Autre gives "Autres données". Autre has no
  // message of its own, so its line is a bare dash. Skipped lines close the report, even when
  // nothing was imported.
  const std::vector<Cas> cas = {
      {"nothing", {}, 0, u"Aucune nouvelle donnée n'a été importée"},
      {"2 created, 1 modified",
       {{u"Utilisateurs", true, 2, 1}},
       0,
       u"\n- 2 utilisateurs ont été ajoutés\n- Un utilisateur a été modifié"},
      {"3 modified", {{u"Utilisateurs", true, 0, 3}}, 0, u"\n- 3 utilisateurs ont été modifiés"},
      {"a CAS error alone", {{u"IdCAS", false, 0, 1}}, 0, u"\n\n- Une erreur en modification : Id CAS existe déjà"},
      {"a CAS error beside a creation",
       {{u"Utilisateurs", true, 1, 0}, {u"IdCAS", false, 1, 0}},
       0,
       u"\n- Un utilisateur a été ajouté\n\nAutre donnée créée ou modifiée\n\n- Une erreur pendant la création : Id CAS existe déjà"},
      {"two other entities",
       {{u"Utilisateurs", true, 1, 0}, {u"IdCAS", false, 2, 0}, {u"Autre", false, 1, 0}},
       0,
       u"\n- Un utilisateur a été ajouté\n\nAutres données créées ou modifiées\n\n- 2 erreurs pendant la création : Id CAS "
       u"existe déjà\n- "},
      {"one line skipped", {}, 1, u"Aucune nouvelle donnée n'a été importée\n\nUne ligne a été ignorée"},
      {"lines skipped", {{u"Utilisateurs", true, 1, 0}}, 2, u"\n- Un utilisateur a été ajouté\n\n2 lignes ont été ignorées"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // Each case gets its own importer, so counts from one row cannot reach the next.
    auto import = CreerImport<TImportUtilisateurs>(nullptr);
    TCorrespondanceImport correspondance(true);
    import->InitialiserImport(correspondance);
    for (const Compte& compte : c.Comptes) {
      // A zero count is not passed on, so an entity with modifications only never records a
      // creation.
      if (compte.Creations > 0) import->AjouterCreationEntite(compte.Entite, compte.Principale, compte.Creations);
      if (compte.Modifications > 0) import->AjouterModificationEntite(compte.Entite, compte.Principale, compte.Modifications);
    }
    import->FNbLigneIgnoree = c.Ignorees;
    EXPECT_EQ(import->RecupererRapportFinal(), c.Attendu);
  }
}

TEST(RapportImport, LePremierDrapeauDUneEntiteResteEtUneNouvelleExecutionRepartDeZero) {
  auto import = CreerImport<TImportUtilisateurs>(nullptr);
  TCorrespondanceImport correspondance(true);
  import->InitialiserImport(correspondance);
  import->AjouterCreationEntite(u"Utilisateurs", true);
  import->AjouterModificationEntite(u"Utilisateurs", false);
  // Both calls name the same entity, so they share one entry, and the false given second does not
  // replace the first flag.
  ASSERT_EQ(import->FRapportFinal.size(), 1u);
  EXPECT_TRUE(import->FRapportFinal[0].second.FEstEntitePrincipale);
  EXPECT_EQ(import->FCodeErreur, -1);
  import->FNbLigneIgnoree = 4;
  import->InitialiserImport(correspondance);
  EXPECT_TRUE(import->FRapportFinal.empty());
  EXPECT_EQ(import->FNbLigneIgnoree, 0);
  EXPECT_EQ(import->RecupererRapportFinal(), u"Aucune nouvelle donnée n'a été importée");
}

}  // namespace
