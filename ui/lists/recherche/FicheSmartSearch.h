#pragma once
// The search window of the lists: a rounded skinned form holding one smart search edit, shown
// modally by RechercherDansListe over a copy of the items; Enter ends it with OK (1) and the item
// chosen, Escape with Cancel (2) and an empty result. Its stored form is built into the program.
#include <string>
#include <vector>

#include "ui/controls/fenetres/FormArrondie.h"
#include "ui/lists/recherche/KvbsSkinSmartSearch.h"

struct TSmartSearchSettings {
  std::u16string FCaption;
  std::u16string FInitText;
  TWinControl::TNotifyEvent FOnItemSelected;
  TDropDownDrawItemEvent FOnDropDownDrawItem;
  int FDropDownItemHeight = 0;
  int FDropDownCount = 0;
};

class TFicheSmartSearch : public TKvSkinFormArrondie {
 public:
  explicit TFicheSmartSearch(TWinControl* AParent = nullptr);
  static const TClasseDescriptible& Classe();
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }

  // The edit of the stored form.
  TKvbsSkinSmartSearch* SmartSearch() const;
  // True until the first press in the edit (which empties the prompt).
  bool PremierClic = true;

  void FicheSmartSearchCreate(TWinControl* ASender);
  void OnSmartSearchMouseDown(TWinControl* ASender, TMouseButton AButton, TShiftState AShift, int X, int Y);
  void KvSkinFormArrondieKeyDown(TWinControl* ASender, uint16_t& AKey, TShiftState AShift);
};

// Every field empty, then the window's caption and the edit's prompt.
void InitialiserParametresRecherche(TSmartSearchSettings& ASettings);
// Shows the search window over a copy of AItems at ARect; AResultat is the item chosen with OK,
// else empty. Returns the window's modal result. Raises when no skin manager is published.
int RechercherDansListe(const std::vector<TItemRecherche>& AItems, const TRect& ARect, TItemRecherche& AResultat,
                        const TSmartSearchSettings& ASettings);
