// Drag and drop between controls of a shown form: what the controls under the points are told,
// where a drop lands and what the source learns at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/Application.h"
#include "platform/vcl/controles/Form.h"
#include "platform/vcl/controles/Glissement.h"
#include "tests/platform/vcl/Harnais.h"

namespace {

// A form with a source and two targets side by side; the journal records what each is told.
struct TBanc {
  TApplication Application;
  TCustomForm Forme;
  TWinControl Source{&Forme};
  TWinControl Gauche{&Forme};
  TWinControl Droite{&Forme};
  std::vector<std::string> Journal;

  TBanc() {
    Forme.SetBounds(50, 50, 300, 100);
    Source.SetBounds(0, 0, 50, 50);
    Gauche.SetBounds(100, 0, 50, 50);
    Droite.SetBounds(200, 0, 50, 50);
    for (TWinControl* c : {&Gauche, &Droite}) {
      const std::string nom = c == &Gauche ? "gauche" : "droite";
      // The left target takes only its left half.
      c->OnDragOver = [this, nom](TWinControl*, TWinControl* ASource, int X, int Y, TDragState AEtat, bool& AAccept) {
        const char* etats[] = {"entre", "quitte", "bouge"};
        Journal.push_back(nom + " " + etats[int(AEtat)] + " " + std::to_string(X) + "," + std::to_string(Y) +
                          (ASource == &Source ? "" : " ?"));
        if (nom == "gauche") AAccept = X < 25;
      };
      c->OnDragDrop = [this, nom](TWinControl*, TWinControl*, int X, int Y) {
        Journal.push_back(nom + " recoit " + std::to_string(X) + "," + std::to_string(Y));
      };
    }
    Source.OnEndDrag = [this](TWinControl*, TWinControl* ACible, int X, int Y) {
      Journal.push_back(std::string("fin ") + (ACible == &Gauche ? "gauche" : ACible == &Droite ? "droite" : "aucune") + " " +
                        std::to_string(X) + "," + std::to_string(Y));
    };
    Forme.Show();
    Application.ProcessMessages();
  }
  TPoint Ecran(int X, int Y) const { return Forme.ClientToScreen({X, Y}); }
};

}  // namespace

TEST(GlissementTest, TargetsAreToldTheDragCameMovedAndLeftAndTheDropLandsWhereAccepted) {
  TBanc banc;
  TGlissement g(&banc.Source);
  EXPECT_TRUE(g.Survoler(banc.Ecran(110, 10)));
  EXPECT_FALSE(g.Survoler(banc.Ecran(140, 10)));
  // The right target's handler leaves the answer as it came: True, since a handler exists.
  EXPECT_TRUE(g.Survoler(banc.Ecran(205, 5)));
  EXPECT_TRUE(g.Survoler(banc.Ecran(112, 20)));
  EXPECT_TRUE(g.Deposer(banc.Ecran(112, 20)));
  EXPECT_TRUE(g.Termine());
  const std::vector<std::string> attendu = {
      "gauche entre 10,10", "gauche bouge 40,10", "gauche quitte 105,5", "droite entre 5,5", "droite quitte -88,20",
      "gauche entre 12,20", "gauche bouge 12,20", "gauche recoit 12,20", "fin gauche 12,20"};
  EXPECT_EQ(banc.Journal, attendu);
}

TEST(GlissementTest, ARefusedOrCancelledDragDropsNothingAndEndsWithoutTarget) {
  struct TCas {
    const char* Nom;
    bool Annuler;
    std::vector<std::string> Attendu;
  };
  const TCas cas[] = {
      {"refused drop", false, {"gauche entre 40,10", "gauche bouge 40,10", "gauche quitte 40,10", "fin aucune 0,0"}},
      {"cancelled", true, {"gauche entre 40,10", "gauche quitte 40,10", "fin aucune 0,0"}},
  };
  for (const TCas& c : cas) {
    TBanc banc;
    {
      TGlissement g(&banc.Source);
      g.Survoler(banc.Ecran(140, 10));
      if (c.Annuler) g.Annuler();
      else EXPECT_FALSE(g.Deposer(banc.Ecran(140, 10)));
      // Once ended, nothing more is said.
      EXPECT_FALSE(g.Survoler(banc.Ecran(110, 10)));
    }
    EXPECT_EQ(banc.Journal, c.Attendu) << c.Nom;
  }
}

TEST(GlissementTest, ADragAbandonedWithoutEndIsCancelledAndAControlWithoutHandlerRefuses) {
  TBanc banc;
  banc.Gauche.OnDragOver = nullptr;
  {
    TGlissement g(&banc.Source);
    EXPECT_FALSE(g.Survoler(banc.Ecran(110, 10)));
  }
  EXPECT_EQ(banc.Journal, std::vector<std::string>{"fin aucune 0,0"});
}
