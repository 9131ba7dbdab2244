/*
 * Builds a message box around a rich-text frame and lets its title be edited in place.
 * CreerEditeur comes first, because it creates the frame that the mode methods reach through a
 * cast. Whether FEditionTitre exists is the state that SetMode changes and that Caption,
 * SetCaption and Resize test.
 */
#include "ui/controls/messages/KvPimboltEditeur.h"

#include <algorithm>

#include "platform/vcl/standard/Edit.h"

TKvPimboltEditeur::TKvPimboltEditeur() = default;

// The edit sits on the base class's title band, so it goes before the base destructor runs.
TKvPimboltEditeur::~TKvPimboltEditeur() { FEditionTitre.reset(); }

void TKvPimboltEditeur::CreerEditeur(TKvbsSkinData* ASkinData, TKvModeEditeur AMode) {
  CreerMessage(BD(KvBFermer), u"", ClasseCadre<TKvSkinCadreEditeur>(), ASkinData);
  // Set after the frame is built, because its Initialiser puts the kind back to KvAucun.
  if (TKvSkinCadreEditeur* cadre = CadreEditeur()) cadre->SetTypeEditeur(KvAide);
  Resize();
  SetMode(AMode);
}

TKvSkinCadreEditeur* TKvPimboltEditeur::CadreEditeur() const { return dynamic_cast<TKvSkinCadreEditeur*>(Cadre()); }

TKvModeEditeur TKvPimboltEditeur::Mode() const {
  const TKvSkinCadreEditeur* cadre = CadreEditeur();
  return cadre != nullptr ? cadre->Mode() : KvMVisualisation;
}

void TKvPimboltEditeur::SetMode(TKvModeEditeur AMode) {
  if (TKvSkinCadreEditeur* cadre = CadreEditeur()) cadre->SetMode(AMode);
  if (AMode == KvMConception) {
    // Asking for KvMConception twice keeps the text being typed.
    if (!FEditionTitre) {
      FEditionTitre = std::make_unique<TEdit>(PanelTitre());
      FEditionTitre->SetParentColor(true);
      FEditionTitre->SetFont(PanelTitre()->Font);
      FEditionTitre->SetText(Titre());
    }
  } else if (FEditionTitre) {
    // Read before the edit is destroyed, or the typed title would be lost.
    const std::u16string texte = FEditionTitre->Text();
    FEditionTitre.reset();
    SetTitre(texte);
    PanelTitre()->Show();
  }
  Resize();
  Invalidate();
}

std::u16string TKvPimboltEditeur::Caption() const { return FEditionTitre ? FEditionTitre->Text() : Titre(); }

void TKvPimboltEditeur::SetCaption(const std::u16string& AValeur) {
  if (FEditionTitre) FEditionTitre->SetText(AValeur);
  SetTitre(AValeur);
  AjusterTailleAuCadre();
}

void TKvPimboltEditeur::Resize() {
  TKvPimbolt::Resize();
  if (!FEditionTitre || PanelTitre() == nullptr) return;
  const TKvCustomPanelTitre& titre = *PanelTitre();
  // Over the band's text, past its picture; its coordinates are the band's own.
  FEditionTitre->SetBounds(24, 2, std::max(0, titre.Width() - 32), std::max(0, titre.Height() - 2));
}

std::unique_ptr<TKvPimboltEditeur> CreerPimboltEditeur(TKvbsSkinData* ASkinData, TKvModeEditeur AMode) {
  auto boite = std::make_unique<TKvPimboltEditeur>();
  boite->CreerEditeur(ASkinData, AMode);
  return boite;
}
