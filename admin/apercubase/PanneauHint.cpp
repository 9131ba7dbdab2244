/*
 * Builds the hint panel and fits it to its text. Montrer picks the memo or the HTML viewer, hides
 * the other, places the panel and restarts the expiry timer. Garder stops that timer and leaves
 * the panel open until Cacher runs.
 */
#include "admin/apercubase/PanneauHint.h"

#include <algorithm>

#include <QWidget>

#include "platform/vcl/standard/Memo.h"
#include "ui/lists/html/KvHTMLViewer.h"

namespace {

constexpr int KTailleMemo = 300;
constexpr int KLargeurHtml = 300;
constexpr int KHauteurMaxHtml = 400;
constexpr int KBarre = 18;
constexpr int KDelaiExpiration = 5000;

}  // namespace

TPanneauHint::TPanneauHint(TWinControl* AParent)
    : TPanel(AParent),
      FHtml(std::make_unique<TKvHTMLViewer>(this)),
      FMemo(std::make_unique<TMemo>(this)),
      FFermer(std::make_unique<TPanel>(this)) {
  Name = u"PanelHint";
  BevelOuter = TBevelCut::bvRaised;
  FFermer->SetCaption(u"X");
  FFermer->OnClick = [this](TWinControl*) { Cacher(); };
  FMemo->SetReadOnly(true);
  FMemo->SetWordWrap(true);
  FMemo->SetScrollBars(TScrollStyle::ssVertical);
  const auto garder = [this](TWinControl*, TMouseButton, TShiftState, int, int) { Garder(); };
  OnMouseDown = garder;
  FHtml->Zone().OnMouseDown = garder;
  FMemo->OnEnter = [this](TWinControl*) { Garder(); };
  FExpiration.SetEnabled(false);
  FExpiration.SetInterval(KDelaiExpiration);
  FExpiration.SetOnTimer([this] { Cacher(); });
  Hide();
}

TPanneauHint::~TPanneauHint() = default;

void TPanneauHint::Montrer(const String& ATexte, int X, int Y) {
  FTexte = ATexte;
  // The marker is searched for anywhere in the text, not only at its start.
  FEnMemo = ATexte.find(u"<?xml") != String::npos;
  int largeur = KTailleMemo, hauteur = KTailleMemo;
  if (FEnMemo) {
    FHtml->Hide();
    FMemo->SetText(ATexte);
    FMemo->SetBounds(2, KBarre, KTailleMemo, KTailleMemo);
    FMemo->Show();
  } else {
    FMemo->Hide();
    // The limits are set before the text because the size that results is read back just below,
    // with a minimum of 60 × 16.
    FHtml->SetDimensionsAuto(KLargeurHtml, KHauteurMaxHtml);
    FHtml->SetHTML(ATexte);
    largeur = std::max(FHtml->Width(), 60);
    hauteur = std::max(FHtml->Height(), 16);
    FHtml->SetBounds(2, KBarre, largeur, hauteur);
    FHtml->Show();
  }
  const int w = largeur + 4, h = hauteur + KBarre + 2;
  FFermer->SetBounds(w - KBarre - 1, 1, KBarre - 2, KBarre - 2);
  int gauche = X + 12, haut = Y + 12;
  if (const TWinControl* parent = Parent()) {
    const TRect client = parent->ClientRect();
    // In a client area 500 wide, a memo panel (304) asked for at X = 400 moves from 412 to 196.
    // Taking the maximum with 0 last keeps the left edge in view when the panel is wider than its
    // parent.
    gauche = std::max(0, std::min(gauche, client.Width() - w));
    haut = std::max(0, std::min(haut, client.Height() - h));
  }
  SetBounds(gauche, haut, w, h);
  Show();
  Handle()->raise();
  // Switching off and on again gives a new text the full delay when the previous one was still
  // counting down.
  FExpiration.SetEnabled(false);
  FExpiration.SetEnabled(true);
}

void TPanneauHint::Cacher() {
  FExpiration.SetEnabled(false);
  Hide();
}

void TPanneauHint::Garder() { FExpiration.SetEnabled(false); }
