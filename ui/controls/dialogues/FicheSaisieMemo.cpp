/*
 * Builds, lays out and runs the text-entry window. SaisirMemo makes a window, hands the request to
 * Preparer, shows it modally, notes its size and, if confirmed, takes the text back through Texte.
 * Preparer writes straight to the controls, so CreerControles has to run first; the factory sees
 * to that. Disposer places the controls at the end of Preparer and at each resize, and
 * FDisposition holds it back until they exist. TailleRetenue is the one state that successive
 * windows share.
 */
#include "ui/controls/dialogues/FicheSaisieMemo.h"

#include <algorithm>
#include <optional>

#include "foundation/support/ResourceString.h"
#include "platform/vcl/controles/Messages.h"
#include "platform/vcl/descriptions/ClasseIntegree.h"
#include "platform/vcl/graphique/Canvas.h"
#include "ui/controls/boutons/KvLabels.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/boutons/KvbsSkinCtrls.h"
#include "ui/controls/fenetres/AjoutControle.h"
#include "ui/controls/saisie/KvSkinMemo.h"
#include "ui/controls/skins/GestionSkin.h"

RESOURCESTRING(FicheSaisieMemo_RS_Caption, u"Mémo");
RESOURCESTRING(FicheSaisieMemo_RS_RetourLigne, u"Pour insérer un retour à la ligne taper Maj. + Entrée");
RESOURCESTRING(FicheSaisieMemo_RS_Valider, u"Valider");
RESOURCESTRING(FicheSaisieMemo_RS_Annuler, u"Annuler");

namespace {

constexpr int KMargeMemo = 8, KEcart = 4, KLargeurBouton = 75, KHauteurBouton = 23, KLargeurBarre = 16;
// The least client width: both buttons and the margins around them.
constexpr int KLargeurClientMinimale = 2 * KLargeurBouton + 3 * KMargeMemo;

constexpr const char* KDescriptionMemo =
    "object FicheSaisieMemo: TFicheSaisieMemo\n"
    "  ClientWidth = 539\n"
    "  ClientHeight = 131\n"
    "  Position = poMainFormCenter\n"
    "  Aide = False\n"
    "  Configuration = False\n"
    "  Maximiser = False\n"
    "  Fermer = True\n"
    "  Resizeable = True\n"
    "end\n";

// The size of the window at its last closing, for the next showing in this process.
struct TTaille {
  int Largeur, Hauteur;
};
// Empty until a first SaisirMemo has run. Preparer relies on that: empty means the starting size,
// which may grow for the help text, while a kept size is taken as it stands.
std::optional<TTaille>& TailleRetenue() {
  static std::optional<TTaille> taille;
  return taille;
}

// The memo's text with its line breaks as CR LF, whatever the editor gave (LF, or the line
// separator of a Shift+Enter).
String AvecRetoursCrLf(const String& ATexte) {
  String resultat;
  resultat.reserve(ATexte.size());
  for (std::size_t i = 0; i < ATexte.size(); ++i) {
    const char16_t c = ATexte[i];
    // A CR takes the LF after it along, so an existing pair is not doubled, while a CR alone still
    // becomes CR LF.
    if (c == u'\r') {
      if (i + 1 < ATexte.size() && ATexte[i + 1] == u'\n') ++i;
      resultat += u"\r\n";
    } else if (c == u'\n' || c == u'\u2028' || c == u'\u2029') {
      resultat += u"\r\n";
    } else {
      resultat += c;
    }
  }
  return resultat;
}

}  // namespace

TFicheSaisieMemo::TFicheSaisieMemo(TWinControl* AParent) : TKvSkinFormArrondie(AParent) {}

const TClasseDescriptible& TFicheSaisieMemo::Classe() {
  return ClasseDescriptionIntegree<TFicheSaisieMemo, TKvSkinFormArrondie>(u"TFicheSaisieMemo", KDescriptionMemo);
}

std::unique_ptr<TFicheSaisieMemo> CreerFicheSaisieMemo() {
  const auto fabrique = [](TWinControl*) -> std::unique_ptr<TWinControl> {
    auto fiche = CreerForme<TFicheSaisieMemo>();
    fiche->CreerControles();
    return fiche;
  };
  return CreerFicheSkinnee<TFicheSaisieMemo>(fabrique);
}

void TFicheSaisieMemo::CreerControles() {
  SetCaption(FicheSaisieMemo_RS_Caption.Texte());
  LabelLibelle = AjouterControle<TKvLabel>(*this, KMargeMemo, KMargeMemo, 100, 15);
  LabelLibelle->Name = u"LabelLibelle";
  LabelLibelle->SetTransparent(true);
  // The memo before its bar: it goes first and lets the bar go.
  Memo = AjouterControle<TKvSkinMemo>(*this, KMargeMemo, KMargeMemo, 100, 40);
  Memo->Name = u"Memo";
  BarreMemo = AjouterControle<TKvbsSkinScrollBar>(*this, KMargeMemo, KMargeMemo, KLargeurBarre, 40);
  BarreMemo->Name = u"BarreMemo";
  Memo->SetVScrollBar(BarreMemo);
  Memo->OnKeyDown = [this](TWinControl*, uint16_t& ACle, TShiftState AEtat) {
    // Enter alone confirms; with Shift the editor breaks the line.
    if (ACle != VK_RETURN || (AEtat & (ssShift | ssCtrl | ssAlt)) != 0) return;
    // Zeroing the key marks it as used, so the memo does not also break the line in the text being
    // confirmed.
    ACle = 0;
    SetModalResult(mrOk);
  };
  // If the SetText in Tronquer fires this again, the nested call finds the text within the limit
  // and returns.
  Memo->OnChange = [this](TWinControl*) { Tronquer(); };
  LabelAide = AjouterControle<TKvLabel>(*this, KMargeMemo, KMargeMemo, 100, 15);
  LabelAide->Name = u"LabelAide";
  LabelAide->WordWrap = true;
  LabelAide->ShowAccelChar = false;
  LabelAide->SetTransparent(true);
  LabelRetourLigne = AjouterControle<TKvLabel>(*this, KMargeMemo, KMargeMemo, 100, 15);
  LabelRetourLigne->Name = u"LabelRetourLigne";
  LabelRetourLigne->WordWrap = true;
  LabelRetourLigne->SetTransparent(true);
  TFont italique = LabelRetourLigne->Font;
  italique.Style = italique.Style | fsItalic;
  LabelRetourLigne->SetFont(italique);
  LabelRetourLigne->SetCaption(FicheSaisieMemo_RS_RetourLigne.Texte());

  BtnValider = AjouterControle<TKvbsSkinButton>(*this, KMargeMemo, KMargeMemo, KLargeurBouton, KHauteurBouton);
  BtnValider->Name = u"BtnValider";
  BtnValider->SetCaption(FicheSaisieMemo_RS_Valider.Texte());
  BtnValider->ModalResult = mrOk;
  BtnAnnuler = AjouterControle<TKvbsSkinButton>(*this, KMargeMemo, KMargeMemo, KLargeurBouton, KHauteurBouton);
  BtnAnnuler->Name = u"BtnAnnuler";
  BtnAnnuler->SetCaption(FicheSaisieMemo_RS_Annuler.Texte());
  BtnAnnuler->ModalResult = mrCancel;
  BtnAnnuler->Cancel = true;
  // Set after the last control, since Disposer uses them, and before Preparer, whose closing call
  // of Disposer would otherwise do nothing.
  FDisposition = true;
  Preparer(TypeParamSaisieMemo(), String());
}

void TFicheSaisieMemo::Preparer(const TypeParamSaisieMemo& AParam, const String& ATexte) {
  if (!AParam.Titre.empty()) SetCaption(AParam.Titre);
  LabelLibelle->SetCaption(AParam.Libelle);
  FAvecLibelle = !AParam.Libelle.empty();
  LabelLibelle->SetVisible(FAvecLibelle);
  // A negative limit becomes 0, which Tronquer reads as no limit. It is set before the text, so a
  // change event raised by SetText already meets the new limit.
  FLongueurMaximale = std::max<Integer>(AParam.LongueurMaximale, 0);
  Memo->SetText(ATexte);
  Tronquer();
  Memo->SetEnabled(AParam.Actif);
  BarreMemo->SetEnabled(AParam.Actif);
  LabelAide->SetCaption(AParam.TexteAide);
  FAvecAide = !AParam.TexteAide.empty();
  // Left and top both 0: centred on the main window, else placed there.
  const bool centre = AParam.Gauche == 0 && AParam.Haut == 0;
  Position = centre ? TPosition::poMainFormCenter : TPosition::poDesigned;
  const TTaille taille = TailleRetenue().value_or(TTaille{KLargeurInitiale, KHauteurInitiale});
  // Drops the minimum left by an earlier Preparer (CreerControles has already called it once),
  // which could hold the window larger than the size wanted now.
  SetConstraints({});
  SetBounds(centre ? Left() : AParam.Gauche, centre ? Top() : AParam.Haut, taille.Largeur, taille.Hauteur);
  // The first showing grows only as much as its help text needs to show whole; later ones keep
  // the size the user left.
  if (!TailleRetenue()) SetBounds(Left(), Top(), Width(), std::max(Height(), HauteurMinimale() + HauteurAide(LargeurTextes())));
  // Constraints bear on the whole window, so the frame's width is added to the client minimum of 2
  // × 75 + 3 × 8 = 174; HauteurMinimale already counts the frame. The zeros set no maximum.
  const int cadre = Width() - ClientWidth();
  SetConstraints({KLargeurClientMinimale + cadre, HauteurMinimale(), 0, 0});
  Disposer();
}

String TFicheSaisieMemo::Texte() const { return AvecRetoursCrLf(Memo->Text()); }

// Cuts from the end, wherever the typing took place: with a limit of 5, "abcdefg" becomes "abcde"
// and the caret goes to 5. A text within the limit is not rewritten, so its caret stays put.
void TFicheSaisieMemo::Tronquer() {
  if (FLongueurMaximale <= 0) return;
  const String texte = Memo->Text();
  if (static_cast<Integer>(texte.size()) <= FLongueurMaximale) return;
  Memo->SetText(texte.substr(0, static_cast<std::size_t>(FLongueurMaximale)));
  Memo->SetSelStart(FLongueurMaximale);
}

// DT_CALCRECT measures without drawing, so a 1 × 1 bitmap is enough to supply a canvas. Font and
// format flags are the label's own, so that the wrapping matches it. An empty caption is measured
// as a space, which gives one line's height.
int TFicheSaisieMemo::HauteurTexte(const TKvLabel& ALabel, int ALargeur) {
  TBitmap mesure(1, 1);
  mesure.Canvas().Font = ALabel.Font;
  TRect r = Rect(0, 0, ALargeur, 0);
  DrawText(mesure.Canvas(), ALabel.Caption().empty() ? String(u" ") : ALabel.Caption(), r, ALabel.FormatTexte() | DT_CALCRECT);
  mesure.LibererCanvas();
  return r.Height();
}

// The line-break hint counts as part of the help and goes with it. The extra 4 pixels end up under
// the hint, as Disposer stacks both labels from the top of this height.
int TFicheSaisieMemo::HauteurAide(int ALargeur) const {
  if (!FAvecAide) return 0;
  return HauteurTexte(*LabelAide, ALargeur) + HauteurTexte(*LabelRetourLigne, ALargeur) + KEcart;
}

// For the whole window: 8 + 40 + 8 + 23 + 8 = 87 of client, plus the label and its gap if shown,
// plus the frame. The help is left out because Disposer can hide it.
int TFicheSaisieMemo::HauteurMinimale() const {
  int client = KMargeMemo + KHauteurMemoMinimale + KMargeMemo + KHauteurBouton + KMargeMemo;
  if (FAvecLibelle) client += LabelLibelle->Height() + KEcart;
  return client + Height() - ClientHeight();
}

int TFicheSaisieMemo::LargeurTextes() const { return ClientWidth() - 2 * KMargeMemo; }

// Works inward from both ends: haut moves down past the label, bas up past the buttons and the
// help, and the memo gets what lies between. For a client of 539 × 131 without label or help, the
// buttons stand at 100, bas is 92 and the memo is 507 × 84, its bar at 515.
void TFicheSaisieMemo::Disposer() {
  if (!FDisposition) return;
  const int largeur = LargeurTextes();
  int haut = KMargeMemo;
  if (FAvecLibelle) {
    LabelLibelle->SetBounds(KMargeMemo, haut, largeur, LabelLibelle->Height());
    LabelLibelle->AdjustBounds();
    haut += LabelLibelle->Height() + KEcart;
  }
  const int boutons = ClientHeight() - KMargeMemo - KHauteurBouton;
  BtnAnnuler->SetBounds(ClientWidth() - KMargeMemo - KLargeurBouton, boutons, KLargeurBouton, KHauteurBouton);
  BtnValider->SetBounds(BtnAnnuler->Left() - KMargeMemo - KLargeurBouton, boutons, KLargeurBouton, KHauteurBouton);
  int bas = boutons - KMargeMemo;
  // The help text shows whole, or not at all when the memo would keep less than its least height.
  const int aide = HauteurAide(largeur);
  // With haut at 8 and bas at 92, a help of 44 pixels leaves exactly 40 and shows; one of 45
  // leaves 39 and hides both labels.
  const bool aideMontree = FAvecAide && bas - aide - haut >= KHauteurMemoMinimale;
  LabelAide->SetVisible(aideMontree);
  LabelRetourLigne->SetVisible(aideMontree);
  if (aideMontree) {
    const int hauteurAide = HauteurTexte(*LabelAide, largeur);
    LabelAide->SetBounds(KMargeMemo, bas - aide, largeur, hauteurAide);
    LabelRetourLigne->SetBounds(KMargeMemo, LabelAide->Top() + hauteurAide, largeur, HauteurTexte(*LabelRetourLigne, largeur));
    bas -= aide;
  }
  const int hauteurMemo = std::max(bas - haut, 1);
  Memo->SetBounds(KMargeMemo, haut, std::max(largeur - KLargeurBarre, 1), hauteurMemo);
  BarreMemo->SetBounds(KMargeMemo + Memo->Width(), haut, KLargeurBarre, hauteurMemo);
  Memo->MettreAJourBarreVerticale();
}

void TFicheSaisieMemo::Resize() {
  TKvSkinFormArrondie::Resize();
  Disposer();
}

void TFicheSaisieMemo::DoShow() {
  TKvSkinFormArrondie::DoShow();
  // The memo when it can be typed in, else "Annuler".
  if (Memo->Enabled() && Memo->CanFocus()) {
    Memo->SetFocus();
    Memo->SetSelStart(static_cast<int>(Memo->Text().size()));
  } else if (BtnAnnuler->CanFocus()) {
    BtnAnnuler->SetFocus();
  }
}

bool TSaisieMemoSkin::SaisirMemo(const TypeParamSaisieMemo& AParam, String& ATexte) {
  std::unique_ptr<TFicheSaisieMemo> fiche = CreerFicheSaisieMemo();
  if (!fiche) return false;
  fiche->Preparer(AParam, ATexte);
  const int resultat = fiche->ShowModal();
  // Noted whatever the answer, so cancelling keeps the size too.
  TailleRetenue() = TTaille{fiche->Width(), fiche->Height()};
  if (resultat != mrOk) return false;
  // Written on confirmation alone; otherwise the caller's text is left as it was.
  ATexte = fiche->Texte();
  return true;
}
