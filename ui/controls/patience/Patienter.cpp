/*
 * Builds the small wait form and runs a procedure while it is shown. The constructor puts a text
 * strip and a picture in a white panel, then fits the width to the text. ExecuterAvecPatienter
 * paints the form before the work starts, since the work runs on the same thread and holds up
 * later painting.
 */
#include "ui/controls/patience/Patienter.h"

#include "ui/controls/patience/KvMerePatience.h"
#include "ui/controls/patience/TextesPatience.h"

void TGraphicPanel::Paint(TCanvas& ACanvas) {
  TPanel::Paint(ACanvas);
  if (OnPaint) OnPaint(this, ACanvas);
}

TPatienter::TPatienter(const std::u16string& ATexte) {
  SetCaption(u"Patientez");
  BorderStyle = TFormBorderStyle::bsNone;
  BorderIcons = 0;
  SetColor(clBtnFace);
  Position = TPosition::poMainFormCenter;
  SetClientWidth(172);
  SetClientHeight(203);
  auto panel = std::make_unique<TPanel>(this);
  panel->SetAlign(TAlign::alClient);
  panel->BevelWidth = 2;
  panel->SetColor(clWhite);
  FPanel = Garder(this, std::move(panel));
  auto texte = std::make_unique<TGraphicPanel>(FPanel);
  texte->SetAlign(TAlign::alBottom);
  texte->SetBounds(0, 0, FPanel->Width(), 31);
  texte->BevelOuter = TBevelCut::bvNone;
  texte->SetColor(0x800000);
  TFont police;
  police.Name = u"Arial";
  police.Size = 10;
  police.Style = fsBold;
  police.Color = clWhite;
  texte->SetFont(police);
  texte->SetCaption(u"Loading...");
  FTexte = Garder<TGraphicPanel>(FPanel, std::move(texte));
  auto image = std::make_unique<TImage>(FPanel);
  image->SetAlign(TAlign::alClient);
  image->Center = true;
  image->SetPicture(ChargerLogoPatience());
  FImage = Garder(FPanel, std::move(image));
  OnShow = [this](TWinControl*) { FDesactivees.Desactiver(this); };
  OnHide = [this](TWinControl*) { FDesactivees.Reactiver(); };
  // A long text widens the form.
  TBitmap mesure(1, 1);
  // Measures on a throwaway bitmap with the strip's own font, so the form needs no canvas yet.
  TCanvas& canvas = mesure.Canvas();
  canvas.Font = police;
  const int largeur = canvas.TextWidth(ATexte);
  mesure.LibererCanvas();
  // With a strip 168 wide the limit is 164: a text of 200 gives a client width of 216.
  if (largeur > FTexte->Width() - 4) SetClientWidth(largeur + 16);
  FTexte->SetCaption(ATexte);
}

TPatienter::~TPatienter() {
  OnShow = nullptr;
  OnHide = nullptr;
}

void ExecuterAvecPatienter(const std::u16string& ATexte, const TProcedurePatience& AProc) {
  auto forme = std::make_unique<TPatienter>(ATexte);
  forme->Show();
  forme->Repaint();
  // Declared after forme, so destroyed before it: the form is still alive when hidden, including
  // when AProc throws.
  struct TFin {
    TPatienter* Forme;
    ~TFin() {
      Forme->Hide();
      Forme->Image1()->SetPicture(TBitmap());
    }
  } fin{forme.get()};
  if (AProc) AProc();
}
