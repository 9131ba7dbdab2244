/*
 * Forwards each INCheckBoxable call to the TFrameNCheckBox inside the box. Reads go through Lire
 * or ChoixCoche, which turn a missing frame or choice into a neutral value. Changes that can alter
 * the layout go through Modifier, which frees the frame, runs the change and fits the box to the
 * result; checked, enabled, group and click settings go straight to the control. The frame is
 * looked up at each call and never stored, so the delegate holds only its box.
 */
#include "ui/controls/messages/KvMessagesNCheckBox.h"

#include "application/information/InformationApplication.h"
#include "ui/controls/boutons/KvCheckBox.h"
#include "ui/controls/messages/FrameNCheckBox.h"

std::u16string LegendeMessageNCheckBox(const std::u16string& AGenre) {
  Ref<IInformationApplication> information;
  // Both the call's success and a non-null reference are required before the title is read;
  // otherwise the kind alone is the caption.
  if (EssayerObtenirIInformationApplication(information) && information)
    return AGenre + u" - " + information->GetTitreApplication();
  return AGenre;
}

TClasseCadre ClasseCadreNCheckBox() { return ClasseCadre<TFrameNCheckBox>(); }

// Hands out the pointer without counting a reference, since _AddRef and _Release do nothing here:
// a caller's interface does not keep the box alive.
HRESULT TKvCustomNCheckBox::QueryInterface(const TGUID& AIid, void** AObj) {
  if (AIid == INCheckBoxable::iid || AIid == IInterface::iid) {
    *AObj = static_cast<INCheckBoxable*>(this);
    return S_OK;
  }
  *AObj = nullptr;
  return E_NOINTERFACE;
}

// Null without a box, before the box has its frame, or when its content is of another class; the
// callers below all rely on this one test.
TFrameNCheckBox* TKvCustomNCheckBox::Frame() const {
  return FParent != nullptr ? dynamic_cast<TFrameNCheckBox*>(FParent->Cadre()) : nullptr;
}

template <class F>
void TKvCustomNCheckBox::Modifier(F&& AAction) {
  TFrameNCheckBox* frame = Frame();
  // Without the frame the box is not resized either, and FParent, which Frame has checked, is used
  // only past this point.
  if (frame == nullptr) return;
  // The box aligns its frame to its client area, which would take back at once every size the
  // frame gives itself as it lays its texts out: the frame sizes itself free, then the box follows
  // it and aligns it again.
  frame->SetAlign(TAlign::alNone);
  AAction(*frame);
  FParent->AjusterTailleAuCadre();
}

namespace {

// R{} is the answer without a frame: an empty string, 0 or false according to R. R is named by the
// caller because it cannot be deduced from the arguments.
template <class R, class F>
R Lire(TFrameNCheckBox* AFrame, F&& ALecture) {
  return AFrame != nullptr ? ALecture(*AFrame) : R{};
}

// The check box or radio button of that name.
TKvCustomCBRB* ChoixCoche(TFrameNCheckBox* AFrame, const std::u16string& ANom) {
  // The cast also turns a choice that is neither check box nor radio button into null, so the
  // accessors below treat its name like an unknown one.
  return AFrame != nullptr ? dynamic_cast<TKvCustomCBRB*>(AFrame->GetChoixCBRB(ANom)) : nullptr;
}

}  // namespace

std::u16string TKvCustomNCheckBox::GetTexteMessage() {
  return Lire<std::u16string>(Frame(), [](TFrameNCheckBox& f) { return f.TexteMessage(); });
}
std::u16string TKvCustomNCheckBox::GetTexteQuestion() {
  return Lire<std::u16string>(Frame(), [](TFrameNCheckBox& f) { return f.TexteQuestion(); });
}
std::u16string TKvCustomNCheckBox::GetTexteCheckBoxBas() {
  return Lire<std::u16string>(Frame(), [](TFrameNCheckBox& f) { return f.TexteCheckBoxBas(); });
}
std::u16string TKvCustomNCheckBox::GetTitreMessage() {
  return Lire<std::u16string>(Frame(), [](TFrameNCheckBox& f) { return f.TitreMessage(); });
}
std::u16string TKvCustomNCheckBox::GetTitreQuestion() {
  return Lire<std::u16string>(Frame(), [](TFrameNCheckBox& f) { return f.TitreQuestion(); });
}

// Like the other text setters, goes through Modifier because a longer or shorter text can change
// the height the frame needs. The lambda may capture by reference, as Modifier runs it before
// returning.
void TKvCustomNCheckBox::SetTexteMessage(const std::u16string& AValeur) {
  Modifier([&](TFrameNCheckBox& f) { f.SetTexteMessage(AValeur); });
}
void TKvCustomNCheckBox::SetTexteQuestion(const std::u16string& AValeur) {
  Modifier([&](TFrameNCheckBox& f) { f.SetTexteQuestion(AValeur); });
}
void TKvCustomNCheckBox::SetTexteCheckBoxBas(const std::u16string& AValeur) {
  Modifier([&](TFrameNCheckBox& f) { f.SetTexteCheckBoxBas(AValeur); });
}
void TKvCustomNCheckBox::SetTitreMessage(const std::u16string& AValeur) {
  Modifier([&](TFrameNCheckBox& f) { f.SetTitreMessage(AValeur); });
}
void TKvCustomNCheckBox::SetTitreQuestion(const std::u16string& AValeur) {
  Modifier([&](TFrameNCheckBox& f) { f.SetTitreQuestion(AValeur); });
}

bool TKvCustomNCheckBox::GetDisplayHTML() { return Lire<bool>(Frame(), [](TFrameNCheckBox& f) { return f.DisplayHTML(); }); }
// Set on the frame without Modifier, so this call does not itself fit the box to the frame again.
void TKvCustomNCheckBox::SetDisplayHTML(bool AValeur) {
  if (TFrameNCheckBox* f = Frame()) f->SetDisplayHTML(AValeur);
}
bool TKvCustomNCheckBox::GetCheckBoxBasChecked() {
  return Lire<bool>(Frame(), [](TFrameNCheckBox& f) { return f.CheckBoxBasChecked(); });
}
void TKvCustomNCheckBox::SetCheckBoxBasChecked(bool AValeur) {
  if (TFrameNCheckBox* f = Frame()) f->SetCheckBoxBasChecked(AValeur);
}

// False means either unchecked or no such choice; the two cannot be told apart here.
bool TKvCustomNCheckBox::GetCheckBoxChecked(const std::u16string& ANom) {
  TKvCustomCBRB* choix = ChoixCoche(Frame(), ANom);
  return choix != nullptr && choix->Checked();
}
bool TKvCustomNCheckBox::GetCheckBoxEnabled(const std::u16string& ANom) {
  TKvCustomCBRB* choix = ChoixCoche(Frame(), ANom);
  return choix != nullptr && choix->EnabledPropre();
}
// 0 is also the answer for a check box or an unknown name, so it does not prove that a radio
// button belongs to group 0.
Cardinal TKvCustomNCheckBox::GetCheckBoxGroupe(const std::u16string& ANom) {
  auto* radio = dynamic_cast<TKvCustomRadioButton*>(ChoixCoche(Frame(), ANom));
  return radio != nullptr ? Cardinal(radio->GroupeIndex) : 0;
}
// Returns a copy of the handler; changing it has no effect until it is given back through
// SetCheckBoxOnClick.
TKvCustomNCheckBox::TNotifyEvent TKvCustomNCheckBox::GetCheckBoxOnClick(const std::u16string& ANom) {
  TKvCustomCBRB* choix = ChoixCoche(Frame(), ANom);
  return choix != nullptr ? choix->OnClick : TNotifyEvent();
}
void TKvCustomNCheckBox::SetCheckBoxChecked(const std::u16string& ANom, bool AValeur) {
  if (TKvCustomCBRB* choix = ChoixCoche(Frame(), ANom)) choix->SetChecked(AValeur);
}
void TKvCustomNCheckBox::SetCheckBoxEnabled(const std::u16string& ANom, bool AValeur) {
  if (TKvCustomCBRB* choix = ChoixCoche(Frame(), ANom)) choix->SetEnabled(AValeur);
}
// Does nothing for a check box, since only radio buttons carry a group. The number is stored as an
// int and converted back by the getter.
void TKvCustomNCheckBox::SetCheckBoxGroupe(const std::u16string& ANom, Cardinal AValeur) {
  if (auto* radio = dynamic_cast<TKvCustomRadioButton*>(ChoixCoche(Frame(), ANom))) radio->GroupeIndex = int(AValeur);
}
// Replaces the whole handler; an empty event removes it.
void TKvCustomNCheckBox::SetCheckBoxOnClick(const std::u16string& ANom, const TNotifyEvent& AValeur) {
  if (TKvCustomCBRB* choix = ChoixCoche(Frame(), ANom)) choix->OnClick = AValeur;
}

// Gives the upper bound for GetNomIemeCheckBoxVisible: with 3 visible choices, the valid ranks are
// 1, 2 and 3, not 0.
unsigned TKvCustomNCheckBox::GetNbCheckBox() {
  return Lire<unsigned>(Frame(), [](TFrameNCheckBox& f) { return f.GetNbChoixVisibles(); });
}
std::u16string TKvCustomNCheckBox::GetNomIemeCheckBoxVisible(unsigned AIeme) {
  return Lire<std::u16string>(Frame(), [&](TFrameNCheckBox& f) { return f.GetNomIemeChoixVisible(AIeme); });
}

// The limits and the width are layout settings, so the box is fitted again after each of them.
void TKvCustomNCheckBox::SetHauteurMin(int AValeur) {
  Modifier([&](TFrameNCheckBox& f) { f.SetHauteurMin(AValeur); });
}
int TKvCustomNCheckBox::GetHauteurMin() { return Lire<int>(Frame(), [](TFrameNCheckBox& f) { return f.HauteurMin(); }); }
void TKvCustomNCheckBox::SetHauteurMax(int AValeur) {
  Modifier([&](TFrameNCheckBox& f) { f.SetHauteurMax(AValeur); });
}
int TKvCustomNCheckBox::GetHauteurMax() { return Lire<int>(Frame(), [](TFrameNCheckBox& f) { return f.HauteurMax(); }); }
void TKvCustomNCheckBox::SetLargeur(int AValeur) {
  Modifier([&](TFrameNCheckBox& f) { f.SetLargeur(AValeur); });
}
int TKvCustomNCheckBox::GetLargeur() { return Lire<int>(Frame(), [](TFrameNCheckBox& f) { return f.Largeur(); }); }

// ANom is the key by which the accessors above find the choice later. The box is refitted after
// each addition.
void TKvCustomNCheckBox::AjouterUneCheckBox(const std::u16string& ATexte, int ANiveau, const std::u16string& ANom, int APosition,
                                            bool AChecked, const TNotifyEvent& AOnClick) {
  Modifier([&](TFrameNCheckBox& f) { f.AjouterCheckBox(ATexte, ANiveau, ANom, APosition, AChecked, AOnClick); });
}
void TKvCustomNCheckBox::AjouterUnRadioButton(const std::u16string& ATexte, int ANiveau, const std::u16string& ANom, int APosition,
                                              bool AChecked, const TNotifyEvent& AOnClick) {
  Modifier([&](TFrameNCheckBox& f) { f.AjouterRadioButton(ATexte, ANiveau, ANom, APosition, AChecked, AOnClick); });
}
void TKvCustomNCheckBox::AjouterUnBouton(const std::u16string& ATitre, const std::u16string& ANom, int APosition,
                                         const TNotifyEvent& AOnClick) {
  Modifier([&](TFrameNCheckBox& f) { f.AjouterBouton(ATitre, ANom, APosition, AOnClick); });
}
// Shares SupprimerChoix with SupprimerUnRadioButton, so calling either one for a name has the same
// effect, including the refit of the box.
void TKvCustomNCheckBox::SupprimerUneCkeckBox(const std::u16string& ANom) {
  Modifier([&](TFrameNCheckBox& f) { f.SupprimerChoix(ANom); });
}
void TKvCustomNCheckBox::SupprimerUnRadioButton(const std::u16string& ANom) {
  Modifier([&](TFrameNCheckBox& f) { f.SupprimerChoix(ANom); });
}
