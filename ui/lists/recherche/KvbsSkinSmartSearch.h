#pragma once
// TKvbsSkinSmartSearch: a skinned edit in which the user types words to pick one item of a long
// list. Each change of the text (unless set by the program) filters the items, once the key has
// been handled, into a drop-down window under the edit (TKvSkinListBoxForm): the items that hold
// every typed word, the matches highlighted, and a status line counting them. Down goes into the
// list, Enter or a click chooses, Escape closes. The drop-down never takes the activation, stays
// on top and follows the edit every 50 ms while it shows, on the edit's monitor. The keyboard stays
// with the edit: once Down moved into the list, the edit hands the list its Up, Down, Enter and
// Escape keys until the list gives the focus back. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Timer.h"
#include "platform/vcl/controles/Form.h"
#include "ui/controls/saisie/KvbsSkinEdits.h"
#include "ui/controls/saisie/KvbsSkinListes.h"
#include "ui/lists/recherche/RechercheTexte.h"

class TKvbsSkinSmartSearch;
class TKvSkinListBoxForm;

// An item: its text and the owner's object (not owned).
struct TItemRecherche {
  std::u16string Texte;
  void* Objet = nullptr;
  bool operator==(const TItemRecherche&) const = default;
};

using TUpdateValueEvent = std::function<void(TKvbsSkinSmartSearch* ASender, const std::u16string& AText)>;
using TDropDownChangeEvent =
    std::function<void(TKvbsSkinSmartSearch* ASender, const std::u16string& AItemString, void* AItemObject, void* APreviewer)>;
// AItemGraphic, none at first, may be given a picture (not owned) drawn before the text.
using TDropDownDrawItemEvent =
    std::function<void(TKvbsSkinSmartSearch* ASender, TCanvas& ACnvs, int AItemIndex, const std::u16string& AItemString, void* AItemObject,
                       const TRect& ATxtRect, bool ASelected, const TBitmap*& AItemGraphic, bool& ADefaultDrawing)>;
using TStatusBarInfoEvent = std::function<void(TKvbsSkinSmartSearch* ASender, int ACountResult, std::u16string& AText)>;

// The list of the drop-down, whose rows its window draws and whose keys it handles.
class TListeSmartSearch : public TKvbsSkinListBox {
 public:
  TListeSmartSearch(TWinControl* AParent, TKvSkinListBoxForm& AFenetre);
  void WndProc(TMessage& AMessage) override;

 protected:
  void DrawItem(TBitmap& B, int AIndex, const TRect& R, bool ASelected) override;

 private:
  TKvSkinListBoxForm& FFenetre;
};

class TKvSkinListBoxForm : public TCustomForm {
 public:
  explicit TKvSkinListBoxForm(TKvbsSkinSmartSearch& AEdit);
  ~TKvSkinListBoxForm() override;

  TListeSmartSearch* ListBox() const { return FListe; }
  TKvbsSkinEdit* Statut() const { return FStatut; }
  // The results shown, in the order of the edit's items.
  const std::vector<TItemRecherche>& Resultats() const { return FResultats; }
  // The last filtering text (upper case, as typed) and the one before.
  std::u16string Requete;
  std::u16string RequetePrecedente;

  void Filtrer(const std::u16string& ATexte);
  // Shows the window at its place (topmost, without activation) or hides it.
  void Montrer();
  void Cacher();
  // Where the window goes under (or above) the edit; its bounds when they change.
  TRect BornesVoulues() const;
  void Placer();
  // Makes the item current, places the window, tells OnDropDownChange.
  void Surligner(int AIndex);
  // The item equal to the text, or -1.
  int IndexDe(const std::u16string& ATexte) const;
  // The chosen item (Enter or a click).
  void Choisir();
  // The list has the keyboard (Down from the edit): the edit hands it its navigation keys.
  bool EnNavigation() const { return FNavigation; }
  void EntrerNavigation();
  void QuitterNavigation() { FNavigation = false; }
  // The focus back to the edit, the window hidden; with ACaretFin the caret at the text's end.
  void RendreFocus(bool ACaretFin);
  void DessinerItem(TCanvas& ACanvas, int AIndex, const TRect& R, bool ASelected);
  void Tick();

 private:
  TKvbsSkinSmartSearch& FEdit;
  TListeSmartSearch* FListe = nullptr;
  TKvbsSkinEdit* FStatut = nullptr;
  std::vector<TItemRecherche> FResultats;
  // The items last folded, and their index.
  std::vector<TItemRecherche> FItemsIndexes;
  TIndexRecherche FIndex;
  bool FNavigation = false;
  TTimer FMinuterie;
};

class TKvbsSkinSmartSearch : public TKvbsSkinEdit {
 public:
  explicit TKvbsSkinSmartSearch(TWinControl* AParent = nullptr);
  ~TKvbsSkinSmartSearch() override;

  TUpdateValueEvent OnUpdateValueNeeded;
  TNotifyEvent OnItemSelected;
  TDropDownChangeEvent OnDropDownChange;
  TDropDownDrawItemEvent OnDropDownDrawItem;
  TStatusBarInfoEvent OnStatusBarInfo;
  // Filter the items by the typed words (off: every item always shows).
  bool ResolvePosition = true;

  // Every searchable item, filled by the owner.
  std::vector<TItemRecherche> Items;
  // The item last chosen.
  std::u16string TexteSelectionne;
  void* ObjetSelectionne = nullptr;
  // On while the program sets the text: no search then.
  bool SansRecherche = false;

  int DropDownItemHeight() const;
  // At least 16.
  void SetDropDownItemHeight(int AValeur);
  int DropDownCount() const { return FDropDownCount; }
  // At least 4; the list's height follows.
  void SetDropDownCount(int AValeur);

  // Sets the text without search.
  void AffecterTexte(const std::u16string& ATexte);
  // Takes the list's current item as the choice (none: empty) and tells OnItemSelected.
  void ValiderSelection();
  TKvSkinListBoxForm* DropDown() const { return FDropDown.get(); }
  void WndProc(TMessage& AMessage) override;

 protected:
  void Change() override;

 private:
  void Rechercher();
  std::unique_ptr<TKvSkinListBoxForm> FDropDown;
  int FDropDownCount = 4;
};
