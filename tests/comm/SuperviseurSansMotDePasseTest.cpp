// The event that says the supervisor cannot log in remotely until its password is set.
#include <gtest/gtest.h>

#include "comm/login/SuperviseurSansMotDePasse.h"
#include "tests/comm/JournalEssai.h"
#include "userbase/initiaux/MotDePasseSuperviseur.h"
#include "userbase/tables/XiBrisquel.h"
#include "userbase/tables/XiUtilisateur.h"

// Takes one user table through three states: no supervisor, a supervisor without a password, then
// one with a password. The three calls share one journal, so its single event after the second
// call also shows that the first wrote nothing.
TEST(SuperviseurSansMotDePasse, TheEventIsWrittenOnlyWhileTheSupervisorHasNoPassword) {
  TXiBrisquel* brisquel = Creer<TXiBrisquel>();
  TXiUtilisateur* utilisateurs = Creer<TXiUtilisateur>(brisquel);
  utilisateurs->DeclarerReferencements();
  Ref<essai::TJournalEnregistreur> journal(Creer<essai::TJournalEnregistreur>());
  Ref<IEcritureJournalEvenements> ecriture(journal.get());

  // No supervisor: nothing to say.
  EXPECT_FALSE(SignalerSuperviseurSansMotDePasse(*utilisateurs, ecriture));

  TypeUtilisateur u = utilisateurs->NouvelArticle();
  u.LoginUtilisateur.SetValeur(u"SPR");
  u.Nom = u"Superviseur";
  u.GenreUtilisateur = GU_SuperUtilisateur;
  // The table knows its supervisor by number, which exists only once CreerArticle has returned.
  utilisateurs->SetNumeroSuperviseur(utilisateurs->CreerArticle(u));
  EXPECT_TRUE(SignalerSuperviseurSansMotDePasse(*utilisateurs, ecriture));
  ASSERT_EQ(journal->Evenements.size(), 1u);
  EXPECT_EQ(journal->Evenements[0].Categorie, u"Sécurité");
  EXPECT_EQ(journal->Evenements[0].Priorite, u"Avertissement");
  EXPECT_EQ(journal->Evenements[0].Infos, u"SuperviseurSansMotDePasse");
  EXPECT_EQ(journal->Evenements[0].Detail, MessageSuperviseurSansMotDePasse());

  DefinirMotDePasseSuperviseur(*utilisateurs, u"secret");
  EXPECT_FALSE(SignalerSuperviseurSansMotDePasse(*utilisateurs, ecriture));
  // Still the event of the second call: the third added none.
  EXPECT_EQ(journal->Evenements.size(), 1u);
  // The user table was created over brisquel, so it is freed first.
  utilisateurs->Free();
  brisquel->Free();
}
