// The built controller started on a user-base file of an older version, written by the test in the
// layouts of that version: the stored rights of its profiles are brought up as the file is read, and
// a data server logged in with the supervisor's login is served the whole base with them.
#include <gtest/gtest.h>

#include "admin/droits/EnsembleDroits.h"
#include "foundation/serialisation/BinaryFormatterWithSize.h"
#include "foundation/support/Encodage.h"
#include "tests/comm/SequenceLoginEssai.h"
#include "tests/e2e/ControleurSVEssai.h"
#include "tests/userbase_base/BaseAncienneEssai.h"
#include "userbase/gestion/GestionBaseUtilisateurs.h"
#include "userbase/transfert/CommandesBaseUtilisateurs.h"

using namespace e2e;
using namespace essai;

namespace {

constexpr const char16_t* kMotDePasseSPRDroits = u"Mot de passe SPR";

TEST_F(ControleurSV, UneBaseDeVersion1006ServieAvecLesDroitsMisAJour) {
  DeclarerOrdresLogin();
  AccepterCommandesBaseUtilisateurs();
  PoserParametres(false);
  // A 1.0.0.6 file: the built-ins and a modification profile holding rights 29 and 34.
  Ref<TInstanciateurBasesEssai> instanciateur(Creer<TInstanciateurBasesEssai>());
  TValeursAnciennes valeurs;
  EcrireBaseAncienne(Utf8Decode((DossierApplication(true) / Utf8Encode(String(kNomFichierBaseUtilisateurs))).string()),
                     TypeVersion({1, 0, 0, 6}), *instanciateur, valeurs, [](TBaseXiUTI& ABase) {
                       const Cardinal chefs = Groupe(ABase, "Chefs", GA_Modif);
                       TypeGroupeUtilisateurs g = ABase.XiGroupes()->LireArticle(chefs);
                       TypeEnsembleDroits droits;
                       droits.Inclure({29, 34});
                       g.Droits[GCM_QUILLO] = EnsembleDroitsVersTableau(droits);
                       ABase.XiGroupes()->ModifierArticle(chefs, g);
                     });

  const pid_t controleur =
      Lancer({"-MotDePasseSuperviseurEntreeStandard"}, FRacine + "/erreurs", Utf8Encode(kMotDePasseSPRDroits) + "\n");
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");
  ClientBloquant serveur(static_cast<Word>(FPort));
  // Seconds per frame for the sanitizer build on a loaded machine; only a failing test waits it out.
  serveur.DelaiMs = 60000;
  const auto ident = AnnoncerClient(serveur, GP_Serveur);
  ASSERT_TRUE(ident);
  ClientLogin etat;
  etat.CleIdentifiants = CleIdentifiants(u"INV", u"", u"SPR", kMotDePasseSPRDroits);
  ASSERT_TRUE(SeLoguer(serveur, *ident, etat, u"INV", u"SPR"));
  TCommandeRecupererBaseUtilisateurs base;
  const auto r = serveur.Demander(*ident, base);
  ASSERT_TRUE(r);
  ASSERT_FALSE(LireReponseOrdre(r->Corps, nullptr, base));
  ASSERT_EQ(base.Resultat(), nullptr);

  // The base as served, read on this side without any rights hook.
  Paire recue(*instanciateur, 1);
  auto formateur = CreerPossede<TBinaryFormatterWithSize>(TEncoding::UTF8(), base.FluxBase(), false);
  base.FluxBase()->Seek(0, TSeekOrigin::soBeginning);
  recue.Net->LireBaseDepuisStream(formateur.get());
  TXiGroupeUtilisateurs& groupes = *recue.Base->XiGroupes();
  const Cardinal chefs = groupes.ChercherParNom(u"Chefs");
  ASSERT_NE(chefs, 0u);
  TypeEnsembleDroits attendu = TypeEnsembleDroits::Intervalles({{42, 49}, {55, 59}, {61, 65}, {69, 71}});
  attendu.Inclure({29, 35, 153});
  EXPECT_EQ(TableauVersEnsembleDroits(groupes.LireArticle(chefs).Droits[GCM_QUILLO]), attendu);
  EXPECT_EQ(groupes.LireArticle(groupes.NumeroGroupeAdministration()).Droits[GCM_QUILLO],
            EnsembleDroitsVersTableau(DroitsDefautAdministration));

  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0);
}

}  // namespace
