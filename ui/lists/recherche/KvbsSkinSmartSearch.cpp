/*
 * A change of text travels from the edit's Change to a posted message, then to Rechercher, which
 * hands the upper-cased text to the window's Filtrer. Filtrer fills FResultats and gives the list
 * the same texts in the same order, so a row index of the list is also an index into FResultats;
 * drawing, highlighting and choosing rest on this. A choice comes back through Choisir, which
 * writes the text in the edit without a new search and calls ValiderSelection. FNavigation decides
 * whether the edit keeps its arrow, Enter and Escape keys or passes them to the list.
 */
#include "ui/lists/recherche/KvbsSkinSmartSearch.h"

#include <QWidget>

#include <algorithm>

#include "platform/vcl/controles/Moniteurs.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/standard/Panel.h"
#include "ui/lists/grille/KvDrawFunctions.h"
#include "ui/lists/recherche/RechercheTexte.h"

namespace {

// The edit's own message: search once the key that changed the text has been handled.
constexpr unsigned KMessageRecherche = WM_USER + 0x105;
constexpr int KHauteurItemMin = 16;
constexpr int KNombreItemsMin = 4;
constexpr int KIntervallePlacement = 50;
// The window's colour, which nothing of it shows (its panel covers it).
constexpr TColor KCouleurTransparente = 0x123456;

// The parent takes the ownership of the child; the pointer returned is only for use and must not
// be deleted.
template <class T>
T* CreerEnfant(TWinControl* AParent, auto&&... AArgs) {
  auto enfant = std::make_unique<T>(AParent, AArgs...);
  T* p = enfant.get();
  AParent->Posseder(std::move(enfant));
  return p;
}

// Runs an action that may raise (focus on a hidden window); true when it did not.
template <class F>
bool Essayer(F AAction) {
  try {
    AAction();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

TListeSmartSearch::TListeSmartSearch(TWinControl* AParent, TKvSkinListBoxForm& AFenetre)
    : TKvbsSkinListBox(AParent), FFenetre(AFenetre) {}

// The window draws the row because it holds the results with their objects, while the list
// received only their texts.
void TListeSmartSearch::DrawItem(TBitmap& B, int AIndex, const TRect& R, bool ASelected) {
  FFenetre.DessinerItem(B.Canvas(), AIndex, R, ASelected);
  B.LibererCanvas();
}

// The keys handled here return with Result 1 without reaching the base class, which would
// otherwise act on them a second time.
void TListeSmartSearch::WndProc(TMessage& AMessage) {
  switch (AMessage.Msg) {
    case WM_KEYDOWN: {
      const int courant = ItemIndex();
      switch (AMessage.WParam) {
        case VK_RETURN: FFenetre.Choisir(); break;
        case VK_ESCAPE: FFenetre.RendreFocus(true); break;
        case VK_UP:
          // Up from the first row, or with no current row (-1), goes back to the edit with its
          // caret left alone; from row 3 it goes to row 2.
          if (courant <= 0) FFenetre.RendreFocus(false);
          else FFenetre.Surligner(courant - 1);
          break;
        case VK_DOWN:
          // With 5 items, Down on row 4 changes nothing, but the key still counts as handled.
          if (courant < ItemCount() - 1) FFenetre.Surligner(courant + 1);
          break;
        default: TKvbsSkinListBox::WndProc(AMessage); return;
      }
      AMessage.Result = 1;
      return;
    }
    case WM_LBUTTONUP: {
      // The base class finishes with the release first, since Choisir below hides the window.
      TKvbsSkinListBox::WndProc(AMessage);
      const int indice = ItemAtPos({GET_X_LPARAM(AMessage.LParam), GET_Y_LPARAM(AMessage.LParam)});
      if (indice >= 0) {
        SetItemIndex(indice);
        FFenetre.Choisir();
      }
      return;
    }
    case WM_MOUSEMOVE: {
      // The item under the mouse as hint.
      const int indice = ItemAtPos({GET_X_LPARAM(AMessage.LParam), GET_Y_LPARAM(AMessage.LParam)});
      SetHint(indice >= 0 ? Items()[size_t(indice)] : std::u16string());
      break;
    }
    default: break;
  }
  TKvbsSkinListBox::WndProc(AMessage);
}

TKvSkinListBoxForm::TKvSkinListBoxForm(TKvbsSkinSmartSearch& AEdit) : FEdit(AEdit) {
  SetSansActivation(true);
  SetFormStyle(TFormStyle::fsStayOnTop);
  // Never activated, whatever the windowing system: the keyboard stays with the edit, which hands
  // the list its navigation keys while the user moves in it.
  Handle()->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
  BorderStyle = TFormBorderStyle::bsNone;
  SetColor(KCouleurTransparente);
  auto* panneau = CreerEnfant<TPanel>(this);
  panneau->BevelOuter = TBevelCut::bvNone;
  panneau->SetAlign(TAlign::alClient);
  FStatut = CreerEnfant<TKvbsSkinEdit>(panneau);
  FStatut->SetAlign(TAlign::alBottom);
  // Disabled, so that the status line shows text without taking the input.
  FStatut->SetEnabled(false);
  FStatut->SetParentColor(true);
  FStatut->SetParentFont(true);
  FStatut->DefaultFont.Style = fsBold | fsItalic;
  FListe = CreerEnfant<TListeSmartSearch>(panneau, *this);
  FListe->SetAlign(TAlign::alClient);
  // The timer stays off until Montrer; Cacher stops it again.
  FMinuterie.SetEnabled(false);
  FMinuterie.SetInterval(KIntervallePlacement);
  FMinuterie.SetOnTimer([this] { Tick(); });
}

// The timer's callback holds this, so it is stopped before the members go.
TKvSkinListBoxForm::~TKvSkinListBoxForm() { FMinuterie.SetEnabled(false); }

// Expects the text already in upper case, as Rechercher gives it; DessinerItem later compares
// Requete with upper-cased item texts.
void TKvSkinListBoxForm::Filtrer(const std::u16string& ATexte) {
  if (FEdit.ResolvePosition) {
    const size_t debut = ATexte.find_first_not_of(u' ');
    const size_t fin = ATexte.find_last_not_of(u' ');
    // Fewer than 2 characters between the outer spaces hide the window: " A " gives debut = fin =
    // 1, so a length of 1, while "AB" gives 2 and is searched. The npos test comes first because a
    // text of spaces only has no positions to subtract.
    if (debut == std::u16string::npos || fin - debut + 1 < 2) {
      RequetePrecedente.clear();
      Cacher();
      return;
    }
    Requete = ATexte;
    // The items are folded once, again only when the owner changed them.
    if (FItemsIndexes != FEdit.Items) {
      FItemsIndexes = FEdit.Items;
      std::vector<std::u16string> textes;
      textes.reserve(FItemsIndexes.size());
      for (const TItemRecherche& item : FItemsIndexes) textes.push_back(item.Texte);
      FIndex.Assigner(textes);
    }
    FResultats.clear();
    // The positions refer to FItemsIndexes, the copy from which the index was built.
    for (int i : FIndex.Filtrer(Requete)) FResultats.push_back(FItemsIndexes[size_t(i)]);
  } else {
    FResultats = FEdit.Items;
  }
  std::vector<std::u16string> textes;
  textes.reserve(FResultats.size());
  for (const TItemRecherche& item : FResultats) textes.push_back(item.Texte);
  FListe->SetItems(textes);
  if (FResultats.empty()) Cacher();
  else Montrer();
  if (FEdit.ResolvePosition) RequetePrecedente = Requete;
  std::u16string statut = TexteStatutRecherche(int(FResultats.size()));
  // The handler receives the status text by reference and may replace it before it is shown.
  if (FEdit.OnStatusBarInfo) FEdit.OnStatusBarInfo(&FEdit, int(FResultats.size()), statut);
  FStatut->SetText(statut);
}

// Example: an edit 20 high at Y = 500, a work area from 0 to 600, 4 rows of 16 and a status line
// of 20. The height is 64 + 20 + 4 = 88; below, 519 + 88 = 607 passes 600, so the window goes
// above, at 500 - 88 + 1 = 413, and overlaps the edit's edge by one pixel.
TRect TKvSkinListBoxForm::BornesVoulues() const {
  const TPoint coin = FEdit.ClientToScreen({0, 0});
  const int largeur = FEdit.Width(), hauteurEdit = FEdit.Height();
  int hauteur = FEdit.DropDownCount() * FEdit.DropDownItemHeight() + FStatut->Height() + 4;
  const int moniteur = MonitorFromWindow(FEdit);
  if (moniteur < 0) return Bounds(coin.X - 1, coin.Y + hauteurEdit - 1, largeur, hauteur);
  const TRect zone = Moniteurs().Monitors(moniteur).WorkareaRect;
  const int dessus = coin.Y - zone.Top, dessous = zone.Bottom - (coin.Y + hauteurEdit);
  // Cut to the larger of the spaces above and below the edit.
  hauteur = std::min(hauteur, std::max(dessus, dessous));
  int haut = coin.Y + hauteurEdit - 1;
  if (haut + hauteur > zone.Bottom) haut = coin.Y - hauteur + 1;
  int gauche = coin.X - 1;
  if (gauche + largeur > zone.Right) gauche = zone.Right - largeur;
  return Bounds(gauche, haut, largeur, hauteur);
}

void TKvSkinListBoxForm::Placer() {
  const TRect voulues = BornesVoulues();
  // The timer comes here at each tick, so a window already shown in its place is left alone.
  if (voulues == BoundsRect() && Visible()) return;
  SetBounds(voulues.Left, voulues.Top, voulues.Width(), voulues.Height());
  SetFormStyle(TFormStyle::fsStayOnTop);
  if (!Visible()) Show();
}

void TKvSkinListBoxForm::Montrer() {
  Placer();
  FMinuterie.SetEnabled(true);
}

void TKvSkinListBoxForm::Cacher() {
  // Without this the edit would still count as navigating the next time the window shows.
  FNavigation = false;
  FMinuterie.SetEnabled(false);
  if (Visible()) Hide();
}

void TKvSkinListBoxForm::Tick() {
  try {
    const bool actif = FNavigation || TCustomForm::ActiveForm() == this;
    // The window stays while the user moves in the list, while it is itself active or while the
    // edit has the focus.
    if (!actif && !FEdit.Focused()) Cacher();
    else Placer();
  } catch (const std::exception&) {
    // Hiding also stops the timer, so a failure does not come back at each tick.
    Cacher();
  }
}

void TKvSkinListBoxForm::Surligner(int AIndex) {
  if (AIndex < 0 || AIndex >= int(FResultats.size())) return;
  FListe->SetItemIndex(AIndex);
  Placer();
  if (FEdit.OnDropDownChange) FEdit.OnDropDownChange(&FEdit, FResultats[size_t(AIndex)].Texte, FResultats[size_t(AIndex)].Objet, nullptr);
}

// Exact comparison, case included; among equal texts the first one wins.
int TKvSkinListBoxForm::IndexDe(const std::u16string& ATexte) const {
  for (size_t i = 0; i < FResultats.size(); ++i)
    if (FResultats[i].Texte == ATexte) return int(i);
  return -1;
}

void TKvSkinListBoxForm::Choisir() {
  // Without the focus on the edit nothing is chosen and the window stays as it is.
  if (!FEdit.CanFocus() || !Essayer([this] { FEdit.SetFocus(); })) return;
  const int courant = FListe->ItemIndex();
  if (courant >= 0 && courant < int(FResultats.size())) FEdit.AffecterTexte(FResultats[size_t(courant)].Texte);
  FEdit.SetSelStart(int(FEdit.Text().size()));
  FEdit.ValiderSelection();
  Cacher();
}

void TKvSkinListBoxForm::EntrerNavigation() {
  FNavigation = true;
  FListe->Invalidate();
}

void TKvSkinListBoxForm::RendreFocus(bool ACaretFin) {
  FNavigation = false;
  // A refused focus is ignored: the window is hidden in either case.
  Essayer([this] { FEdit.SetFocus(); });
  if (ACaretFin) FEdit.SetSelStart(int(FEdit.Text().size()));
  Cacher();
}

void TKvSkinListBoxForm::DessinerItem(TCanvas& ACanvas, int AIndex, const TRect& R, bool ASelected) {
  if (AIndex < 0 || AIndex >= int(FResultats.size())) return;
  const TItemRecherche& item = FResultats[size_t(AIndex)];
  ACanvas.Font = FListe->PolicePeinture();
  ACanvas.Brush.Style = TBrushStyle::bsSolid;
  ACanvas.Brush.Color = ASelected ? clHighlight : clWhite;
  ACanvas.FillRect(R);
  const int hauteur = ACanvas.TextHeight(u"M");
  int x = R.Left + 2;
  const int y = R.Top + (R.Height() - hauteur) / 2;
  if (FEdit.OnDropDownDrawItem) {
    // The handler may draw the whole row itself and clear parDefaut, or only supply a picture. The
    // picture gets a square as wide as the row is high: with R.Left = 0 and a height of 16 it
    // spans 2 to 18 and the text starts at 20.
    const TBitmap* image = nullptr;
    bool parDefaut = true;
    FEdit.OnDropDownDrawItem(&FEdit, ACanvas, AIndex, item.Texte, item.Objet, R, ASelected, image, parDefaut);
    if (!parDefaut) return;
    if (image != nullptr) {
      TRect dessin;
      DessinerGraphiqueProportionne(ACanvas, Rect(x, R.Top, x + R.Height(), R.Bottom), image, dessin, 2, 2);
      x += R.Height() + 2;
    }
    // Set again because the handler had the canvas and may have changed its font.
    ACanvas.Font = FListe->PolicePeinture();
  }
  // Upper-casing keeps the length, so a position found in the folded text is the same in the
  // original.
  const std::vector<bool> trouves =
      ASelected ? std::vector<bool>(item.Texte.size(), false) : CaracteresTrouves(MajusculesAscii(item.Texte), MotsDeRequete(Requete));
  // The characters one by one (a surrogate pair as one): their highlight boxes, then the text.
  std::vector<std::pair<size_t, size_t>> caracteres;
  for (size_t i = 0; i < item.Texte.size();) {
    // A pair cut in half would be measured and drawn as two broken characters. A high surrogate at
    // the very end of the text counts as one.
    const size_t n = (item.Texte[i] >= 0xD800 && item.Texte[i] < 0xDC00 && i + 1 < item.Texte.size()) ? 2 : 1;
    caracteres.emplace_back(i, n);
    i += n;
  }
  int cx = x;
  for (const auto& [debut, n] : caracteres) {
    const int largeur = ACanvas.TextWidth(item.Texte.substr(debut, n));
    if (ASelected || trouves[debut]) {
      ACanvas.Brush.Style = TBrushStyle::bsSolid;
      ACanvas.Brush.Color = clHighlight;
      ACanvas.FillRect(Rect(cx, y, cx + largeur, y + hauteur));
    }
    cx += largeur;
  }
  // A clear brush lets the boxes show behind the text; this second pass adds up the same widths,
  // so each character falls on its box.
  ACanvas.Brush.Style = TBrushStyle::bsClear;
  ACanvas.Font.Color = ASelected ? clHighlightText : clBlack;
  cx = x;
  for (const auto& [debut, n] : caracteres) {
    const std::u16string c = item.Texte.substr(debut, n);
    ACanvas.TextOut(cx, y, c);
    cx += ACanvas.TextWidth(c);
  }
}

// The window receives the edit while it is still being built: its constructor may keep the
// reference but must not call the edit.
TKvbsSkinSmartSearch::TKvbsSkinSmartSearch(TWinControl* AParent)
    : TKvbsSkinEdit(AParent), FDropDown(std::make_unique<TKvSkinListBoxForm>(*this)) {
  SetDropDownItemHeight(FDropDown->ListBox()->ItemHeight);
  SetDropDownCount(FDropDownCount);
}

TKvbsSkinSmartSearch::~TKvbsSkinSmartSearch() = default;

int TKvbsSkinSmartSearch::DropDownItemHeight() const { return FDropDown->ListBox()->ItemHeight; }

void TKvbsSkinSmartSearch::SetDropDownItemHeight(int AValeur) {
  FDropDown->ListBox()->ItemHeight = std::max(KHauteurItemMin, AValeur);
  // The list's height is the row height times the count, so it is computed again: a height of 10
  // becomes 16, and 4 rows give 64.
  SetDropDownCount(FDropDownCount);
}

void TKvbsSkinSmartSearch::SetDropDownCount(int AValeur) {
  FDropDownCount = std::max(KNombreItemsMin, AValeur);
  TListeSmartSearch* liste = FDropDown->ListBox();
  liste->SetBounds(liste->Left(), liste->Top(), liste->Width(), FDropDownCount * liste->ItemHeight);
}

void TKvbsSkinSmartSearch::AffecterTexte(const std::u16string& ATexte) {
  // The former value is put back rather than false, so a call made while searches are already off
  // leaves them off.
  const bool avant = SansRecherche;
  SansRecherche = true;
  SetText(ATexte);
  SansRecherche = avant;
}

// OnItemSelected is called even without a current item, so its handler must accept an empty
// choice; the edit's text is then left as it is.
void TKvbsSkinSmartSearch::ValiderSelection() {
  const int courant = FDropDown->ListBox()->ItemIndex();
  const std::vector<TItemRecherche>& resultats = FDropDown->Resultats();
  if (courant < 0 || courant >= int(resultats.size())) {
    TexteSelectionne.clear();
    ObjetSelectionne = nullptr;
  } else {
    AffecterTexte(resultats[size_t(courant)].Texte);
    TexteSelectionne = Text();
    ObjetSelectionne = resultats[size_t(courant)].Objet;
  }
  if (OnItemSelected) OnItemSelected(this);
}

void TKvbsSkinSmartSearch::Change() {
  if (!SansRecherche) PostMessage(KMessageRecherche);
  TKvbsSkinEdit::Change();
}

void TKvbsSkinSmartSearch::Rechercher() {
  const int caret = SelStart();
  // Called before filtering, so the owner can refill Items for this text and have them searched at
  // once.
  if (OnUpdateValueNeeded) OnUpdateValueNeeded(this, Text());
  FDropDown->Filtrer(MajusculesAscii(Text()));
  Essayer([this] { SetFocus(); });
  // The caret goes back where the user was typing, in case taking the focus moved it.
  SetSelStart(caret);
}

void TKvbsSkinSmartSearch::WndProc(TMessage& AMessage) {
  if (AMessage.Msg == KMessageRecherche) {
    Rechercher();
    return;
  }
  // Comes before the edit's own keys, or Enter and Down would be taken as typed in the edit.
  // Another key ends the navigation and goes on to the edit, so typing a letter continues the
  // query.
  if (AMessage.Msg == WM_KEYDOWN && FDropDown->EnNavigation() && FDropDown->Visible()) {
    switch (AMessage.WParam) {
      case VK_RETURN:
      case VK_ESCAPE:
      case VK_UP:
      case VK_DOWN: AMessage.Result = FDropDown->ListBox()->Perform(WM_KEYDOWN, AMessage.WParam, AMessage.LParam); return;
      default: FDropDown->QuitterNavigation(); break;
    }
  }
  if (AMessage.Msg == WM_KEYDOWN) {
    switch (AMessage.WParam) {
      case VK_RETURN:
        FDropDown->Cacher();
        // The item whose text equals the typed one becomes current, or none with -1, so that a
        // later ValiderSelection takes it. The key then goes on to the base class.
        FDropDown->ListBox()->SetItemIndex(FDropDown->IndexDe(Text()));
        break;
      case VK_ESCAPE: FDropDown->Cacher(); break;
      case VK_DOWN: {
        if (FDropDown->Resultats().empty()) break;
        if (!FDropDown->Visible()) FDropDown->Montrer();
        // Starts on the item equal to the text, else on the first; the list is known not to be
        // empty here.
        const int indice = FDropDown->IndexDe(Text());
        FDropDown->Surligner(indice >= 0 ? indice : 0);
        FDropDown->EntrerNavigation();
        AMessage.Result = 1;
        return;
      }
      default: break;
    }
  }
  TKvbsSkinEdit::WndProc(AMessage);
}
