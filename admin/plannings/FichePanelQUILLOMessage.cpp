/*
 * Lays out a message panel: a title and a text, then check boxes, radio buttons, dates or a combo,
 * with a scroll bar when the whole is too high. The creation methods hand Disposer a filling
 * routine; Disposer places the text, has the elements built, then works out heights and positions
 * from what was built. One container serves all calls, so a new call replaces the previous
 * elements, and the returned panel still belongs to the frame. TConfirmation puts such a panel in
 * a message box and reads the ticks afterwards.
 */
#include "admin/plannings/FichePanelQUILLOMessage.h"

#include <algorithm>

#include "application/messages/MessagesSimples.h"
#include "platform/vcl/standard/Label.h"
#include "platform/vcl/standard/Panel.h"
#include "ui/controls/boutons/KvCheckBox.h"
#include "ui/controls/boutons/KvbsSkinCtrls.h"
#include "ui/controls/saisie/KvbsCalendar.h"
#include "ui/controls/saisie/KvbsSkinListes.h"
#include "ui/controls/skins/DessinerObjet.h"

namespace {

constexpr int KMargeTexte = 15, KRetraitBoites = 30;

// The container, an object the message boxes can be handed.
class TConteneurPanelMessage : public TPanel, public TObject {
  DECLARE_CLASS(TConteneurPanelMessage, TObject)

 public:
  using TPanel::TPanel;
};

TFont PoliceArial(bool AGras) {
  TFont police;
  police.Name = u"Arial";
  police.Size = 9;
  police.Color = clBlack;
  police.Style = AGras ? unsigned(fsBold) : 0u;
  return police;
}

std::unique_ptr<TPanel> CreerPanelBlanc(TWinControl* AParent) {
  auto panel = std::make_unique<TPanel>(AParent);
  panel->BevelOuter = TBevelCut::bvNone;
  panel->BevelInner = TBevelCut::bvNone;
  panel->SetColor(clWhite);
  return panel;
}

std::unique_ptr<TLabel> CreerLabelTexte(TWinControl* AParent, bool AGras) {
  auto label = std::make_unique<TLabel>(AParent);
  label->WordWrap = true;
  label->AutoSize = true;
  label->SetColor(clWhite);
  label->SetFont(PoliceArial(AGras));
  return label;
}

// A wrapped label AGauche, AHaut, ALargeur wide, as high as its caption (0 without caption).
void PlacerTexte(TLabel& ALabel, int AGauche, int AHaut, int ALargeur, const String& ATexte) {
  // Setting the minimum and maximum width to the same value leaves AutoSize only the height to
  // change, so a long caption wraps instead of widening the label.
  ALabel.SetConstraints({ALargeur, 0, ALargeur, 0});
  ALabel.SetBounds(AGauche, AHaut, ALargeur, ALabel.Height());
  ALabel.SetCaption(ATexte);
  ALabel.SetVisible(!ATexte.empty());
  if (ATexte.empty()) {
    // The height is forced to 0 because what follows is placed from the label's height; an absent
    // title must not leave a blank line.
    ALabel.SetBounds(AGauche, AHaut, ALargeur, 0);
  } else {
    // The callers read the height straight after this routine, so it is brought up to date here.
    ALabel.AdjustBounds();
  }
}

}  // namespace

TFichePanelQUILLOMessage::TFichePanelQUILLOMessage() {
  // The container has no parent of its own: it stands alone until the code that receives the panel
  // hosts it.
  FConteneurPanel = std::make_unique<TConteneurPanelMessage>(nullptr);
  FConteneurPanel->BevelOuter = TBevelCut::bvNone;
  FConteneurPanel->SetColor(clWhite);
  FPanelTexteEtScrollBar = CreerPanelBlanc(FConteneurPanel.get());
  FScrollBarPanel = std::make_unique<TKvbsSkinScrollBar>(FPanelTexteEtScrollBar.get(), TScrollBarKind::sbVertical);
  FScrollBarPanel->SetSkinDataName(u"vscrollbar");
  FScrollBarPanel->SetAlign(TAlign::alRight);
  FScrollBarPanel->Hide();
  // The handler keeps this, so the frame has to stay at the same address as long as the scroll bar
  // exists.
  FScrollBarPanel->OnChange = [this](TWinControl*) { ScrollBarPanelChange(); };
  // FPanelTexteEtScrollBar acts as a window onto this panel: the inner one keeps the full height
  // of the text and is moved behind the outer one when scrolling.
  FPanelTexte = CreerPanelBlanc(FPanelTexteEtScrollBar.get());
  FTitre = CreerLabelTexte(FPanelTexte.get(), true);
  FTexteMessage = CreerLabelTexte(FPanelTexte.get(), false);
  FPanelCheckBoxEtRadioBouton = CreerPanelBlanc(FConteneurPanel.get());
  FPanelComboBox = CreerPanelBlanc(FConteneurPanel.get());
  FPanelComboBox->Hide();
}

TFichePanelQUILLOMessage::~TFichePanelQUILLOMessage() {
  // Controls are released from the inside out, so a child goes while the panel it was created in
  // still exists, and the container goes last.
  LibererElements();
  FComboBox.reset();
  FLabelComboBox.reset();
  FPanelComboBox.reset();
  FPanelCheckBoxEtRadioBouton.reset();
  FTexteMessage.reset();
  FTitre.reset();
  FPanelTexte.reset();
  FScrollBarPanel.reset();
  FPanelTexteEtScrollBar.reset();
  FConteneurPanel.reset();
}

void TFichePanelQUILLOMessage::LibererElements() {
  // The arrays are emptied whole, not just as far as the last call filled them, so CheckBox and
  // the other accessors answer null for numbers the next panel does not use.
  for (auto& label : FLabels) label.reset();
  for (auto& boite : FCheckBoxes) boite.reset();
  for (auto& bouton : FRadioBoutons) bouton.reset();
  for (auto& champ : FChampsDate) champ.reset();
}

void TFichePanelQUILLOMessage::VerifierNombre(size_t ANombre) {
  // Elements are numbered from 1 and their number is their index in the arrays, so the count must
  // stay within the range the accessors accept.
  if (ANombre > size_t(KNombreMaxElements))
    throw EExceptionPanelMessage(u"Le panneau de message ne peut pas montrer plus de %d cases (%d demandées)",
                                 {KNombreMaxElements, Integer(ANombre)});
}

TPanel* TFichePanelQUILLOMessage::CreerPanelQUILLOMessageAvecCheckBox(
    const String& ATitre, const String& ATexte, const std::vector<TypeTexteEventCheckedPourCheckBox>& AElements, bool ARadio,
    bool AEnBas, int AHauteurMax, int AHauteurMin, int ALargeur) {
  // The empty item list is what leaves the combo out; the index -1 is then not used.
  return CreerPanelQUILLOMessageAvecCheckBoxEtComboBox(ATitre, ATexte, String(), {}, -1, AElements, ARadio, AEnBas, AHauteurMax,
                                                       AHauteurMin, ALargeur);
}

TPanel* TFichePanelQUILLOMessage::CreerPanelQUILLOMessageAvecCheckBoxEtComboBox(
    const String& ATitre, const String& ATexte, const String& ALibelleCombo, const std::vector<String>& AItems, int AIndex,
    const std::vector<TypeTexteEventCheckedPourCheckBox>& AElements, bool ARadio, bool AEnBas, int AHauteurMax,
    int AHauteurMin, int ALargeur) {
  // Refused whole, before anything changes.
  VerifierNombre(AElements.size());
  // Dropped even when no combo follows, because Disposer shows or hides FPanelComboBox according
  // to whether FComboBox is null.
  FComboBox.reset();
  FLabelComboBox.reset();
  // Has to come before Disposer, which reads the height of the combo's panel to place the text
  // below it.
  if (!AItems.empty()) InitialiserComboBox(ALargeur, *FPanelComboBox, ALibelleCombo, AItems, AIndex);
  return Disposer(ATitre, ATexte, AItems.empty() ? nullptr : FPanelComboBox.get(),
                  [&](int ALargeurBoites) {
                    // Disposer has already set the boxes' panel to height 0, so returning here
                    // gives it no room.
                    if (AElements.empty()) return;
                    if (ARadio) {
                      InitialiserListeDeRadioBouton(ALargeurBoites, *FPanelCheckBoxEtRadioBouton, AElements);
                    } else {
                      InitialiserListeDeBoiteACoche(ALargeurBoites, *FPanelCheckBoxEtRadioBouton, AElements);
                    }
                  },
                  AEnBas, AHauteurMax, AHauteurMin, ALargeur);
}

TPanel* TFichePanelQUILLOMessage::CreerPanelQUILLOMessageAvecComboBox(const String& ATitre, const String& ATexte,
                                                                      const String& ALibelleCombo,
                                                                      const std::vector<String>& AItems, int AIndex,
                                                                      int AHauteurMax, int AHauteurMin, int ALargeur) {
  FComboBox.reset();
  FLabelComboBox.reset();
  // The combo takes the boxes' place, under the text: the boxes' panel keeps its room.
  TPanel* conteneur = Disposer(ATitre, ATexte, nullptr,
                               [&](int ALargeurCombo) {
                                 InitialiserComboBox(ALargeurCombo, *FPanelComboBox, ALibelleCombo, AItems, AIndex);
                                 // Disposer counts the height of the boxes' panel and not that of
                                 // the combo's, so the height is copied across for the layout to
                                 // reserve it.
                                 FPanelCheckBoxEtRadioBouton->SetBounds(0, 0, ALargeurCombo, FPanelComboBox->Height());
                               },
                               false, AHauteurMax, AHauteurMin, ALargeur);
  const TPanel& place = *FPanelCheckBoxEtRadioBouton;
  // The final place is known only after Disposer has returned. With ALargeur 300 the combo's panel
  // ends up at left 30 and 270 wide.
  FPanelComboBox->SetBounds(place.Left(), place.Top(), place.Width(), place.Height());
  return conteneur;
}

TPanel* TFichePanelQUILLOMessage::CreerPanelQUILLOMessageAvecCheckBoxEtComboDateAssocie(
    const String& ATitre, const String& ATexte, const std::vector<TypeTexteEventCheckedPourRadioEtDate>& AElements,
    int AHauteurMax, int AHauteurMin, int ALargeur) {
  // Checked before the combo is dropped, so a refused call leaves the previous panel as it was.
  VerifierNombre(AElements.size());
  FComboBox.reset();
  FLabelComboBox.reset();
  return Disposer(ATitre, ATexte, nullptr,
                  [&](int ALargeurBoites) {
                    if (!AElements.empty())
                      InitialiserListeDeRadioBoutonAvecComboDate(ALargeurBoites, *FPanelCheckBoxEtRadioBouton, AElements);
                  },
                  false, AHauteurMax, AHauteurMin, ALargeur);
}

TPanel* TFichePanelQUILLOMessage::Disposer(const String& ATitre, const String& ATexte, TPanel* AAuDessus,
                                           const std::function<void(int)>& ARemplir, bool AEnBas, int AHauteurMax,
                                           int AHauteurMin, int ALargeur) {
  // Widths start again from ALargeur because an earlier call that needed the scroll bar has
  // widened two of these panels by the width of the bar.
  for (TPanel* panel : {FPanelTexteEtScrollBar.get(), FPanelTexte.get(), FConteneurPanel.get()})
    panel->SetBounds(panel->Left(), panel->Top(), ALargeur, panel->Height());
  FPanelCheckBoxEtRadioBouton->SetBounds(FPanelCheckBoxEtRadioBouton->Left(), FPanelCheckBoxEtRadioBouton->Top(),
                                         FPanelCheckBoxEtRadioBouton->Width(), 0);
  FScrollBarPanel->Hide();
  const int hautTexte = AAuDessus != nullptr ? AAuDessus->Height() : 0;
  if (AAuDessus != nullptr) AAuDessus->SetBounds(0, 0, AAuDessus->Width(), AAuDessus->Height());

  // The text has a margin on both sides: a panel 300 wide gives 300 - 2 * 15 = 270.
  const int largeurTexte = std::max(0, FPanelTexte->Width() - 2 * KMargeTexte);
  PlacerTexte(*FTitre, KMargeTexte, 4, largeurTexte, ATitre);
  // The text follows the title's real height: a title 14 high puts it at 4 + 14 + 15 = 33, an
  // empty one at 19.
  PlacerTexte(*FTexteMessage, KMargeTexte, FTitre->Top() + FTitre->Height() + KMargeTexte, largeurTexte, ATexte);
  // With neither title nor text the part collapses to 0 instead of keeping its margins.
  const int hauteurTexte = ATitre.empty() && ATexte.empty() ? 0 : FTexteMessage->Top() + FTexteMessage->Height() + 3;
  FPanelTexte->SetBounds(0, 0, FPanelTexte->Width(), hauteurTexte);
  FPanelTexteEtScrollBar->SetBounds(FPanelTexteEtScrollBar->Left(), hautTexte, FPanelTexteEtScrollBar->Width(), hauteurTexte);

  const int retrait = AEnBas ? 0 : KRetraitBoites;
  // Released before the filling, so that a short list leaves behind no control of a longer earlier
  // one.
  LibererElements();
  // Under the text, the boxes lose in width what they are indented by: for 300 they get 270 and
  // start at 30, ending at the panel's right edge.
  ARemplir(FPanelTexte->Width() - retrait);
  FPanelCheckBoxEtRadioBouton->SetBounds(AEnBas ? 5 : retrait, FPanelCheckBoxEtRadioBouton->Top(),
                                         FPanelCheckBoxEtRadioBouton->Width(), FPanelCheckBoxEtRadioBouton->Height());
  FPanelComboBox->SetVisible(FComboBox != nullptr);

  const int hauteurContenu = FPanelCheckBoxEtRadioBouton->Height() + FPanelTexte->Height() + hautTexte + 24;
  // AHauteurMin may raise short content above AHauteurMax, since the maximum below is tested
  // against the content and not against this result.
  int hauteur = std::max(hauteurContenu, AHauteurMin);
  // The text alone absorbs the excess, so the boxes stay in full view. With text 100, boxes 60 and
  // the fixed 24, the content is 184; for a maximum of 150 the excess is 34, the bar runs from 0
  // to 34, the text window shrinks to 66 and the container is 150 high.
  if (hauteurContenu > AHauteurMax) {
    const int depassement = hauteurContenu - AHauteurMax;
    FScrollBarPanel->SetRange(0, depassement);
    FScrollBarPanel->SetPosition(0);
    FScrollBarPanel->Show();
    const int barre = FScrollBarPanel->Width();
    // The bar gets extra width instead of taking it from the text, whose line breaks were already
    // computed for the narrower panel.
    FPanelTexteEtScrollBar->SetBounds(FPanelTexteEtScrollBar->Left(), hautTexte, FPanelTexteEtScrollBar->Width() + barre,
                                      FPanelTexteEtScrollBar->Height() - depassement);
    FConteneurPanel->SetBounds(FConteneurPanel->Left(), FConteneurPanel->Top(), FConteneurPanel->Width() + barre,
                               FConteneurPanel->Height());
    hauteur = AHauteurMax;
  }
  FConteneurPanel->SetBounds(FConteneurPanel->Left(), FConteneurPanel->Top(), FConteneurPanel->Width(), hauteur);
  // At the bottom, the boxes rest on the container's lower edge and the spare height falls between
  // them and the text; otherwise they follow the text window directly and the spare height lies
  // below.
  const int hautBoites = AEnBas ? hauteur - FPanelCheckBoxEtRadioBouton->Height()
                                : FPanelTexteEtScrollBar->Top() + FPanelTexteEtScrollBar->Height();
  FPanelCheckBoxEtRadioBouton->SetBounds(FPanelCheckBoxEtRadioBouton->Left(), hautBoites, FPanelCheckBoxEtRadioBouton->Width(),
                                         FPanelCheckBoxEtRadioBouton->Height());
  return FConteneurPanel.get();
}

void TFichePanelQUILLOMessage::InitialiserComboBox(int ALargeur, TPanel& APanel, const String& ALibelle,
                                                   const std::vector<String>& AItems, int AIndex) {
  APanel.SetBounds(APanel.Left(), APanel.Top(), ALargeur, APanel.Height());
  FLabelComboBox = CreerLabelTexte(&APanel, false);
  FLabelComboBox->WordWrap = false;
  // Measured in the label's own font, with 5 to spare, because AutoSize is turned off below and
  // the width will not correct itself.
  const int largeurLibelle = ALibelle.empty() ? 0 : TKvRetaillageObjet::LargeurTexteSelonPolice(PoliceArial(false), ALibelle) + 5;
  FLabelComboBox->SetCaption(ALibelle);
  FLabelComboBox->AutoSize = false;
  FLabelComboBox->SetBounds(18, 6, largeurLibelle, 16);
  FComboBox = std::make_unique<TKvbsSkinComboBox>(&APanel);
  FComboBox->SetFont(PoliceArial(true));
  FComboBox->SetItems(AItems);
  // An index outside the items, such as -1, is skipped and no item is selected here.
  if (AIndex >= 0 && AIndex < int(AItems.size())) FComboBox->SetItemIndex(AIndex);
  int plusLong = 0;
  // The items are measured in bold because that is the font given to the combo.
  for (const String& item : AItems) plusLong = std::max(plusLong, TKvRetaillageObjet::LargeurTexteSelonPolice(PoliceArial(true), item));
  // Beside the label when it fits there, else under it, never wider than the panel.
  const int aCote = 18 + largeurLibelle + 4;
  // For a panel 300 wide and a label width of 60, aCote is 82. A longest item of 100 needs 82 +
  // 100 + 50 = 232, within 296, so the combo stays beside the label and the panel is 24 high. An
  // item of 200 needs 332: the combo goes under the label at top 26, 250 wide, and the panel is 46
  // high.
  const bool dessous = aCote + plusLong + 50 > ALargeur - 4;
  const int gauche = dessous ? 18 : aCote;
  const int haut = dessous ? FLabelComboBox->Top() + FLabelComboBox->Height() + 4 : 4;
  FComboBox->SetBounds(gauche, haut, std::max(0, std::min(plusLong + 50, ALargeur - gauche - 4)), 16);
  APanel.SetBounds(APanel.Left(), APanel.Top(), ALargeur, haut + 16 + 4);
}

void TFichePanelQUILLOMessage::InitialiserListeDeRadioBoutonAvecComboDate(
    int ALargeur, TPanel& APanel, const std::vector<TypeTexteEventCheckedPourRadioEtDate>& AElements) {
  VerifierNombre(AElements.size());
  APanel.SetBounds(APanel.Left(), APanel.Top(), ALargeur, APanel.Height());
  int y = 6;
  for (size_t i = 1; i <= AElements.size(); ++i) {
    const TypeTexteEventCheckedPourRadioEtDate& element = AElements[i - 1];
    const TLabel& label = CreerLigneRadio(APanel, int(i), 26, y, ALargeur, element.Texte, element.Checked, element.Event);
    y += label.Height() + 4;
    if (element.AvecDate) {
      auto champ = std::make_unique<TKvbsSkinDateEdit>(&APanel);
      // The date goes under its label and y then restarts from the date. For a first label 14
      // high, the label spans 8 to 22, the date 24 to 40, and the next row starts at 44 instead of
      // 24.
      champ->SetBounds(26, label.Top() + label.Height() + 2, 75, 16);
      champ->SetDateMin(element.DateMin);
      champ->SetDateMax(element.DateMax);
      champ->SetDate(element.Date);
      if (TbsSkinMonthCalendar* calendrier = champ->PopupCalendar()) calendrier->SetSkinDataName(u"Calendar");
      // Attached after SetDate, so the initial date does not reach the caller's handler.
      champ->OnChange = element.SurChangementDate;
      y = champ->Top() + champ->Height() + 4;
      FChampsDate[i] = std::move(champ);
    }
  }
  APanel.SetBounds(APanel.Left(), APanel.Top(), APanel.Width(), y + 6);
}

TLabel& TFichePanelQUILLOMessage::CreerLabelElement(TPanel& APanel, int ANumero, int AGauche, int AHaut, int ALargeur,
                                                    const String& ATexte) {
  auto label = CreerLabelTexte(&APanel, false);
  PlacerTexte(*label, AGauche, AHaut, ALargeur, ATexte);
  FLabels[size_t(ANumero)] = std::move(label);
  // FLabels owns the label, so the reference holds until LibererElements runs or the same number
  // is filled again.
  return *FLabels[size_t(ANumero)];
}

void TFichePanelQUILLOMessage::InitialiserListeDeBoiteACoche(int ALargeur, TPanel& APanel,
                                                             const std::vector<TypeTexteEventCheckedPourCheckBox>& AElements) {
  VerifierNombre(AElements.size());
  APanel.SetBounds(APanel.Left(), APanel.Top(), ALargeur, APanel.Height());
  int y = 4;
  for (size_t i = 1; i <= AElements.size(); ++i) {
    const TypeTexteEventCheckedPourCheckBox& element = AElements[i - 1];
    TLabel& label = CreerLabelElement(APanel, int(i), 24, y, ALargeur - 24 - 4, element.Texte);
    // The click keeps the number and not a pointer, so the box is looked up when the click comes;
    // it does not exist yet at this point.
    label.OnClick = [this, i](TWinControl*) { ClickCheckBoxCorrespondante(int(i)); };
    auto boite = std::make_unique<TKvSkinCheckBox>(&APanel);
    boite->SetBounds(4, y, 16, 16);
    boite->SetColor(clWhite);
    boite->SetCheckedSansEvenement(element.Checked);
    // Attached after the initial state has been set, so showing a ticked box does not run
    // element.Event.
    boite->OnClick = element.Event;
    FCheckBoxes[i] = std::move(boite);
    // The step follows the label and not the box, so a text wrapped over several lines pushes the
    // next row down.
    y += label.Height() + 4;
  }
  APanel.SetBounds(APanel.Left(), APanel.Top(), APanel.Width(), y + 4);
}

void TFichePanelQUILLOMessage::InitialiserListeDeRadioBouton(int ALargeur, TPanel& APanel,
                                                             const std::vector<TypeTexteEventCheckedPourCheckBox>& AElements) {
  VerifierNombre(AElements.size());
  APanel.SetBounds(APanel.Left(), APanel.Top(), ALargeur, APanel.Height());
  int y = 6;
  for (size_t i = 1; i <= AElements.size(); ++i) {
    const TypeTexteEventCheckedPourCheckBox& element = AElements[i - 1];
    // Rows are spaced by label height: with a first label 14 high, the second row starts at 6 + 14
    // + 4 = 24.
    y += CreerLigneRadio(APanel, int(i), 27, y, ALargeur, element.Texte, element.Checked, element.Event).Height() + 4;
  }
  APanel.SetBounds(APanel.Left(), APanel.Top(), APanel.Width(), y + 6);
}

TLabel& TFichePanelQUILLOMessage::CreerLigneRadio(TPanel& APanel, int ANumero, int AGaucheLibelle, int AHaut, int ALargeur,
                                                  const String& ATexte, bool AChecked, const TWinControl::TNotifyEvent& AEvent) {
  // The label sits 2 below the top of its button, and its width leaves 4 free at the right: 270 -
  // 27 - 4 = 239 in a plain radio list.
  TLabel& label = CreerLabelElement(APanel, ANumero, AGaucheLibelle, AHaut + 2, ALargeur - AGaucheLibelle - 4, ATexte);
  label.OnClick = [this, ANumero](TWinControl*) { ClickRadioBoutonCorrespondant(ANumero); };
  auto bouton = std::make_unique<TKvSkinRadioButton>(&APanel);
  bouton->SetBounds(4, AHaut, 16, 16);
  bouton->SetColor(clWhite);
  bouton->SetCheckedSansEvenement(AChecked);
  bouton->OnClick = AEvent;
  FRadioBoutons[size_t(ANumero)] = std::move(bouton);
  return label;
}

TKvSkinCheckBox* TFichePanelQUILLOMessage::CheckBox(int ANumero) const {
  // Numbers run from 1. Null is the answer outside the range and also for a number whose element
  // is of another kind, such as a radio button; the three accessors below work the same way.
  return ANumero >= 1 && ANumero <= KNombreMaxElements ? FCheckBoxes[size_t(ANumero)].get() : nullptr;
}

TKvSkinRadioButton* TFichePanelQUILLOMessage::RadioBouton(int ANumero) const {
  return ANumero >= 1 && ANumero <= KNombreMaxElements ? FRadioBoutons[size_t(ANumero)].get() : nullptr;
}

TKvbsSkinDateEdit* TFichePanelQUILLOMessage::ChampDate(int ANumero) const {
  return ANumero >= 1 && ANumero <= KNombreMaxElements ? FChampsDate[size_t(ANumero)].get() : nullptr;
}

TLabel* TFichePanelQUILLOMessage::LabelElement(int ANumero) const {
  return ANumero >= 1 && ANumero <= KNombreMaxElements ? FLabels[size_t(ANumero)].get() : nullptr;
}

void TFichePanelQUILLOMessage::ClickCheckBoxCorrespondante(int ANumero) {
  // Goes through SetChecked and not the silent setter used when building, because this change
  // comes from the user.
  if (TKvSkinCheckBox* boite = CheckBox(ANumero)) boite->SetChecked(!boite->Checked());
}

void TFichePanelQUILLOMessage::ClickRadioBoutonCorrespondant(int ANumero) {
  // Clicking the label again leaves the button chosen, unlike a check box, which toggles.
  if (TKvSkinRadioButton* bouton = RadioBouton(ANumero)) bouton->SetChecked(true);
}

void TFichePanelQUILLOMessage::ScrollBarPanelChange() {
  // Moving the panel up by the bar's position scrolls the text. With a text 100 high, a window of
  // 66 and position 34, the top is at -34 and the last line meets the lower edge of the window.
  FPanelTexte->SetBounds(FPanelTexte->Left(), -FScrollBarPanel->Position(), FPanelTexte->Width(), FPanelTexte->Height());
}

Integer TConfirmation::Demander(const String& ATitre, const String& ATexte,
                                const std::vector<TypeTexteEventCheckedPourCheckBox>& AElements, int ALargeur, int AHauteurMin,
                                int AHauteurMax) {
  TPanel* panel = CreerPanelQUILLOMessageAvecCheckBox(ATitre, ATexte, AElements, false, false, AHauteurMax, AHauteurMin, ALargeur);
  // The frame keeps its container: the box lends it back after showing.
  return AfficherMessageSimple(true, String(), String(), kGenreConfirmation, mbOuiNon,
                               static_cast<TObject*>(static_cast<TConteneurPanelMessage*>(panel)), false, false);
}

bool TConfirmation::EstCoche(int ANumero) const {
  // The boxes outlive the message box and keep their state until the next panel is made, so the
  // ticks can be read once Demander has returned. A number without a box counts as not ticked.
  const TKvSkinCheckBox* boite = CheckBox(ANumero);
  return boite != nullptr && boite->Checked();
}
