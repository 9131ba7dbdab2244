// The broadcast interlocutors of the built controller: an order addressed to interlocutor 2, 8 or
// 4 is run (a login asked before any identification is answered as a login, refused), while one
// addressed to an interlocutor the controller does not have is answered that it cannot be passed
// on.
#include <gtest/gtest.h>

#include "comm/login/OrdresLogin.h"
#include "comm/login/ResultatsLogin.h"
#include "tests/e2e/ControleurSVEssai.h"
#include "tests/comm/SequenceLoginEssai.h"

using namespace e2e;
using namespace essai;

namespace {

class InterlocuteursDiffusion : public ControleurSV {};

TEST_F(InterlocuteursDiffusion, UnOrdreAdresseAUnInterlocuteurDeDiffusionEstTraite) {
  DeclarerOrdresLogin();
  const pid_t controleur = DemarrerAvecMotDePasseSPR("Mot de passe des interlocuteurs");
  ASSERT_FALSE(HasFailure()) << Lire(FRacine + "/erreurs");
  ClientBloquant pair(static_cast<Word>(FPort));
  pair.DelaiMs = 60'000;
  const auto ident = AnnoncerClient(pair, GP_Client);
  ASSERT_TRUE(ident);
  const struct {
    Integer Interlocuteur;
    bool Traite;
  } cas[] = {{2, true}, {8, true}, {4, true}, {5, false}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Interlocuteur);
    TSeLoguer lo;
    lo.StatutDemande = DemandeAutomatique;
    ASSERT_TRUE(pair.Envoyer(TrameCompressee(Message(
        OrdreEnvoyerOrdreReseau, *ident, GE_Unique,
        ChargeOrdre(*ident, GE_Unique, lo.NomOrdre(), 0, c.Interlocuteur, SerialiserRequeteOrdre(lo, nullptr, true), 1)))));
    const auto m = pair.Recevoir();
    ASSERT_TRUE(m);
    ASSERT_EQ(m->Ordre, OrdreRepondreOrdreReseau);
    const auto r = LireChargeReponse(m->Parametre);
    ASSERT_TRUE(r);
    if (c.Traite) {
      EXPECT_EQ(r->Nom, u"TSeLoguer");
      ASSERT_FALSE(r->Corps.empty());
      EXPECT_EQ(r->Corps.back(), ConnexionRefusee);  // not identified
    } else {
      EXPECT_EQ(MessageException(r->Corps),
                u"Impossible de retransmettre l'ordre réseau au destinataire approprié (non actif) !");
    }
  }
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0);
}

}  // namespace
