#pragma once
// The column classes of the skinned list panel: TKvInfoColonneClientGraphique adds the colour of
// the cells that cannot be edited and the packing and drawing helpers of the screens' columns;
// TKvInfoColonneSkinnee takes that colour from the skinned list panel that holds its list (the
// panel's module registers the source, TKvSkinListe::CouleurFondSkinDeListe, when it is linked).
#include <functional>

#include "ui/lists/grille/InfoColonne.h"

struct TypeInfosCellule {
  int Col = 0;
  int Row = 0;
  TRect Rect;
  TListQuilloDrawState State = 0;
};

struct TypeInfosEdition {
  int Col = 0;
  int Row = 0;
  TypeToucheDeValidation ToucheFinale = TypeToucheDeValidation::tvAucune;
  bool ContinuerEdition = false;
  bool Trier = false;
};

class TKvInfoColonneClientGraphique : public TInfoColonne {
 public:
  using TInfoColonne::TInfoColonne;

  virtual TColor CouleurNonEditable() const { return 0x808080; }

  void InitialiserParametresCellule(TypeInfosCellule& AInfos, int ACol, int ARow, const TRect& ARect, TListQuilloDrawState AState) const;
  void RestituerParametresCellule(const TypeInfosCellule& AInfos, TRect& ARect) const { ARect = AInfos.Rect; }
  void InitialiserParametresEdition(TypeInfosEdition& AInfos, int ACol, int ARow, TypeToucheDeValidation AToucheFinale,
                                    bool AContinuerEdition, bool ATrier) const;
  void RestituerParametresEdition(const TypeInfosEdition& AInfos, TypeToucheDeValidation& AToucheFinale, bool& AContinuerEdition) const;
  // The title centred and word-wrapped in bold, in the canvas's current colours (or those given);
  // embossed when the list is disabled.
  void AfficherTitre(const TRect& ARect, const std::u16string& ATexte) const;
  void AfficherTitreEnCouleurSurFondEnCouleur(const TRect& ARect, const std::u16string& ATexte, TColor ACouleurFond,
                                              TColor ACouleurTexte) const;
  // The cell filled (in CouleurNonEditable when asked and not selected) and the text inset by 2.
  void AfficherChaine(const TypeInfosCellule& AInfos, bool AAvecCouleurNonEditable, unsigned AFlags, const std::u16string& ATexte) const;
};

// The background colour the skinned list panel gives a list (its source, set by the panel's module
// when the program starts: ui/lists/skinliste/KvSkinListe.cpp).
using TSourceCouleurFondSkinDeListe = std::function<TColor(const TQuilloStringList* AListe)>;
void DefinirSourceCouleurFondSkinDeListe(TSourceCouleurFondSkinDeListe ASource);

class TKvInfoColonneSkinnee : public TKvInfoColonneClientGraphique {
 public:
  using TKvInfoColonneClientGraphique::TKvInfoColonneClientGraphique;
  // The panel's colour for the list; the plain one while no panel gives it.
  TColor CouleurNonEditable() const override;
};
