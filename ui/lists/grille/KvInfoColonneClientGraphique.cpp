/*
 * Packs the cell and edit parameters of a list's columns into structures and draws their titles
 * and strings on the list's canvas. AfficherChaine gets the colour of cells that cannot be edited
 * through a virtual call, so a skinned column changes it without redefining the drawing. The
 * skinned class asks one function held for the whole program, and uses the base colour until a
 * function is registered. The drawing methods do nothing without a canvas, and they leave their
 * colour and font changes on it.
 */
#include "ui/lists/grille/KvInfoColonneClientGraphique.h"

#include "ui/lists/grille/QuilloStringList.h"
#include "ui/lists/grille/RoutinesTexte.h"

namespace {

// A static inside a function is built on the first call, so a source can be registered during
// static initialisation whatever the order of the modules.
TSourceCouleurFondSkinDeListe& SourceCouleur() {
  static TSourceCouleurFondSkinDeListe source;
  return source;
}

}  // namespace

void DefinirSourceCouleurFondSkinDeListe(TSourceCouleurFondSkinDeListe ASource) { SourceCouleur() = std::move(ASource); }

TColor TKvInfoColonneSkinnee::CouleurNonEditable() const {
  const TSourceCouleurFondSkinDeListe& source = SourceCouleur();
  return source ? source(QuilloStringList) : TKvInfoColonneClientGraphique::CouleurNonEditable();
}

void TKvInfoColonneClientGraphique::InitialiserParametresCellule(TypeInfosCellule& AInfos, int ACol, int ARow, const TRect& ARect,
                                                                 TListQuilloDrawState AState) const {
  AInfos = TypeInfosCellule{ACol, ARow, ARect, AState};
}

void TKvInfoColonneClientGraphique::InitialiserParametresEdition(TypeInfosEdition& AInfos, int ACol, int ARow,
                                                                 TypeToucheDeValidation AToucheFinale, bool AContinuerEdition,
                                                                 bool ATrier) const {
  AInfos = TypeInfosEdition{ACol, ARow, AToucheFinale, AContinuerEdition, ATrier};
}

void TKvInfoColonneClientGraphique::RestituerParametresEdition(const TypeInfosEdition& AInfos, TypeToucheDeValidation& AToucheFinale,
                                                               bool& AContinuerEdition) const {
  // Changes made to Col, Row or Trier in the structure are not passed back.
  AToucheFinale = AInfos.ToucheFinale;
  AContinuerEdition = AInfos.ContinuerEdition;
}

void TKvInfoColonneClientGraphique::AfficherTitre(const TRect& ARect, const std::u16string& ATexte) const {
  if (TCanvas* canvas = GetCanvas()) AfficherTitreEnCouleurSurFondEnCouleur(ARect, ATexte, canvas->Brush.Color, canvas->Font.Color);
}

void TKvInfoColonneClientGraphique::AfficherTitreEnCouleurSurFondEnCouleur(const TRect& ARect, const std::u16string& ATexte,
                                                                           TColor ACouleurFond, TColor ACouleurTexte) const {
  TCanvas* canvas = GetCanvas();
  if (canvas == nullptr) return;
  canvas->Font.Style |= fsBold;
  canvas->Font.Color = ACouleurTexte;
  canvas->Brush = TBrush{ACouleurFond, TBrushStyle::bsSolid};
  // A column without a list counts as enabled; the null test has to come before the call to
  // Enabled.
  DessinerTexteCentreEnRelief(*canvas, ARect, ATexte, QuilloStringList == nullptr || QuilloStringList->Enabled());
}

void TKvInfoColonneClientGraphique::AfficherChaine(const TypeInfosCellule& AInfos, bool AAvecCouleurNonEditable, unsigned AFlags,
                                                   const std::u16string& ATexte) const {
  TCanvas* canvas = GetCanvas();
  if (canvas == nullptr) return;
  // A selected cell keeps the brush colour already on the canvas, so its selection colour is not
  // covered.
  if (AAvecCouleurNonEditable && (AInfos.State & gdSelected) == 0) canvas->Brush.Color = CouleurNonEditable();
  EffacerEtDessinerTexte(*canvas, AInfos.Rect, 2, 2, ATexte, AFlags);
}
