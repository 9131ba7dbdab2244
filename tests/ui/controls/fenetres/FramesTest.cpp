// Frames read from their descriptions, skinned frames and skin panels, and the passing of the
// Enabled state down a tree of containers.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/vcl/Application.h"
#include "platform/vcl/controles/Form.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "ui/controls/fenetres/KvFrame.h"
#include "ui/controls/fenetres/KvSkinPanel.h"
#include "ui/controls/skins/KvbsSkinData.h"

namespace {

// Kept outside the frame because OnDestroy writes to it while the frame is being destroyed, and
// the test reads it afterwards. SetUp empties it, so entries don't carry over between tests.
std::vector<std::string> gJournal;

// A screen frame with a description: a skin panel holding a child, and its events bound.
class TEcranEssai : public TKvSkinFrame {
 public:
  // Publishes the handlers under the names that the description in SetUp gives to OnCreate,
  // OnDestroy and OnLoaded. A name changed here must be changed there too.
  explicit TEcranEssai(TWinControl* AParent) : TKvSkinFrame(AParent) {
    FMethodes.Publier(u"EcranCreate", TNotifyEvent([this](TWinControl*) {
                        // Notes the state at the moment of the call: "OnCreate:1:init" means that
                        // one child already existed and that InitialiserFrame had already run.
                        gJournal.push_back("OnCreate:" + std::to_string(ControlCount()) + (Initialise ? ":init" : ""));
                      }));
    FMethodes.Publier(u"EcranDestroy", TNotifyEvent([this](TWinControl*) {
                        // The child count tells whether the children were still attached when the
                        // event fired.
                        gJournal.push_back("OnDestroy:" + std::to_string(ControlCount()));
                      }));
    FMethodes.Publier(u"EcranLoaded", TFrameEvent([] { gJournal.push_back("OnLoaded"); }));
  }
  static const TClasseDescriptible& Classe() {
    static const TClasseDescriptible classe{u"TEcranEssai", &TKvSkinFrame::Classe(), {}, {}};
    return classe;
  }
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }
  bool Initialise = false;

 protected:
  // Only raises the flag, so that the OnCreate handler can tell which of the two came first.
  void InitialiserFrame() override { Initialise = true; }
};

// A frame class without a description.
class TEcranVide : public TKvSkinFrame {
 public:
  using TKvSkinFrame::TKvSkinFrame;
  static const TClasseDescriptible& Classe() {
    static const TClasseDescriptible classe{u"TEcranVide", &TKvSkinFrame::Classe(), {}, {}};
    return classe;
  }
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }
};

// Application is declared before Skin, so it is constructed first and destroyed last.
class Frames : public ::testing::Test {
 protected:
  void SetUp() override {
    gJournal.clear();
    // Any other class gets nullopt, which is how TEcranVide comes to have no description.
    SetSourceDescriptions([](const std::u16string& AClasse) -> std::optional<std::string> {
      if (AClasse != u"TEcranEssai") return std::nullopt;
      return "object EcranEssai: TEcranEssai\n"
             "  Width = 300\n"
             "  Height = 200\n"
             "  OnCreate = EcranCreate\n"
             "  OnDestroy = EcranDestroy\n"
             "  OnLoaded = EcranLoaded\n"
             "  object Palette: TKvSkinPanel\n"
             "    Align = alTop\n"
             "    Height = 30\n"
             "    GestionActivation = True\n"
             "    object Interieur: TPanel\n"
             "    end\n"
             "  end\n"
             "end\n";
    });
    Skin.SetSkinJeuxCouleurs(Jeu(u"Azur"));
  }
  // The source outlives the fixture object unless it is reset, so it is removed after each test.
  void TearDown() override { SetSourceDescriptions(nullptr); }
  TApplication Application;
  TKvbsSkinData Skin;
};

// A control that counts its CM_ENABLEDCHANGED and may offer the transmission.
class TFeuille : public TWinControl {
 public:
  using TWinControl::TWinControl;
};

// Offers the transmission interface through a delegate. Since GestionActivation is not turned on
// for it in the tests, an Enabled change reaches the relay but not its children.
class TRelais : public TWinControl, public ITransmetteurActivable {
  INTERFACES_COMPOSANT(TRelais, ITransmetteurActivable)
  FORWARD_TRANSMETTEUR(FDelegue)
 public:
  explicit TRelais(TWinControl* AParent) : TWinControl(AParent), FDelegue(std::make_unique<TKvTransmetteurActivation>(this)) {}
  std::unique_ptr<TKvTransmetteurActivation> FDelegue;
};

}  // namespace

TEST_F(Frames, WithoutDescriptionAFrameIs320By240AndWithOneKeepsItsStoredSize) {
  EXPECT_EQ(CreerKvFrame<TKvFrame>()->BoundsRect(), Rect(0, 0, 320, 240));
  EXPECT_EQ(CreerKvFrame<TEcranVide>()->BoundsRect(), Rect(0, 0, 320, 240));
  auto ecran = CreerKvFrame<TEcranEssai>();
  EXPECT_EQ(ecran->BoundsRect(), Rect(0, 0, 300, 200));
  // The description calls its root object EcranEssai, but the frame's own name stays empty.
  EXPECT_EQ(ecran->Name, u"");
}

// The inner block destroys the frame before the journal is compared, otherwise the OnDestroy entry
// would not be there yet.
TEST_F(Frames, OnCreateFollowsTheDescriptionAndInitialiserFrameAndOnDestroyPrecedesTheChildren) {
  {
    auto ecran = CreerKvFrame<TEcranEssai>();
    ASSERT_EQ(ecran->ControlCount(), 1);
    auto* palette = dynamic_cast<TKvSkinPanel*>(ecran->Controls(0));
    ASSERT_NE(palette, nullptr);
    // alTop stretches the panel over the 300 pixels of the frame's width and keeps the described
    // height of 30.
    EXPECT_EQ(palette->BoundsRect(), Rect(0, 0, 300, 30));
    EXPECT_TRUE(palette->GestionActivation);
  }
  EXPECT_EQ(gJournal, (std::vector<std::string>{"OnLoaded", "OnCreate:1:init", "OnDestroy:1"}));
}

TEST_F(Frames, ASkinGivenOrFoundAtRunTimeColoursTheFrameAndReachesItsPanels) {
  std::vector<TKvbsSkinData*> recus;
  auto ecran = CreerKvFrame<TEcranEssai>(nullptr, &Skin);
  EXPECT_EQ(ecran->Color(), Jeu(u"Azur").CouleurLight);
  auto* palette = dynamic_cast<TKvSkinPanel*>(ecran->Controls(0));
  EXPECT_EQ(palette->GetKvSkinData(), &Skin);
  EXPECT_EQ(palette->Color(), Jeu(u"Azur").CouleurLight);

  // Made in a skinned parent at run time, a frame takes the skin once.
  auto fiche = CreerKvFrame<TKvSkinFrame>(nullptr, &Skin);
  // Built in two steps, unlike the frames made by CreerKvFrame, so that the handler is in place
  // before Construire, during which the skin arrives. A single entry in recus shows that it is not
  // applied twice.
  auto enfant = std::make_unique<TKvSkinFrame>(fiche.get());
  enfant->OnPostInitSkinData = [&](TKvbsSkinData* ASkin) { recus.push_back(ASkin); };
  enfant->Construire();
  EXPECT_EQ(recus, std::vector<TKvbsSkinData*>{&Skin});

  // A panel whose ancestors have no skin keeps its colour; the skin given to them later reaches
  // it once.
  TKvSkinFrame sansSkin;
  // Declared after its parent, so the panel is destroyed first.
  TKvSkinPanel panneau(&sansSkin);
  panneau.SetColor(0x010203);
  std::vector<TKvbsSkinData*> panneauRecus;
  panneau.OnPostInitSkinData = [&](TKvbsSkinData* ASkin) { panneauRecus.push_back(ASkin); };
  // An erase makes the panel look for a skin. With none among its ancestors it stays
  // uninitialised, which leaves the second erase below free to try again.
  panneau.Perform(WM_ERASEBKGND);
  EXPECT_FALSE(panneau.IsInitialized());
  EXPECT_EQ(panneau.Color(), 0x010203);
  sansSkin.KvSkinInformations()->SetKvSkinData(&Skin);
  panneau.Perform(WM_ERASEBKGND);
  EXPECT_EQ(panneau.Color(), Jeu(u"Azur").CouleurLight);
  // One entry after two erases: the fruitless first one did not call the handler with a null skin.
  EXPECT_EQ(panneauRecus, std::vector<TKvbsSkinData*>{&Skin});

  // Made while its skinned parent is loading, a panel takes the skin at its first erase.
  sansSkin.EnChargement = true;
  TKvSkinPanel charge(&sansSkin);
  sansSkin.EnChargement = false;
  EXPECT_FALSE(charge.IsInitialized());
  charge.Perform(WM_ERASEBKGND);
  EXPECT_EQ(charge.GetKvSkinData(), &Skin);
}

// SetBounds produces the three events in order. The WM_SIZE sent by hand with EnChargement raised
// produces OnResize alone, without the pre and post events.
TEST_F(Frames, APanelsResizeEventsSurroundTheSizeChangeExceptWhileLoading) {
  TKvSkinPanel panneau;
  std::vector<std::string> evenements;
  panneau.OnPreResize = [&](TWinControl*) { evenements.push_back("pre"); };
  panneau.OnResize = [&](TWinControl*) { evenements.push_back("resize"); };
  panneau.OnPostResize = [&](TWinControl*) { evenements.push_back("post"); };
  panneau.SetBounds(0, 0, 50, 50);
  EXPECT_EQ(evenements, (std::vector<std::string>{"pre", "resize", "post"}));
  evenements.clear();
  panneau.EnChargement = true;
  panneau.Perform(WM_SIZE);
  EXPECT_EQ(evenements, std::vector<std::string>{"resize"});
}

TEST_F(Frames, DisablingStopsAtRelaysAndEnablingFiresSurActivationOnceAfterTheDescendants) {
  TKvSkinPanel panneau;
  // The tree is panneau with feuille and relais below it, then petiteFeuille under feuille and
  // sousRelais under relais. It gives one branch without a relay and one with.
  TFeuille feuille(&panneau);
  TFeuille petiteFeuille(&feuille);
  TRelais relais(&panneau);
  TFeuille sousRelais(&relais);
  int activations = 0;
  bool descendantsActifsAuMoment = false;
  // Reads the descendants' state during the call, since checking after SetEnabled returns could
  // not show whether they were enabled before or after the event.
  panneau.SetSurActivation([&](TWinControl* ASender) {
    ++activations;
    EXPECT_EQ(ASender, &panneau);
    descendantsActifsAuMoment = feuille.EnabledPropre() && petiteFeuille.EnabledPropre() && relais.EnabledPropre();
  });
  // Without GestionActivation, only the panel itself changes.
  panneau.SetEnabled(false);
  // EnabledPropre gives the control's own state: it stays true here although the parent is
  // disabled.
  EXPECT_TRUE(feuille.EnabledPropre());
  panneau.SetEnabled(true);
  EXPECT_EQ(activations, 0);

  panneau.GestionActivation = true;
  panneau.SetEnabled(false);
  // The relay itself is disabled, but sousRelais behind it keeps its own state, hence its false.
  const struct {
    TWinControl* Controle;
    bool Desactive;
  } cas[] = {{&feuille, true}, {&petiteFeuille, true}, {&relais, true}, {&sousRelais, false}};
  for (const auto& c : cas) EXPECT_EQ(c.Controle->EnabledPropre(), !c.Desactive);
  // Disabling does not fire SurActivation; only the enabling that follows brings the count to 1.
  EXPECT_EQ(activations, 0);
  panneau.SetEnabled(true);
  EXPECT_EQ(activations, 1);
  EXPECT_TRUE(descendantsActifsAuMoment);
  for (const auto& c : cas) EXPECT_TRUE(c.Controle->EnabledPropre());
  EXPECT_TRUE(panneau.GetSurActivation());
  // The handler set on the panel must also be visible through the interface.
  ITransmetteurActivable& t = panneau;
  EXPECT_TRUE(t.GetSurActivation());
}
