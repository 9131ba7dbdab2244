#pragma once
// The lock's side in the administration window: the lock button, its countdown panel and its
// delay menu, over the published lock (TVerrouillageApplicationSV). The main window makes one
// TBoutonVerrouillage for its lock button (AttacherBouton) and calls MettreAJourBouton on every
// change of the lock. Main thread only; the countdown's timer counts on THorlogeTest when one exists.
#include <functional>
#include <memory>

#include "application/verrouillage/VerrouillageAdministration.h"
#include "foundation/support/DateTime.h"
#include "platform/vcl/graphique/Graphiques.h"

class TKvFlatBoutonImage;
class TKvPanelArrondi;
class TKvPopupMenu;
class TTimer;
class TWinControl;

class TBoutonVerrouillage {
 public:
  static constexpr int LargeurPanneau = 40;
  static constexpr int PeriodeRafraichissement = 500;
  static constexpr TColor CouleurBordurePanneau = 0xB3B3B3;
  // The toggle group of the lock button, alone in it.
  static constexpr int GroupeBouton = 0x7E57;

  // Attaches the lock to the button: a right click (the menu key or Shift+F10 on the focused
  // button) while unlocked opens the delay menu just below the button; the button shows hints and
  // becomes visible. With ADecompte, the countdown panel
  // "PanelDelaiAvantVerrouillage" (owned by the button's parent) sits just left of the button and
  // is refreshed every 500 ms; with AElargir the parent grows by the panel's width and the button
  // moves right by it. The button must outlive this object.
  TBoutonVerrouillage(Ref<TVerrouillageApplicationSV> AVerrouillage, TKvFlatBoutonImage& ABouton, bool ADecompte,
                      bool AElargir);
  ~TBoutonVerrouillage();
  TBoutonVerrouillage(const TBoutonVerrouillage&) = delete;
  TBoutonVerrouillage& operator=(const TBoutonVerrouillage&) = delete;

  // The picture, the hint and the pressed state of the lock's state.
  void MettreAJourBouton();
  // The delay menu rebuilt from the choices: each choice's seconds as its tag, "CocheVerte" on the
  // current delay; choosing one goes to ChoisirDelai.
  void ReconstruireMenu();
  // The menu opened just below the button (nothing while locked); returns when it closes.
  void OuvrirMenu();
  // The countdown panel's text brought up to date.
  void RafraichirDecompte();

  // The clock the countdown reads (the tests' follows their test clock).
  std::function<TDateTime()> Maintenant = Now;

  TKvPopupMenu& Menu() const { return *FMenu; }
  // None without the countdown.
  TKvPanelArrondi* Panneau() const { return FPanneau; }

 private:
  Ref<TVerrouillageApplicationSV> FVerrouillage;
  TKvFlatBoutonImage& FBouton;
  std::unique_ptr<TKvPopupMenu> FMenu;
  TKvPanelArrondi* FPanneau = nullptr;
  std::unique_ptr<TTimer> FMinuterie;
};

// The lock's state on a button: picture, hint, pressed when locked.
void MettreAJourBouton(IVerrouillageAdministrationAuthentification& AVerrouillage, TKvFlatBoutonImage& ABouton);
// The published lock, or none.
Ref<TVerrouillageApplicationSV> VerrouillagePublie();
