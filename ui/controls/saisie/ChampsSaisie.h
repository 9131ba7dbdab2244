#pragma once
// The entry fields laid over a spot of a control during an in-place entry: a borderless text, time
// or integer edit, or a check box, hidden until placed, that ends the entry on its keys (Escape
// cancels, the validation function's keys validate) and when it loses the focus. The control it is
// laid over is its parent. Main thread only.
#include "platform/vcl/standard/Edit.h"
#include "ui/controls/saisie/GestionSaisies.h"
#include "ui/controls/saisie/KvEditEntier.h"
#include "ui/controls/saisie/KvEditHeure.h"
#include "ui/controls/skins/InterfacesComposant.h"

template <class TBase>
class TChampsSaisie : public TBase, public IControleDynamiqueSaisie {
  INTERFACES_COMPOSANT(TChampsSaisie, IControleDynamiqueSaisie)

 public:
  explicit TChampsSaisie(TWinControl* AControle) : TBase(AControle) {
    TBase::SetVisible(false);
    TBase::AutoSelect = false;
    TBase::OnExit = [](TWinControl*) { ValiderSiSortie(); };
    TSingletonGestionSaisies::SetEtatSaisie(TEtatSaisie::esInit);
  }

  TypeFnToucheValidation FnTouche;
  // An empty field is not a value: a validating key leaves the entry running.
  bool VideAnnule = false;
  // The last key the validation function accepted.
  TypeToucheDeValidation ToucheValidation = TypeToucheDeValidation::tvAucune;

  // Hidden for an empty rectangle; else placed over it and focused when it can be.
  void Placer(const TRect& ARect) {
    if (ARect.Width() <= 0 || ARect.Height() <= 0) {
      TBase::Hide();
      return;
    }
    TBase::Invalidate();
    TBase::SetBounds(ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
    TBase::Invalidate();
    if (TBase::CanFocus()) TBase::SetFocus();
  }

  bool EstVisible() override { return TBase::Visible(); }
  TWinControl* GetHandle() override { return this; }
  bool EstVide() override { return TBase::EstVide(); }

  void WndProc(TMessage& AMessage) override {
    if (AMessage.Msg == CM_WANTSPECIALKEY) {
      TBase::WndProc(AMessage);
      if (ToucheSpecialeGardee(uint16_t(AMessage.WParam), FlechesVerticales())) AMessage.Result = 1;
      return;
    }
    if (AMessage.Msg == WM_KEYDOWN) {
      uint16_t cle = uint16_t(AMessage.WParam);
      const int longueur = int(TexteAffiche().size());
      const bool sansSelection = TBase::SelLength() == 0;
      if (TraiterToucheSaisie(this, cle, TShiftState(AMessage.LParam), sansSelection && TBase::SelStart() == 0,
                              sansSelection && TBase::SelStart() >= longueur, FnTouche, VideAnnule, ToucheValidation)) {
        AMessage.Result = 1;
        return;
      }
    }
    TBase::WndProc(AMessage);
  }

  // Leaving the field while the entry runs validates it.
  static void ValiderSiSortie() {
    if (TSingletonGestionSaisies::EtatSaisie() == TEtatSaisie::esInit)
      TSingletonGestionSaisies::SetEtatSaisie(TEtatSaisie::esValidationParClickAilleurs);
  }

 protected:
  virtual bool FlechesVerticales() const { return false; }
  virtual std::u16string TexteAffiche() const { return TBase::Text(); }
};

// The text field: an optional key filter sees each typed character first.
class TEditSaisie : public TEdit {
 public:
  using TEdit::TEdit;
  bool EstVide() const { return Text().empty(); }
};

class TChampsSaisieSimple : public TChampsSaisie<TEditSaisie> {
 public:
  using TChampsSaisie::TChampsSaisie;
  TypeProcKeyOverride KeyOverride;

 protected:
  // A character the filter replaced is typed in its place.
  void KeyPress(char16_t& AKey) override;
};

class TChampsSaisieHeure : public TChampsSaisie<TKvEditHeure> {
 public:
  using TChampsSaisie::TChampsSaisie;

 protected:
  std::u16string TexteAffiche() const override { return EditText(); }
};

class TChampsSaisieEntier : public TChampsSaisie<TKvEditEntier> {
 public:
  using TChampsSaisie::TChampsSaisie;

 protected:
  bool FlechesVerticales() const override { return true; }
};

// A check mark over a cell: Space (or a press on it) turns it on or off, the validation function's
// keys validate, Escape cancels; it validates when another control of its window takes the focus.
class TChampsSaisieCoche : public TWinControl, public IControleDynamiqueSaisie {
  INTERFACES_COMPOSANT(TChampsSaisieCoche, IControleDynamiqueSaisie)

 public:
  explicit TChampsSaisieCoche(TWinControl* AControle);

  TypeFnToucheValidation FnTouche;
  TypeToucheDeValidation ToucheValidation = TypeToucheDeValidation::tvAucune;
  bool Coche() const { return FCoche; }
  void SetCoche(bool AValeur);
  void Basculer() { SetCoche(!FCoche); }
  // Hidden for an empty rectangle; else placed over it and focused when it can be.
  void Placer(const TRect& ARect);

  bool EstVisible() override { return Visible(); }
  TWinControl* GetHandle() override { return this; }
  bool EstVide() override { return false; }
  void WndProc(TMessage& AMessage) override;

 protected:
  void Paint(TCanvas& ACanvas) override;

 private:
  bool FCoche = false;
};
