/*
 * Stacks the blocks of a message in a panel and fits the frame around them, in three passes:
 * widths, then texts, then heights. Construire creates the parts and must run before any setter or
 * choice is used. A change of size runs all three passes through Relayer, a change of text only
 * the last two. The height pass decides whether the scroll bar is needed; when that answer
 * changes, it starts the passes over, since the bar takes width from the text. FChoix owns the
 * choice controls, and its order is their order on the panel.
 */
#include "ui/controls/messages/FrameNCheckBox.h"

#include <algorithm>

#include "platform/vcl/standard/Label.h"
#include "platform/vcl/standard/Panel.h"
#include "ui/controls/boutons/KvCheckBox.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/boutons/KvbsSkinCtrls.h"
#include "ui/lists/html/KvHTMLViewer.h"

namespace {

// CalculerLargeurs takes the bar's current width plus 2 off the column, so a bar still 19 wide
// costs 21 pixels.
constexpr int KLargeurBarre = 19;
// Between the blocks, and the margins of the text column.
constexpr int KEcart = 15, KMargeTexte = 30, KIndentationNiveau = 8, KEcartChoix = 4;

TFont PoliceArial(bool AGras) {
  TFont police;
  police.Name = u"Arial";
  police.Size = 9;
  police.Color = clBlack;
  police.Style = AGras ? unsigned(fsBold) : 0u;
  return police;
}

// AutoSize with WordWrap leaves the height to the text; the width comes from the constraints that
// CalculerLargeurs sets.
std::unique_ptr<TLabel> CreerLabel(TWinControl* AParent, bool AGras) {
  auto label = std::make_unique<TLabel>(AParent);
  label->AutoSize = true;
  label->WordWrap = true;
  label->SetParentColor(true);
  label->SetFont(PoliceArial(AGras));
  return label;
}

// Check boxes and radio buttons: the choices that have a checked state.
TKvCustomCBRB* EnCBRB(TWinControl* AControle) { return dynamic_cast<TKvCustomCBRB*>(AControle); }

// Wraps a check box or radio button again at the width left to it in its panel.
void Rejustifier(TKvCustomCBRB& AChoix, int ALargeurPanel) {
  // The caption is set aside and auto-size is off while the width changes, so the width comes from
  // the panel and not from the old text. With auto-size on again, the caption is put back last and
  // wraps at the new width. In a panel 373 wide, a choice at left 8 gets 365.
  const std::u16string legende = AChoix.Caption();
  AChoix.SetCaption(u"");
  AChoix.SetAutoSize(false);
  AChoix.SetBounds(AChoix.Left(), AChoix.Top(), std::max(0, ALargeurPanel - AChoix.Left()), AChoix.Height());
  AChoix.SetAutoSize(true);
  AChoix.SetCaption(legende);
}

}  // namespace

// The parts are still null after this; Construire makes them.
TFrameNCheckBox::TFrameNCheckBox(TWinControl* AParent) : TKvFrame(AParent) {}

// Children go before the panel they were created in: the choices before FPanelCheckBox, and every
// block before FPanelMessages. The members are declared in the header so that their reverse order
// matches this one; a new part needs its place in both.
TFrameNCheckBox::~TFrameNCheckBox() {
  FChoix.clear();
  FHTMLViewer.reset();
  FCheckBoxBas.reset();
  FPanelCheckBox.reset();
  FLabelMessageQuestion.reset();
  FLabelTitreQuestion.reset();
  FLabelMessage.reset();
  FLabelTitreMessage.reset();
  FPanelMessages.reset();
  FScrollBar.reset();
}

// The base class builds first. Initialiser comes last because it touches every part.
void TFrameNCheckBox::Construire(TKvbsSkinData* ASkinData) {
  TKvFrame::Construire(ASkinData);
  SetBounds(Left(), Top(), KLargeur, 279);
  // The white of the message's content area shows through.
  SetParentColor(true);
  SetFont(PoliceArial(false));
  // The bar is a child of the frame and not of FPanelMessages, so it stays in place while the
  // content moves.
  FScrollBar = std::make_unique<TKvbsSkinScrollBar>(this, TScrollBarKind::sbVertical);
  FScrollBar->SetSkinDataName(u"vscrollbar");
  FScrollBar->SetBounds(0, 0, KLargeurBarre, KHauteurMax);
  FScrollBar->SetRange(0, 100);
  FScrollBar->SmallChange = 1;
  FScrollBar->LargeChange = 10;
  // Scrolling moves the whole panel up: at position 40 its top is -40. The handler is attached
  // after the first SetRange because FPanelMessages does not exist yet at that point.
  FScrollBar->OnChange = [this](TWinControl*) { FPanelMessages->SetBounds(0, -FScrollBar->Position(), FPanelMessages->Width(), FPanelMessages->Height()); };
  FPanelMessages = std::make_unique<TPanel>(this);
  FPanelMessages->BevelOuter = TBevelCut::bvNone;
  FPanelMessages->SetParentColor(true);
  FLabelTitreMessage = CreerLabel(FPanelMessages.get(), true);
  FLabelMessage = CreerLabel(FPanelMessages.get(), false);
  FLabelTitreQuestion = CreerLabel(FPanelMessages.get(), true);
  FLabelMessageQuestion = CreerLabel(FPanelMessages.get(), false);
  FPanelCheckBox = std::make_unique<TPanel>(FPanelMessages.get());
  FPanelCheckBox->BevelOuter = TBevelCut::bvNone;
  FPanelCheckBox->SetParentColor(true);
  FPanelCheckBox->SetParentFont(true);
  FCheckBoxBas = std::make_unique<TKvSkinCheckBox>(FPanelMessages.get());
  FCheckBoxBas->SetWordWrap(true);
  FCheckBoxBas->SetAutoSize(true);
  FCheckBoxBas->SetChecked(false);
  FHTMLViewer = std::make_unique<TKvHTMLViewer>(FPanelMessages.get());
  Initialiser();
}

// Writes the fields directly instead of using the setters, so the layout runs once, at the end,
// and not once per field. The bar is hidden before CalculerLargeurs, which would otherwise reserve
// room for it.
void TFrameNCheckBox::Initialiser() {
  FChoix.clear();
  FLargeur = KLargeur;
  FHauteurMin = KHauteurMin;
  FHauteurMax = KHauteurMax;
  FTitreMessage.clear();
  FTexteMessage.clear();
  FTitreQuestion.clear();
  FTexteQuestion.clear();
  FTexteCheckBoxBas.clear();
  FPanelCheckBox->Hide();
  FScrollBar->Hide();
  FPanelMessages->SetBounds(0, 0, FPanelMessages->Width(), FPanelMessages->Height());
  // The labels start at 15 and are Largeur - 30 wide, which leaves 15 on the right too: 15 + 388 =
  // 403 of 418.
  for (TLabel* label : {FLabelTitreMessage.get(), FLabelMessage.get(), FLabelTitreQuestion.get(), FLabelMessageQuestion.get()})
    label->SetBounds(KEcart, label->Top(), label->Width(), label->Height());
  FCheckBoxBas->SetBounds(7, FCheckBoxBas->Top(), FCheckBoxBas->Width(), FCheckBoxBas->Height());
  // The choices start at 30 but their panel is 15 narrower than the labels, so both end at the
  // same right edge: 30 + 373 = 403.
  FPanelCheckBox->SetBounds(KMargeTexte, FPanelCheckBox->Top(), FPanelCheckBox->Width(), FPanelCheckBox->Height());
  FPanelMessages->SetFont(PoliceArial(false));
  FHTMLViewer->SetFont(PoliceArial(false));
  FHTMLViewer->HTMLFontSize = false;
  FHTMLViewer->Hide();
  CalculerLargeurs();
  AppliquerTextes();
  EmpilerChoix();
  CalculerHauteurs();
}

// With Largeur 418 and no bar, the labels get 388 and the choice panel 373. With a bar 19 wide, s
// is 21, the message panel is 397, the labels 367 and the choice panel 352.
void TFrameNCheckBox::CalculerLargeurs() {
  const int s = FScrollBar->Visible() ? FScrollBar->Width() + 2 : 0;
  // A wider column widens the frame instead of running past its edge.
  const int largeurCadre = std::max(KLargeur, FLargeur);
  // Equal minimum and maximum widths pin the frame's width, while the height stays free between
  // its limits. They are set before SetBounds so that the former limits do not hold back the new
  // width.
  SetConstraints({largeurCadre, FHauteurMin, largeurCadre, FHauteurMax});
  SetBounds(Left(), Top(), largeurCadre, Height());
  FPanelMessages->SetBounds(FPanelMessages->Left(), FPanelMessages->Top(), FLargeur - s, FPanelMessages->Height());
  // A Largeur below 30 gives a column of 0, not a negative width.
  const int v = std::max(0, FLargeur - s - KMargeTexte);
  for (TLabel* label : {FLabelTitreMessage.get(), FLabelMessage.get(), FLabelTitreQuestion.get(), FLabelMessageQuestion.get()}) {
    // The width is pinned and 0 leaves the height unlimited, so AdjustBounds can only grow or
    // shrink the label downwards.
    label->SetConstraints({v, 0, v, 0});
    label->SetBounds(label->Left(), label->Top(), v, label->Height());
    label->AdjustBounds();
  }
  // AppliquerTextes reads this maximum width back when it sizes the HTML document, so it must be
  // current before the texts are applied.
  FHTMLViewer->SetConstraints({v, 0, v, 0});
  FHTMLViewer->SetBounds(FHTMLViewer->Left(), FHTMLViewer->Top(), v, FHTMLViewer->Height());
  FCheckBoxBas->SetBounds(FCheckBoxBas->Left(), FCheckBoxBas->Top(), v, FCheckBoxBas->Height());
  FPanelCheckBox->SetBounds(FPanelCheckBox->Left(), FPanelCheckBox->Top(), std::max(0, v - KEcart), FPanelCheckBox->Height());
  // Push buttons are not TKvCustomCBRB and keep their own width.
  for (auto& [nom, choix] : FChoix)
    if (TKvCustomCBRB* cbrb = EnCBRB(choix.get())) Rejustifier(*cbrb, FPanelCheckBox->Width());
  // Choices wrapped anew may have other heights, so their tops are computed again.
  EmpilerChoix();
}

// An empty text hides its label, and CalculerHauteurs then gives it no room. This pass also shows
// FLabelMessage again after an HTML layout hid it, so it must run before the height pass.
void TFrameNCheckBox::AppliquerTextes() {
  const std::pair<TLabel*, const std::u16string*> labels[] = {{FLabelTitreMessage.get(), &FTitreMessage},
                                                               {FLabelMessage.get(), &FTexteMessage},
                                                               {FLabelTitreQuestion.get(), &FTitreQuestion},
                                                               {FLabelMessageQuestion.get(), &FTexteQuestion}};
  for (const auto& [label, texte] : labels) {
    label->SetVisible(!texte->empty());
    label->SetCaption(*texte);
  }
  FCheckBoxBas->SetVisible(!FTexteCheckBoxBas.empty());
  FCheckBoxBas->SetCaption(FTexteCheckBoxBas);
  // Cleared first, so that the result for a former text is not kept. When SetHTML answers false,
  // the message stays in its plain label.
  FHtmlPret = false;
  if (FHTMLViewer->Visible() && !FTexteMessage.empty()) {
    FHTMLViewer->SetDimensionsAuto(FHTMLViewer->Constraints().MaxWidth, FHauteurMax);
    FHtmlPret = FHTMLViewer->SetHTML(FTexteMessage);
  }
}

// Two choices 17 high land at 0 and 21; y ends at 42 and the panel is 40 high, 2 pixels below the
// last one. Without choices the height is 0, which CalculerHauteurs tests.
void TFrameNCheckBox::EmpilerChoix() {
  int y = 0;
  for (auto& [nom, choix] : FChoix) {
    choix->SetBounds(choix->Left(), y, choix->Width(), choix->Height());
    y += choix->Height() + KEcartChoix;
  }
  FPanelCheckBox->SetBounds(FPanelCheckBox->Left(), FPanelCheckBox->Top(), FPanelCheckBox->Width(),
                            FChoix.empty() ? 0 : y - 2);
}

bool TFrameNCheckBox::DocumentHtmlPret() const { return FHtmlPret && FHTMLViewer->Visible(); }

// y is the top of the next block. A title 15 high at 0 puts the text at 30; a text 30 high then
// leaves y at 75. Widths and captions must be settled before, since the heights are read from the
// controls.
void TFrameNCheckBox::CalculerHauteurs() {
  int y = 0;
  auto placer = [&](TWinControl& AControle, int AGauche) {
    AControle.SetBounds(AGauche, y, AControle.Width(), AControle.Height());
    y += AControle.Height() + KEcart;
  };
  // Back to the top, in case the content was scrolled.
  FPanelMessages->SetBounds(FPanelMessages->Left(), 0, FPanelMessages->Width(), FPanelMessages->Height());
  if (FLabelTitreMessage->Visible()) placer(*FLabelTitreMessage, FLabelTitreMessage->Left());
  if (DocumentHtmlPret()) {
    FLabelMessage->Hide();
    placer(*FHTMLViewer, KEcart);
  } else if (FLabelMessage->Visible()) {
    placer(*FLabelMessage, FLabelMessage->Left());
  }
  if (FLabelTitreQuestion->Visible()) placer(*FLabelTitreQuestion, FLabelTitreQuestion->Left());
  if (FLabelMessageQuestion->Visible()) placer(*FLabelMessageQuestion, FLabelMessageQuestion->Left());
  if (FPanelCheckBox->Visible()) {
    // Brings the choices closer to the text, 8 pixels instead of 15. A panel that comes first
    // stays at 0 instead of starting above the edge.
    if (y != 0) y -= 7;
    FPanelCheckBox->SetBounds(FPanelCheckBox->Left(), y, FPanelCheckBox->Width(), FPanelCheckBox->Height());
    if (FPanelCheckBox->Height() != 0) y += FPanelCheckBox->Height() + 5;
  }
  if (FCheckBoxBas->Visible()) {
    // Short content leaves the bottom check box near the foot of the minimum height: with 118 and
    // a box 17 high, its top is 97 when y is 75. With y at 130 it follows the content at 130.
    const int haut = std::max(y, FHauteurMin - FCheckBoxBas->Height() - 4);
    FCheckBoxBas->SetBounds(FCheckBoxBas->Left(), haut, FCheckBoxBas->Width(), FCheckBoxBas->Height());
    y = haut + FCheckBoxBas->Height();
  }
  // Showing or hiding the bar changes the column width, so all is wrapped and placed again. The
  // nested run does the final placement, hence the return: y belongs to the old width. It ends
  // once the new y calls for the visibility just set. With an HTML document the bar is left as it
  // is.
  if (!DocumentHtmlPret() && FScrollBar->Visible() != (y > FHauteurMax)) {
    FScrollBar->SetVisible(y > FHauteurMax);
    // The captions are emptied so that the width pass does not size the labels by their old texts;
    // AppliquerTextes, called by Relayer, gives them back.
    for (TLabel* label : {FLabelTitreMessage.get(), FLabelMessage.get(), FLabelTitreQuestion.get(), FLabelMessageQuestion.get()})
      label->SetCaption(u"");
    FCheckBoxBas->SetCaption(u"");
    Relayer();
    return;
  }
  FPanelMessages->SetBounds(FPanelMessages->Left(), FPanelMessages->Top(), FPanelMessages->Width(), y);
  // When the minimum exceeds the maximum, the maximum wins.
  SetBounds(Left(), Top(), Width(), std::min(std::max(FHauteurMin, y), FHauteurMax));
  if (FScrollBar->Visible()) {
    FScrollBar->SetBounds(FLargeur - 18, 0, FScrollBar->Width(), FHauteurMax);
    // The range is what does not fit: content of 600 in a maximum of 418 gives 0 to 182, and at
    // 182 the end of the panel meets the lower edge of the frame.
    FScrollBar->SetRange(0, y - FHauteurMax);
    FScrollBar->SetPosition(0);
  }
}

void TFrameNCheckBox::Relayer() {
  CalculerLargeurs();
  AppliquerTextes();
  CalculerHauteurs();
}

// Widths do not depend on the texts, so that pass is skipped. All texts are applied again, which
// also parses the HTML message again when another text changes.
void TFrameNCheckBox::ChangerTexte(std::u16string& AChamp, const std::u16string& AValeur) {
  if (AChamp == AValeur) return;
  AChamp = AValeur;
  AppliquerTextes();
  CalculerHauteurs();
}

// The height limits need the width pass too, because that is where the frame's constraints are
// set.
void TFrameNCheckBox::ChangerTaille(int& AChamp, int AValeur) {
  if (AChamp == AValeur) return;
  AChamp = AValeur;
  Relayer();
}

void TFrameNCheckBox::SetTitreMessage(const std::u16string& AValeur) { ChangerTexte(FTitreMessage, AValeur); }
void TFrameNCheckBox::SetTexteMessage(const std::u16string& AValeur) { ChangerTexte(FTexteMessage, AValeur); }
void TFrameNCheckBox::SetTitreQuestion(const std::u16string& AValeur) { ChangerTexte(FTitreQuestion, AValeur); }
void TFrameNCheckBox::SetTexteQuestion(const std::u16string& AValeur) { ChangerTexte(FTexteQuestion, AValeur); }

// The font is set before the text, so the layout started by ChangerTexte measures the box with it.
void TFrameNCheckBox::SetTexteCheckBoxBas(const std::u16string& AValeur) {
  TFont police = FCheckBoxBas->Font;
  police.Size = 9;
  FCheckBoxBas->SetFont(police);
  ChangerTexte(FTexteCheckBoxBas, AValeur);
}

void TFrameNCheckBox::SetLargeur(int AValeur) { ChangerTaille(FLargeur, AValeur); }
void TFrameNCheckBox::SetHauteurMin(int AValeur) { ChangerTaille(FHauteurMin, AValeur); }
void TFrameNCheckBox::SetHauteurMax(int AValeur) { ChangerTaille(FHauteurMax, AValeur); }

bool TFrameNCheckBox::DisplayHTML() const { return FHTMLViewer->Visible(); }
// Only the viewer's visibility changes here; the text is parsed when texts are next applied. Set
// it before TexteMessage, since giving the same text again does nothing.
void TFrameNCheckBox::SetDisplayHTML(bool AValeur) { FHTMLViewer->SetVisible(AValeur); }
bool TFrameNCheckBox::CheckBoxBasChecked() const { return FCheckBoxBas->Checked(); }
void TFrameNCheckBox::SetCheckBoxBasChecked(bool AValeur) { FCheckBoxBas->SetChecked(AValeur); }

void TFrameNCheckBox::AjouterCheckBox(const std::u16string& ATexte, int ANiveau, const std::u16string& ANom, int APosition,
                                      bool AChecked, const TNotifyEvent& AOnClick) {
  auto choix = std::make_unique<TKvSkinCheckBox>(FPanelCheckBox.get());
  choix->SetWordWrap(true);
  AjouterChoix(std::move(choix), ANom, AOnClick, AChecked, ATexte, ANiveau, APosition);
}

void TFrameNCheckBox::AjouterRadioButton(const std::u16string& ATexte, int ANiveau, const std::u16string& ANom, int APosition,
                                         bool AChecked, const TNotifyEvent& AOnClick) {
  auto choix = std::make_unique<TKvSkinRadioButton>(FPanelCheckBox.get());
  choix->SetWordWrap(true);
  AjouterChoix(std::move(choix), ANom, AOnClick, AChecked, ATexte, ANiveau, APosition);
}

void TFrameNCheckBox::AjouterBouton(const std::u16string& ATitre, const std::u16string& ANom, int APosition,
                                    const TNotifyEvent& AOnClick) {
  auto bouton = std::make_unique<TKvbsSkinButton>(FPanelCheckBox.get());
  bouton->SetGroupeAlignementIndex(0);
  AjouterChoix(std::move(bouton), ANom, AOnClick, false, ATitre, 0, APosition);
}

// Takes ownership of the control. Its width and caption are set before it is stacked, because
// EmpilerChoix reads the resulting height and CalculerHauteurs the panel's.
void TFrameNCheckBox::AjouterChoix(std::unique_ptr<TWinControl> AControle, const std::u16string& ANom,
                                   const TNotifyEvent& AOnClick, bool AChecked, const std::u16string& ATexte, int ANiveau,
                                   int APosition) {
  TWinControl& controle = *AControle;
  controle.SetBounds(KIndentationNiveau * ANiveau, controle.Top(), controle.Width(), controle.Height());
  if (TKvCustomCBRB* cbrb = EnCBRB(&controle)) {
    cbrb->SetParentFont(true);
    // The state is set before OnClick is attached, so the caller's handler does not run for the
    // initial state.
    cbrb->SetCheckedSansEvenement(AChecked);
    if (AOnClick) cbrb->OnClick = AOnClick;
    cbrb->SetAutoSize(false);
    cbrb->SetBounds(cbrb->Left(), cbrb->Top(), std::max(0, FPanelCheckBox->Width() - cbrb->Left()), cbrb->Height());
    cbrb->SetAutoSize(true);
    cbrb->SetCaption(ATexte);
  } else if (auto* bouton = dynamic_cast<TKvbsSkinButton*>(&controle)) {
    bouton->SetCaption(ATexte);
    if (AOnClick) bouton->OnClick = AOnClick;
  }
  // A name already present is accepted; the searches by name then find the first one in panel
  // order. The reference taken above stays valid, as only the ownership moves.
  std::pair<std::u16string, std::unique_ptr<TWinControl>> entree{ANom.empty() ? ATexte : ANom, std::move(AControle)};
  // The sign is tested before the conversion to size_t. With three choices, position 3 inserts at
  // the end and 4 appends.
  if (APosition < 0 || size_t(APosition) > FChoix.size()) FChoix.push_back(std::move(entree));
  else FChoix.insert(FChoix.begin() + APosition, std::move(entree));
  EmpilerChoix();
  FPanelCheckBox->SetVisible(!FChoix.empty());
  CalculerHauteurs();
}

// An unknown name does nothing.
void TFrameNCheckBox::SupprimerChoix(const std::u16string& ANom) {
  auto it = std::find_if(FChoix.begin(), FChoix.end(), [&](const auto& e) { return e.first == ANom; });
  if (it != FChoix.end()) SupprimerChoixPosition(size_t(it - FChoix.begin()));
}

// The position must be below the count. Erasing destroys the control, so a pointer obtained from
// GetChoixCBRB is no longer valid.
void TFrameNCheckBox::SupprimerChoixPosition(size_t APosition) {
  FChoix.erase(FChoix.begin() + std::ptrdiff_t(APosition));
  FPanelCheckBox->SetVisible(!FChoix.empty());
}

// Push buttons are found as well. FChoix keeps ownership.
TWinControl* TFrameNCheckBox::GetChoixCBRB(const std::u16string& ANom) const {
  auto it = std::find_if(FChoix.begin(), FChoix.end(), [&](const auto& e) { return e.first == ANom; });
  return it == FChoix.end() ? nullptr : it->second.get();
}

unsigned TFrameNCheckBox::GetNbChoixVisibles() const {
  return unsigned(std::count_if(FChoix.begin(), FChoix.end(), [](const auto& e) { return e.second->Visible(); }));
}

// n grows only on visible choices: with visible, hidden, visible, 2 gives the third name. It is at
// least 1 when compared, so 0 matches none.
std::u16string TFrameNCheckBox::GetNomIemeChoixVisible(unsigned AIeme) const {
  unsigned n = 0;
  for (const auto& [nom, choix] : FChoix)
    if (choix->Visible() && ++n == AIeme) return nom;
  return u"";
}
