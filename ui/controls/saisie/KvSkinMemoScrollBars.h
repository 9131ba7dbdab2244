#pragma once
// TKvSkinMemoScrollBars: the multi-line entry field of the screens whose text must stay within a
// number of lines and of characters per line: a rounded panel (radius 2, a 1-pixel border
// 0xB3B3B3, CouleurMoyen1 of the skin as its colour) holding a TMemoArrondi and two skinned scroll
// bars that mirror the memo's scroll state, laid out inside the border (DisposerControles). The
// memo's events come out of the panel with the panel as sender. Also the module routines that fill
// a memo without its change event and give the program's folder. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "ui/controls/saisie/KvbsSkinnablePack.h"
#include "ui/controls/saisie/MemoArrondi.h"
#include "ui/controls/skins/PanelArrondi.h"
#include "ui/controls/skins/Skinnable.h"

// The panel's skinned scroll bars.
using TKvbsSkinBarreMemo = TKvbsSkinnablePack<TbsSkinScrollBar>;

class TKvSkinMemoScrollBars : public TKvCustomPanelArrondi, public ISkinnable {
  INTERFACES_COMPOSANT(TKvSkinMemoScrollBars, ISkinnable, IArrondissable)
  FORWARD_SKINNABLE(FKvSkinInformations)

 public:
  explicit TKvSkinMemoScrollBars(TWinControl* AParent = nullptr);
  ~TKvSkinMemoScrollBars() override;

  TMemoArrondi& Memo() { return *FMemo; }
  TbsSkinScrollBar& VScroll() { return *FVScroll; }
  TbsSkinScrollBar& HScroll() { return *FHScroll; }
  TKvCustomSkinnable& KvSkinInformations() { return *FKvSkinInformations; }

  int NombreMaxLignes() const { return FMemo->NombreMaxLignes; }
  void SetNombreMaxLignes(int AValeur) { FMemo->NombreMaxLignes = AValeur; }
  int NombreMaxCaracteresParLigne() const { return FMemo->NombreMaxCaracteresParLigne; }
  void SetNombreMaxCaracteresParLigne(int AValeur) { FMemo->NombreMaxCaracteresParLigne = AValeur; }
  bool InterdireEvenementColler() const { return FMemo->InterdireEvenementColler; }
  void SetInterdireEvenementColler(bool AValeur) { FMemo->InterdireEvenementColler = AValeur; }
  std::vector<std::u16string> Lines() const { return FMemo->Lines(); }
  void SetLines(const std::vector<std::u16string>& ALignes) { FMemo->SetLines(ALignes); }
  std::u16string Text() const { return FMemo->Text(); }
  void SetText(const std::u16string& ATexte) { FMemo->SetText(ATexte); }
  void Clear() { FMemo->Clear(); }
  bool WordWrap() const { return FMemo->WordWrap(); }
  void SetWordWrap(bool AValeur) { FMemo->SetWordWrap(AValeur); }
  bool ReadOnly() const { return FMemo->ReadOnly(); }
  void SetReadOnly(bool AValeur) { FMemo->SetReadOnly(AValeur); }
  TColor CouleurMemo() const { return FMemo->Color(); }
  void SetCouleurMemo(TColor AValeur) { FMemo->SetColor(AValeur); }
  // The bars asked for, and whether they stay shown (disabled) while there is nothing to scroll.
  TScrollStyle ScrollBars() const { return FMemo->ScrollBarsVoulues(); }
  void SetScrollBars(TScrollStyle AValeur);
  bool ScrollBarsTjsVisible() const { return FMemo->ScrollBarsTjsVisible; }
  void SetScrollBarsTjsVisible(bool AValeur);
  // The panel's state is the memo's.
  bool Enabled() const { return FMemo->Enabled(); }
  void SetEnabled(bool AValeur) { FMemo->SetEnabled(AValeur); }
  bool Focused() const { return FMemo->Focused(); }
  void SetFocus() { FMemo->SetFocus(); }
  // Names the panel and its memo alike.
  void SetName(const std::u16string& ANom);

  // Lays out the memo and the bars inside the border, by the bars' visibility.
  void DisposerControles();
  // Applies ScrollBars and ScrollBarsTjsVisible to the bars, then syncs, lays out and repaints.
  void AppliquerVisibiliteBarres();
  // Links the bars to the memo (horizontal, then vertical), as after loading.
  void Loaded() override;

  // The memo's events, with the panel as sender (OnPopup: the new context menu).
  TNotifyEvent OnChange, OnEnter, OnExit, OnMouseEnter, OnMouseLeave;
  std::function<void(TKvSkinPopupMenu* AMenu)> OnPopup;

  void WndProc(TMessage& AMessage) override;

 protected:
  void Resize() override;

 private:
  void RelayerEvenements();
  std::unique_ptr<TKvCustomSkinnable> FKvSkinInformations;
  std::unique_ptr<TKvbsSkinBarreMemo> FVScroll;
  std::unique_ptr<TKvbsSkinBarreMemo> FHScroll;
  std::unique_ptr<TMemoArrondi> FMemo;
};

// Replaces the memo's lines by one text, or by a list, without firing OnChange (restored even
// when filling fails).
void RemplirMemoSansEvenement(TKvSkinMemoScrollBars& AMemo, const std::u16string& ATexte);
void RemplirMemoSansEvenement(TKvSkinMemoScrollBars& AMemo, const std::vector<std::u16string>& ALignes);
// The folder of the program's executable, ending with "/", computed once.
const std::u16string& RepertoireApplication();
