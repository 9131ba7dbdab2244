// Layout of children by Align, size constraints, colours and fonts followed from the parent, and
// the kernel's notifications (showing, text, font, enabled state, broadcast).
#include <gtest/gtest.h>

#include <vector>

#include "platform/vcl/controles/Form.h"
#include "tests/platform/vcl/Harnais.h"

namespace {

// A control that notes the messages it receives.
class TControleNote : public TWinControl {
 public:
  using TWinControl::TWinControl;
  // The message is noted before it is handled, so Recus keeps the order of arrival even if the
  // handling sends further messages to this control.
  void WndProc(TMessage& AMessage) override {
    Recus.push_back(AMessage);
    TWinControl::WndProc(AMessage);
  }
  int Nombre(unsigned AMsg) const {
    int n = 0;
    for (const TMessage& m : Recus) n += m.Msg == AMsg ? 1 : 0;
    return n;
  }
  std::vector<TMessage> Recus;
};

// A container whose aligned children keep 5 pixels from its edges.
class TMarge : public TWinControl {
 public:
  using TWinControl::TWinControl;

 protected:
  void AdjustClientRect(TRect& ARect) const override { ARect = Rect(ARect.Left + 5, ARect.Top + 5, ARect.Right - 5, ARect.Bottom - 5); }
};

// The parent takes ownership, so the returned pointer is borrowed and lives as long as the child
// does. It is read before the move, which empties the unique_ptr.
TWinControl* Enfant(TWinControl* AParent, TAlign AAlign, int ALargeur, int AHauteur) {
  auto enfant = std::make_unique<TWinControl>(AParent);
  TWinControl* p = enfant.get();
  p->SetBounds(0, 0, ALargeur, AHauteur);
  p->SetAlign(AAlign);
  AParent->Posseder(std::move(enfant));
  return p;
}

}  // namespace

TEST(Alignement, TopBottomLeftRightThenClientShareTheRectangleAndFollowEveryResize) {
  TMarge parent;
  parent.SetBounds(0, 0, 200, 100);
  // The client-aligned child is created first yet must receive what the others leave: the kind of
  // alignment decides, not the order of creation.
  TWinControl* client = Enfant(&parent, TAlign::alClient, 1, 1);
  TWinControl* haut = Enfant(&parent, TAlign::alTop, 50, 10);
  TWinControl* bas = Enfant(&parent, TAlign::alBottom, 50, 20);
  TWinControl* gauche = Enfant(&parent, TAlign::alLeft, 30, 5);
  TWinControl* droite = Enfant(&parent, TAlign::alRight, 40, 5);
  TWinControl* libre = Enfant(&parent, TAlign::alNone, 7, 7);
  libre->SetBounds(3, 3, 7, 7);
  // The margin leaves 5 to 195 by 5 to 95. The top band takes 10 in height and the bottom 20,
  // leaving 15 to 75; the left takes 30 and the right 40, leaving 35 to 155 for the client.
  const struct {
    TWinControl* Controle;
    TRect Attendu;
  } cas[] = {{haut, Rect(5, 5, 195, 15)},     {bas, Rect(5, 75, 195, 95)},   {gauche, Rect(5, 15, 35, 75)},
             {droite, Rect(155, 15, 195, 75)}, {client, Rect(35, 15, 155, 75)}, {libre, Rect(3, 3, 10, 10)}};
  for (const auto& c : cas) EXPECT_EQ(c.Controle->BoundsRect(), c.Attendu);

  parent.SetBounds(0, 0, 300, 200);
  // The right edge is 300 - 5 - 40 = 255 and the bottom 200 - 5 - 20 = 175.
  EXPECT_EQ(client->BoundsRect(), Rect(35, 15, 255, 175));
  // A hidden child gives its room to the others; a taller top band pushes them down.
  gauche->Hide();
  EXPECT_EQ(client->BoundsRect(), Rect(5, 15, 255, 175));
  // Only the height of 30 is kept from this request: alignment sets the position and width again.
  haut->SetBounds(0, 0, 10, 30);
  EXPECT_EQ(haut->BoundsRect(), Rect(5, 5, 295, 35));
  EXPECT_EQ(client->BoundsRect(), Rect(5, 35, 255, 175));
  // Once unaligned, the child keeps its own bounds when the parent is resized.
  client->SetAlign(TAlign::alNone);
  client->SetBounds(1, 2, 3, 4);
  parent.SetBounds(0, 0, 200, 100);
  EXPECT_EQ(client->BoundsRect(), Rect(1, 2, 4, 6));
}

TEST(Alignement, ConstraintsBoundTheSizeAtOnceAndAtEveryChange) {
  TWinControl c;
  c.SetBounds(0, 0, 50, 50);
  // The four values are minimum width and height, then maximum width and height. The width 50
  // rises to 60 and the height 50 falls to 40; later 500 falls to 100 and 1 rises to 10.
  c.SetConstraints({60, 10, 100, 40});
  EXPECT_EQ(c.BoundsRect(), Rect(0, 0, 60, 40));
  c.SetBounds(0, 0, 500, 1);
  EXPECT_EQ(c.BoundsRect(), Rect(0, 0, 100, 10));
}

TEST(Alignement, ChildrenFollowTheParentsColourAndFontUntilGivenTheirOwn) {
  TWinControl parent;
  TControleNote enfant(&parent);
  TControleNote petit(&enfant);
  enfant.SetParentColor(true);
  petit.SetParentColor(true);
  // Only enfant follows the font, not petit, which is why the new font must stop at enfant below.
  enfant.SetParentFont(true);
  parent.SetColor(0x123456);
  EXPECT_EQ(enfant.Color(), 0x123456);
  EXPECT_EQ(petit.Color(), 0x123456);
  TFont police;
  police.Name = u"Arial";
  police.Size = 12;
  // Counted beforehand, so that the check measures this one change whatever was received earlier.
  const int avant = enfant.Nombre(CM_FONTCHANGED);
  parent.SetFont(police);
  EXPECT_EQ(enfant.Font.Name, u"Arial");
  EXPECT_EQ(enfant.Nombre(CM_FONTCHANGED), avant + 1);
  EXPECT_NE(petit.Font.Name, u"Arial");
  // A colour of its own ends the link to the parent, but petit still follows enfant and takes the
  // new colour from it.
  enfant.SetColor(0x00FF00);
  EXPECT_FALSE(enfant.ParentColor());
  parent.SetColor(0x0000FF);
  EXPECT_EQ(enfant.Color(), 0x00FF00);
  EXPECT_EQ(petit.Color(), 0x00FF00);
}

TEST(Alignement, ShowingTextEnabledAndBroadcastMessagesReachTheControls) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 100, 100);
  TControleNote enfant(&forme);
  forme.Show();
  EXPECT_EQ(enfant.Nombre(CM_SHOWINGCHANGED), 1);
  forme.Hide();
  EXPECT_EQ(enfant.Nombre(CM_SHOWINGCHANGED), 2);
  // The last message received is the one for hiding, with a zero WParam.
  EXPECT_EQ(enfant.Recus.back().WParam, 0u);

  int textes = 0;
  struct TFormeNote : TCustomForm {
    int* Textes;
    explicit TFormeNote(int* ATextes) : Textes(ATextes) {}
    void WndProc(TMessage& M) override {
      if (M.Msg == CM_TEXTCHANGED) ++*Textes;
      TCustomForm::WndProc(M);
    }
  } note(&textes);
  note.SetCaption(u"x");
  EXPECT_EQ(textes, 1);

  // Disabling a child under a disabled parent is kept for when the parent is enabled again.
  TWinControl parent;
  TControleNote fils(&parent);
  parent.SetEnabled(false);
  // Enabled() also takes the parent into account, while EnabledPropre() gives the child's own
  // setting, still true here.
  EXPECT_FALSE(fils.Enabled());
  EXPECT_TRUE(fils.EnabledPropre());
  fils.SetEnabled(false);
  // Disabling the parent and then the child gives the child one notification in total.
  EXPECT_EQ(fils.Nombre(CM_ENABLEDCHANGED), 1);
  parent.SetEnabled(true);
  EXPECT_FALSE(fils.Enabled());

  TMessage diffuse{CM_BUTTONPRESSED, 3, 0, 0};
  TControleNote autre(&parent);
  parent.Broadcast(diffuse);
  EXPECT_EQ(fils.Nombre(CM_BUTTONPRESSED), 1);
  EXPECT_EQ(autre.Nombre(CM_BUTTONPRESSED), 1);
}
