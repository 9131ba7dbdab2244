#pragma once
// TKvControleCollectionAffichage: a bar that shows the objects of one display collection as a row
// (or column) of owner-drawn tabs (TGraphicTab, one per visible object, in reverse collection
// order in its list). A click activates the tab's object through the model; resting on a tab
// (the sixteenth tick of the process's 100 ms hover timer, at once when another tab menu closed
// less than 1500 ms before) or right-clicking it opens a pop-up menu of the object's children,
// from which one can be activated. A tab being freed is forgotten by the hover timer at once.
// The bar is a tab stop (a click does not give it the focus): Left and Right (Up and Down when
// vertical) activate the previous and next tab as a click does; Down (Right), Space, Enter, the
// menu key and Shift+F10 open the current tab's menu; the current tab's caption shows a dotted
// frame while the bar has the focus.
// Main thread only; the bar owns its tabs and its closed menus until its own message frees them.
#include <functional>
#include <memory>
#include <vector>

#include "platform/vcl/standard/Alignment.h"
#include "platform/vcl/standard/Panel.h"
#include "ui/controls/onglets/ObjetAffichage.h"

class TGraphicTab;
class TKvPopupMenu;
class TMenuItem;

enum class TOrientationGraphicTab { OGT_Horizontal, OGT_Vertical };

using TNotifyQueryActionObjetAffichage = std::function<void(TWinControl* ASender, TObjetAffichage* AObjetAffichage, bool& AActiver)>;
using TNotifyActionObjetAffichage = std::function<void(TWinControl* ASender, TObjetAffichage* AObjetAffichage)>;

class TKvControleCollectionAffichage : public TPanel {
 public:
  using TClasseTab = std::function<std::unique_ptr<TGraphicTab>(TKvControleCollectionAffichage* ABarre, TObjetAffichage* AObjet)>;

  explicit TKvControleCollectionAffichage(TWinControl* AParent = nullptr);
  ~TKvControleCollectionAffichage() override;

  TColor CouleurNonSelectionne = 0xC0C0C0;
  TNotifyQueryActionObjetAffichage OnQueryPageActivate;
  TNotifyActionObjetAffichage OnPageActivate;
  TNotifyActionObjetAffichage OnPageEnter;
  TNotifyActionObjetAffichage OnPageLeave;
  TLeftRight Alignement = TLeftRight::taLeftJustify;
  TOrientationGraphicTab Orientation = TOrientationGraphicTab::OGT_Horizontal;
  int Chevauchement = 5;
  unsigned HauteurOnglet() const { return FHauteurOnglet; }
  virtual void SetHauteurOnglet(unsigned AValeur);
  unsigned RayonCourbure = 13;
  unsigned MargeTexte = 10;
  bool CocheSurMenuObjetCourant = false;
  // The current tab takes its object's selection colour, else CouleurSelection.
  bool CouleursDesObjets = true;
  TColor CouleurSelection = 0;

  // The fonts of the tabs: the bar's Font, and those of the current, disabled and hovered tabs.
  TFont FontCourant, FontDesactive, FontSurvol;
  // 0: Libelle; 1: LibelleCourt (Libelle when empty).
  int ModeLibelle() const { return FModeLibelle; }

  TCollectionAffichage* ObjetsAffichage() const { return FObjetsAffichage; }
  // Binds the bar to a collection (none: no tab) and builds its tabs; without a valid current
  // object (none, invisible or not Actif) the last visible object becomes current, silently.
  void SetObjetsAffichage(TCollectionAffichage* ACollection);
  TGraphicTab* GetGraphicsObjetAffichage(const TObjetAffichage* AObjetAffichage) const;
  // The tabs, in reverse collection order.
  int NombreOnglets() const { return int(FOnglets.size()); }
  TGraphicTab* Onglet(int AIndex) const { return FOnglets.at(size_t(AIndex)).get(); }
  // Follows the collection again (AStructureInchangee false: tabs added, freed and moved).
  virtual void Actualiser(bool AStructureInchangee);

  // The bar read from a form: the overlap becomes -2.
  void Loaded() override;
  void WndProc(TMessage& AMessage) override;
  // The private message that frees a closed tab menu (LParam: the menu).
  static unsigned MessageLibererMenu();

  // For the tabs.
  virtual bool DemanderActivation(TGraphicTab* ATab);
  virtual void PageActivee(TGraphicTab* ATab, bool ASansAnimation);
  void Disposer();
  void OuvrirMenu(TGraphicTab* ATab);
  // The tab after the current one (before it), round the end, shown and enabled; none when there is
  // no other.
  TGraphicTab* OngletVoisin(bool ASuivant) const;
  // Leaves every hovered tab but AExcepte.
  void QuitterSurvols(TGraphicTab* AExcepte);
  // The current object's tab, or none.
  TGraphicTab* OngletCourant() const;

 protected:
  void Paint(TCanvas& ACanvas) override;
  virtual void LibererOnglets();
  virtual void OrdonnerPlans();
  virtual void ModeLibelleChange() {}
  // Black, black, grey 0x808080 and white (the Font, current, disabled and hover fonts).
  virtual void InitialiserCouleursPolices();
  virtual void EnabledChange();
  void SetClasseTab(TClasseTab AClasse) { FClasseTab = std::move(AClasse); }
  std::unique_ptr<TGraphicTab> CreerTab(TObjetAffichage* AObjet);
  // True while the display buttons of a bar are being placed (the whole process).
  static bool& PlacementEnCours();

 private:
  friend class TGraphicTab;
  void RemplirMenu(TMenuItem* AParent, TCollectionAffichage* ACollection, TGraphicTab* ATab);
  void ActiverDepuisMenu(TObjetAffichage* ATabObjet, TObjetAffichage* AObjet);
  // A key of the focused bar: true when it took it.
  bool ToucheOnglets(uint16_t AKey, TShiftState AShift);
  TCollectionAffichage* FObjetsAffichage = nullptr;
  std::vector<std::unique_ptr<TGraphicTab>> FOnglets;
  std::vector<std::unique_ptr<TKvPopupMenu>> FMenus;
  TClasseTab FClasseTab;
  unsigned FHauteurOnglet = 20;
  int FModeLibelle = 0;
};

class TGraphicTab : public TWinControl {
 public:
  TGraphicTab(TKvControleCollectionAffichage* ABarre, TObjetAffichage* AObjet);
  ~TGraphicTab() override;

  TObjetAffichage* ObjetAffichage() const { return FObjet; }
  TKvControleCollectionAffichage* Barre() const { return FBarre; }
  const String& Texte() const { return FTexte; }
  void SetTexte(const String& ATexte);
  bool Presse() const { return FPresse; }
  bool Survole() const { return FSurvole; }
  bool EnDestruction() const { return FDestruction; }

  virtual std::unique_ptr<TKvPopupMenu> CreerMenu();
  virtual bool PermetReclic() const { return FPermetReclic; }
  bool FPermetReclic = false;
  // The 5 pixels under the tab (screen point).
  virtual bool DansZoneSousOnglet(TPoint) const { return false; }
  virtual void SurClic();
  virtual TRegion GetRegion() const;
  virtual TColor GetCouleurSurvol() const;
  virtual TPoint GetPositionTexte();
  // The screen point where its menu opens.
  virtual TPoint GetPositionMenu() const;
  // Its width (length) for a caption mode.
  virtual int GetLargeur(int AMode);
  // Max(40, the caption's width in the font of its state + 2 × MargeTexte).
  int LargeurTexte(int AMode) const;
  // Inside its shape (APoint in client or screen coordinates).
  virtual bool ContientPoint(TPoint APoint, bool AEnCoordonneesClient) const;
  // The caption of a mode.
  String LibelleMode(int AMode) const;

  // The mouse.
  void Entrer();
  void Quitter();
  void WndProc(TMessage& AMessage) override;

 protected:
  void Paint(TCanvas& ACanvas) override;
  virtual void DessinerTexte(TCanvas& ACanvas);
  virtual void DessinerPlus(TCanvas&) {}
  // The font of its state.
  TFont PoliceEtat() const;
  bool EstCourant() const { return FObjet->EstCourant(); }

 private:
  TKvControleCollectionAffichage* FBarre;
  TObjetAffichage* FObjet;
  String FTexte;
  bool FPresse = false;
  bool FSurvole = false;
  bool FDestruction = false;
  TPoint FTailleRegion{-1, -1};
};
