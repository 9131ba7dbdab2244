/*
 * Keeps a tree of menu items in step with its menu, and turns captions and key presses into
 * lookups and clicks. A change to an item climbs the parent links to the root, which holds the
 * pointer to the menu, and comes out through MenuChanged and OnChange; a tree without a menu
 * changes silently. Key presses go the other way: IsShortCut packs them with ShortCut, searches
 * down the tree and ends in Click. Popup and PopupSousMenu hand the items to ExecuterMenu, which
 * shows them.
 */
#include "platform/vcl/menus/Menu.h"

#include <QApplication>

#include <algorithm>

#include "platform/vcl/actions/Action.h"

// The key keeps its low byte only, so it can't run into the modifier bits above: Ctrl with S
// (0x53) gives 0x4053.
TShortCut ShortCut(uint16_t AKey, TShiftState AShift) {
  TShortCut resultat = AKey & 0xFF;
  if (AShift & ssShift) resultat |= scShift;
  if (AShift & ssCtrl) resultat |= scCtrl;
  if (AShift & ssAlt) resultat |= scAlt;
  return resultat;
}

// A key without a name here gives an empty text even when modifiers are set, so a lone "Ctrl+"
// never comes out.
std::u16string ShortCutToText(TShortCut AShortCut) {
  const uint16_t cle = AShortCut & 0xFF;
  std::u16string nom;
  if ((cle >= '0' && cle <= '9') || (cle >= 'A' && cle <= 'Z')) nom = std::u16string(1, char16_t(cle));
  else if (cle >= VK_F1 && cle < VK_F1 + 24) {
    const int numero = cle - VK_F1 + 1;
    nom = u"F";
    // The tens digit is written from 10 up: F5 stays "F5", and 12 gives "F", "1", "2".
    if (numero >= 10) nom += char16_t(u'0' + numero / 10);
    nom += char16_t(u'0' + numero % 10);
  } else {
    static const std::pair<uint16_t, const char16_t*> KNoms[] = {
        {VK_BACK, u"Retour arrière"}, {VK_TAB, u"Tab"},     {VK_RETURN, u"Entrée"}, {VK_ESCAPE, u"Échap"},
        {VK_SPACE, u"Espace"},        {VK_PRIOR, u"Pg préc"}, {VK_NEXT, u"Pg suiv"}, {VK_END, u"Fin"},
        {VK_HOME, u"Origine"},        {VK_LEFT, u"Gauche"}, {VK_UP, u"Haut"},       {VK_RIGHT, u"Droite"},
        {VK_DOWN, u"Bas"},            {VK_INSERT, u"Inser"}, {VK_DELETE, u"Suppr"}};
    for (const auto& [vk, texte] : KNoms)
      if (vk == cle) nom = texte;
  }
  if (nom.empty()) return u"";
  std::u16string prefixe;
  if (AShortCut & scShift) prefixe += u"Maj+";
  if (AShortCut & scCtrl) prefixe += u"Ctrl+";
  if (AShortCut & scAlt) prefixe += u"Alt+";
  return prefixe + nom;
}

TFont PoliceMenuSysteme() { return TFont{u"Tahoma", 8, clMenuText, 0}; }

// "&Open" gives "Open" and "A&&B" gives "A&B"; a lone "&" at the end is dropped.
std::u16string SansEsperluette(const std::u16string& ACaption) {
  std::u16string texte;
  for (size_t i = 0; i < ACaption.size(); ++i) {
    if (ACaption[i] == u'&') {
      if (i + 1 < ACaption.size() && ACaption[i + 1] == u'&') {
        texte += u'&';
        ++i;
      }
      continue;
    }
    texte += ACaption[i];
  }
  return texte;
}

// position counts the characters SansEsperluette would output, while i walks the raw caption, so a
// "&&" pair moves i by two and position by one. In "A&&B&C" the marked C is found at i = 4 with
// position 3, its place in "A&BC".
int PositionMnemonique(const std::u16string& ACaption) {
  int position = 0;
  for (size_t i = 0; i < ACaption.size(); ++i, ++position) {
    if (ACaption[i] != u'&') continue;
    if (i + 1 >= ACaption.size()) return -1;
    if (ACaption[i + 1] != u'&') return position;
    ++i;
  }
  return -1;
}

bool AnimationMenus() { return QApplication::isEffectEnabled(Qt::UI_AnimateMenu); }

void SetAnimationMenus(bool AValeur) { QApplication::setEffectEnabled(Qt::UI_AnimateMenu, AValeur); }

// The callback given to Lier in SetAction captures this item, so the link is reset before the
// members it writes to are destroyed.
TMenuItem::~TMenuItem() { FLienAction.Lier(nullptr, nullptr); }

void TMenuItem::Changer() {
  if (TMenu* menu = GetParentMenu()) menu->MenuChanged(this, false);
}

// Setting the value a field already has returns early, so OnChange hears of real changes only.
#define SOLVARA_SETTER(Methode, Champ, Type) \
  void TMenuItem::Methode(Type AValeur) {    \
    if (Champ == AValeur) return;            \
    Champ = AValeur;                         \
    Changer();                               \
  }
SOLVARA_SETTER(SetCaption, FCaption, const std::u16string&)
SOLVARA_SETTER(SetHint, FHint, const std::u16string&)
SOLVARA_SETTER(SetChecked, FChecked, bool)
SOLVARA_SETTER(SetEnabled, FEnabled, bool)
SOLVARA_SETTER(SetVisible, FVisible, bool)
SOLVARA_SETTER(SetDefault, FDefault, bool)
SOLVARA_SETTER(SetImageIndex, FImageIndex, int)
SOLVARA_SETTER(SetShortCut, FShortCut, TShortCut)
#undef SOLVARA_SETTER

void TMenuItem::SetAction(TCustomAction* AAction) {
  // The fields are written directly rather than through the setters, so one update of the action
  // gives one notification instead of up to seven. With no action the item keeps the state it last
  // had.
  FLienAction.Lier(AAction, [this](TCustomAction* AAction) {
    if (AAction == nullptr) return;
    FCaption = AAction->Caption();
    FHint = AAction->Hint();
    FChecked = AAction->Checked();
    FEnabled = AAction->Enabled();
    FVisible = AAction->Visible();
    FImageIndex = AAction->ImageIndex();
    FShortCut = AAction->ShortCut();
    Changer();
  });
}

void TMenuItem::Click() {
  if (!FEnabled) return;
  // A linked action replaces OnClick entirely: the handler isn't called as well.
  if (TCustomAction* action = FLienAction.Action()) action->Execute();
  else if (OnClick) OnClick(this);
}

TMenuItem* TMenuItem::Add(std::unique_ptr<TMenuItem> AItem) { return Insert(Count(), std::move(AItem)); }

TMenuItem* TMenuItem::Insert(int AIndex, std::unique_ptr<TMenuItem> AItem) {
  if (!AItem) return nullptr;
  TMenuItem* item = AItem.get();
  item->FParent = this;
  // An index out of range is clamped: with 3 sub-items, 10 appends and -1 puts the item first.
  FItems.insert(FItems.begin() + std::clamp(AIndex, 0, Count()), std::move(AItem));
  if (TMenu* menu = GetParentMenu()) {
    // The item is already in the tree with its parent set, so ItemInsere can reach the menu from
    // it; the rebuild notice follows.
    menu->ItemInsere(item);
    menu->MenuChanged(nullptr, true);
  }
  return item;
}

TMenuItem* TMenuItem::Ajouter(const std::u16string& ACaption, TNotifyEvent AOnClick) {
  auto item = std::make_unique<TMenuItem>();
  item->FCaption = ACaption;
  item->OnClick = std::move(AOnClick);
  return Add(std::move(item));
}

// Ownership passes to the caller, and the item is destroyed if the result is dropped, as Delete
// does. An item that isn't a direct sub-item gives null and no notification.
std::unique_ptr<TMenuItem> TMenuItem::Remove(TMenuItem* AItem) {
  const int indice = IndexOf(AItem);
  if (indice < 0) return nullptr;
  std::unique_ptr<TMenuItem> item = std::move(FItems[size_t(indice)]);
  FItems.erase(FItems.begin() + indice);
  // Without this the removed item would still reach the old menu through GetParentMenu and notify
  // it of its changes.
  item->FParent = nullptr;
  if (TMenu* menu = GetParentMenu()) menu->MenuChanged(nullptr, true);
  return item;
}

void TMenuItem::Clear() {
  FItems.clear();
  if (TMenu* menu = GetParentMenu()) menu->MenuChanged(nullptr, true);
}

int TMenuItem::IndexOf(const TMenuItem* AItem) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == AItem) return int(i);
  return -1;
}

// Looks at direct sub-items only and returns the first match; both captions are stripped, so
// "Open" finds "&Open".
TMenuItem* TMenuItem::Find(const std::u16string& ACaption) const {
  const std::u16string cherche = SansEsperluette(ACaption);
  for (const auto& item : FItems)
    if (SansEsperluette(item->FCaption) == cherche) return item.get();
  return nullptr;
}

TMenuItem* TMenuItem::ItemAccelerateur(char16_t ACaractere) const {
  // Folds only A to Z; accented letters must match exactly.
  const auto minuscule = [](char16_t x) { return x >= u'A' && x <= u'Z' ? char16_t(x + 32) : x; };
  for (const auto& item : FItems) {
    if (!item->FVisible || !item->FEnabled || item->FCaption.empty() || item->FCaption == u"-") continue;
    const std::u16string& caption = item->FCaption;
    char16_t accelerateur = caption[0];
    for (size_t p = 0; p + 1 < caption.size(); ++p) {
      if (caption[p] != u'&') continue;
      // A "&&" pair is a literal "&" and is skipped whole, so its second half can't mark a letter:
      // "Rock && &Roll" gives R from the last mark.
      if (caption[p + 1] == u'&') {
        ++p;
        continue;
      }
      accelerateur = caption[p + 1];
      break;
    }
    if (minuscule(accelerateur) == minuscule(ACaractere)) return item.get();
  }
  return nullptr;
}

// The constructor of TMenu sets FMenu on the root item, hence the climb to the top; a detached
// tree ends at a root without a menu and gives null.
TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* item = this;
  while (item->FParent != nullptr) item = item->FParent;
  return item->FMenu;
}

TMenu::TMenu(TWinControl* AOwner) : FOwner(AOwner), FItems(std::make_unique<TMenuItem>()) { FItems->FMenu = this; }

TMenu::~TMenu() = default;

void TMenu::MenuChanged(TMenuItem* ASource, bool ARebuild) {
  if (OnChange) OnChange(this, ASource, ARebuild);
}

namespace {

// Searches depth first, in menu order, so the first match wins when a shortcut is used twice. A
// hidden item takes its whole branch out of the search, and an item with sub-items never matches
// itself.
TMenuItem* ChercherRaccourci(TMenuItem& AItem, TShortCut ARaccourci) {
  for (int i = 0; i < AItem.Count(); ++i) {
    TMenuItem* item = AItem.Items(i);
    if (!item->Visible()) continue;
    if (item->ShortCut() == ARaccourci && item->Enabled() && item->Count() == 0) return item;
    if (TMenuItem* trouve = ChercherRaccourci(*item, ARaccourci)) return trouve;
  }
  return nullptr;
}

}  // namespace

bool TMenu::IsShortCut(uint16_t AKey, TShiftState AShift) {
  const TShortCut raccourci = ShortCut(AKey, AShift);
  // An item without a shortcut stores 0, so a zero key would otherwise match the first such item
  // and click it.
  if ((raccourci & 0xFF) == 0) return false;
  TMenuItem* item = ChercherRaccourci(*FItems, raccourci);
  if (item == nullptr) return false;
  item->Click();
  return true;
}

// OnPopup runs before the items are shown, so its handler can still add, hide or disable some.
void TPopupMenu::Popup(int X, int Y) {
  if (OnPopup) OnPopup(this);
  ExecuterMenu(Items(), X, Y, Alignment);
}

int TMainMenu::PopupSousMenu(TMenuItem* AItemBarre, int X, int Y) {
  // A null item, one that isn't directly on the bar or one without sub-items opens nothing, and
  // gives the same 0 as an ordinary close.
  if (AItemBarre == nullptr || AItemBarre->Parent() != Items() || AItemBarre->Count() == 0) return 0;
  return ExecuterMenu(AItemBarre, X, Y, TPopupAlignment::paLeft);
}
