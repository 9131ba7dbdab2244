// The deferred lock with real forms (offscreen): every other window closed first, the lock on a
// later idle pass once nothing is left open.
#include <cstdlib>

#include "application/differes/GestionTraitementDiffere.h"
#include "application/verrouillage/TraitementVerrouillageDiffere.h"
#include "platform/vcl/controles/Form.h"
#include "platform/vcl/controles/Interface.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"

#include <gtest/gtest.h>

namespace {

class TEnvironnementInterface : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ASSERT_TRUE(InitialiserInterface());
  }
};
const auto* const gEnvironnement = ::testing::AddGlobalTestEnvironment(new TEnvironnementInterface);

// No settings file here: the widget headers and the settings' headers do not mix.
TEST(VerrouillageDiffere, LInactiviteVerrouilleAuPassageSuivantUneFoisLesFenetresFermees) {
  TApplication application;
  THorlogeTest horloge;
  Ref<TGestionTraitementDiffere> differes(Creer<TGestionTraitementDiffere>());
  TSingletonDictionnaireExtensions::AjouterExtension(IGestionTraitementDiffere::iid,
                                                     static_cast<IGestionTraitementDiffere*>(differes.get()));
  Ref<TVerrouillageApplicationSV> verrou(Creer<TVerrouillageApplicationSV>(nullptr));
  verrou->SurveillerActivite(true);
  TCustomForm dialogue;
  dialogue.SetBounds(0, 0, 80, 60);
  dialogue.Show();
  horloge.Avancer(180000);
  // Queued, not locked yet; the dialogue was closed with "cancel" when the lock was queued.
  EXPECT_FALSE(verrou->EstVerrouille());
  EXPECT_TRUE(differes->TraitementsEnAttente());
  EXPECT_FALSE(dialogue.Visible());
  EXPECT_EQ(dialogue.ModalResult(), mrCancel);
  // Opened again before the idle pass: that pass closes it and waits for the next.
  dialogue.Show();
  differes->ExecuterPassage();
  EXPECT_FALSE(verrou->EstVerrouille());
  EXPECT_FALSE(dialogue.Visible());
  differes->ExecuterPassage();
  EXPECT_TRUE(verrou->EstVerrouille());
  EXPECT_FALSE(differes->TraitementsEnAttente());
  TSingletonDictionnaireExtensions::SupprimerExtension(IGestionTraitementDiffere::iid);
}

}  // namespace
