/*
 * Checks what a task's result shows to the user and what the call returns, with a recorder that
 * collects the messages and supplies the answer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "application/taches/AfficherResultatTache.h"
#include "tests/commun/MessagesEnregistres.h"

namespace {

TEST(AfficherResultatTache, SilentSuccessShowsNothingErrorsShowTheirDetailAsErrors) {
  TPileMessagesEnregistres pile;
  const Ref<IResultat> succes = CreerResultat<TResultat>();
  EXPECT_TRUE(AfficherResultatTache(succes.get(), u"Sauvegarde", true));
  EXPECT_TRUE(pile.Gestion->Recus.empty());

  // The nested results become the detail: the main text, a blank line, the heading, then one line
  // per nested error in the order they were added.
  const Ref<IResultat> erreur = CreerResultat<TErreur>(String(u"Sauvegarde impossible"));
  erreur->AjouterResultat(CreerResultat<TErreur>(String(u"Disque plein")));
  erreur->AjouterResultat(CreerResultat<TErreur>(String(u"Dossier absent")));
  EXPECT_TRUE(AfficherResultatTache(erreur.get(), u"Sauvegarde", true)) << "an error is shown even when silent";
  ASSERT_EQ(pile.Gestion->Recus.size(), 1u);
  EXPECT_EQ(pile.Gestion->Recus[0].Titre, u"Sauvegarde");
  EXPECT_EQ(pile.Gestion->Recus[0].Genre, kGenreErreur);
  EXPECT_EQ(pile.Gestion->Recus[0].Message, u"Sauvegarde impossible\r\n\r\nDétail :\r\nDisque plein\r\nDossier absent");

  // With the silent flag off, a success is shown too, as information. The recorder now answers
  // mrNone, and the call returns false.
  pile.Gestion->Reponse = mrNone;
  EXPECT_FALSE(AfficherResultatTache(succes.get(), u"Compactage", false));
  ASSERT_EQ(pile.Gestion->Recus.size(), 2u);
  EXPECT_EQ(pile.Gestion->Recus[1].Genre, kGenreInformation);
  EXPECT_EQ(pile.Gestion->Recus[1].Titre, u"Compactage");
}

}  // namespace
