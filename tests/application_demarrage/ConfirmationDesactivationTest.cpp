// The confirmation before deactivating the controller: its message and when it refuses.
#include <gtest/gtest.h>

#include "controleur/demarrage/ControleurClientsConnectesAvantDesactivation.h"

namespace {

TypeContexteDesactivation Contexte(bool AVerifierClients) {
  TypeContexteDesactivation contexte;
  contexte.VerifierClients = AVerifierClients;
  return contexte;
}

}  // namespace

TEST(ConfirmationDesactivation, MessageSelonLesClientsConnectes) {
  // A single item is written in words and several with their figure, as in "Un Serveur" against "2
  // Serveur". The closing question appears only when something is listed: the last row gives an
  // empty message.
  const struct {
    TypeNombresClientsConnectes Nombres;
    const char16_t* Message;
  } cas[] = {
      {{1, 0, 0, 0, 3, 0, 0, 0, 0, 0},
       u"Un Serveur SOLVARA est connecté.\r\n3 utilisateurs sont connectés.\r\nConfirmez-vous l'arrêt du contrôleur "
       u"?\r\n"},
      {{2, 1, 5, 2, 0, 1, 0, 0, 0, 0},
       u"2 Serveur SOLVARA sont connectés.\r\nUn utilisateur est connecté.\r\nLa base est publiée sur Internet avec "
       u"SOLVARA.net.\r\n2 SOLVARA Relais sont connectés.\r\nConfirmez-vous l'arrêt du contrôleur ?\r\n"},
      // Web services are never mentioned.
      {{0, 0, 4, 0, 0, 0, 0, 0, 0, 0}, u""},
  };
  for (const auto& c : cas) EXPECT_EQ(MessageClientsConnectes(c.Nombres), c.Message);
}

TEST(ConfirmationDesactivation, RefuseSeulementAvecUnServeurDeDonneesEtLaVerification) {
  TKvClientServeur serveur;
  TypeNombresClientsConnectes nombres{0, 2, 1, 1, 4, 0, 0, 0, 0, 1};
  // The lambda reads nombres by reference at each query, so assigning new counts below changes the
  // answer without rebuilding the object.
  Ref<IControleurClientsConnectesAvantDesactivation> confirmation(
      Creer<TControleurClientsConnectesAvantDesactivationSVControleur>(&serveur, [&] { return nombres; }));
  auto question = [&](bool AVerifier) {
    TypeContexteDesactivation contexte = Contexte(AVerifier);
    // Raises the event as the server would; a refusal comes back to the caller as an exception.
    serveur.Invocateur<TEvenementQueryDesactivation>()->Instance()(nullptr, contexte);
  };
  // No data server: never refused, whatever the other counts say.
  EXPECT_NO_THROW(question(true));
  // One data server is now connected, yet the next call passes because its context does not ask
  // for the check.
  nombres = {1, 0, 0, 0, 3, 0, 0, 0, 0, 0};
  EXPECT_NO_THROW(question(false));
  try {
    question(true);
    ADD_FAILURE() << "not refused";
  } catch (const EErreurArretMiseEnServiceClientsConnectesSVControleur& e) {
    EXPECT_EQ(e.Message(), MessageClientsConnectes(nombres));
    EXPECT_TRUE(e.NomServeurDonnees().empty());
    EXPECT_EQ(e.Nombres(), nombres);
  }
  // Freed: unsubscribed.
  confirmation = nullptr;
  // The same counts and context were refused just above, so silence here can only mean that the
  // subscription is gone.
  EXPECT_NO_THROW(question(true));
}
