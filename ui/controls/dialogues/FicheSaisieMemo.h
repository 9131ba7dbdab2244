#pragma once
// TFicheSaisieMemo: the resizable window "Mémo" in which the user types a text: a caption, a label
// above the memo, the memo (with its skinned vertical bar), an optional help text followed by the
// line on how to insert a line break in italics, then "Valider" and "Annuler". Enter without Shift
// confirms, Shift+Enter breaks the line. The user resizes it by its edges (its least size given to
// the window system): never below what shows the label, 40 pixels of memo and the buttons' row;
// the help text shows whole below the memo while the memo keeps those 40 pixels, else not at all.
// Its size is kept for the process between showings; the first time it is 539 × 155, taller only
// as much as its help text needs to show whole at that width.
// TSaisieMemoSkin publishes it as ISaisieMemo. Main thread only.
#include <memory>

#include "application/rapports/SaisieMemo.h"
#include "foundation/objets/ObjetInterfacable.h"
#include "ui/controls/fenetres/FormArrondie.h"

class TKvbsSkinButton;
class TKvbsSkinScrollBar;
class TKvLabel;
class TKvSkinMemo;

class TFicheSaisieMemo : public TKvSkinFormArrondie {
 public:
  explicit TFicheSaisieMemo(TWinControl* AParent = nullptr);
  static const TClasseDescriptible& Classe();
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }

  // The settings of one showing and the text it starts with.
  void Preparer(const TypeParamSaisieMemo& AParam, const String& ATexte);
  // The text typed, line breaks as CR LF.
  String Texte() const;

  // The size the window was first shown with, and the least one (for the tests).
  static constexpr int KLargeurInitiale = 539, KHauteurInitiale = 155, KHauteurMemoMinimale = 40;
  int HauteurMinimale() const;
  // The height of the labels below the memo wrapped at ALargeur (0 without help text).
  int HauteurAide(int ALargeur) const;
  // The width the labels wrap at: the client's, less the margins.
  int LargeurTextes() const;

  TKvLabel* LabelLibelle = nullptr;
  TKvSkinMemo* Memo = nullptr;
  TKvbsSkinScrollBar* BarreMemo = nullptr;
  TKvLabel* LabelAide = nullptr;
  TKvLabel* LabelRetourLigne = nullptr;
  TKvbsSkinButton* BtnValider = nullptr;
  TKvbsSkinButton* BtnAnnuler = nullptr;

 protected:
  void Resize() override;
  void DoShow() override;

 private:
  friend std::unique_ptr<TFicheSaisieMemo> CreerFicheSaisieMemo();
  void CreerControles();
  // Places the controls in the client area, the memo taking what the others leave.
  void Disposer();
  // The height of a label's text wrapped at ALargeur.
  static int HauteurTexte(const TKvLabel& ALabel, int ALargeur);
  void Tronquer();
  Integer FLongueurMaximale = 0;
  bool FAvecLibelle = false;
  bool FAvecAide = false;
  bool FDisposition = false;
};

// The window made for the program's skin, its controls built.
std::unique_ptr<TFicheSaisieMemo> CreerFicheSaisieMemo();

// ISaisieMemo through the window: one window a showing, modal, its size kept for the next one.
class TSaisieMemoSkin : public TObjetInterfacable, public ISaisieMemo {
  DECLARE_CLASS(TSaisieMemoSkin, TObjetInterfacable)
  INTERFACES(TSaisieMemoSkin, TObjetInterfacable, ISaisieMemo)

 public:
  TSaisieMemoSkin() : TObjetInterfacable(true) {}
  bool SaisirMemo(const TypeParamSaisieMemo& AParam, String& ATexte) override;

 protected:
  ~TSaisieMemoSkin() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);
};
