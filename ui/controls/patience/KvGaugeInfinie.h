#pragma once
// TKvGaugeInfinie: an endless gauge: a row of NbImage squares (or copies of the picture
// "ImageJaugeInfinie" when the resource module has one) slides one pixel every 10 ms inside a
// framed band and enters again from the left. The animation must go on while the main thread is
// blocked in a treatment, so a thread of its own paints each step into the gauge's band image;
// on X11 it also puts that image on the gauge's place in its window through its own connection to
// the X server; elsewhere (offscreen) the image shows at the next paint of the main thread.
//
// One re-entrant lock makes steps and the gauge's message handling mutually exclusive and is the
// start/stop switch: the main thread holds it while the gauge is stopped (after construction and
// Arreter), releases it in Demarrer. Demarrer and Arreter may be called twice: the second call does
// nothing. With StartAuto, hiding the gauge stops it and showing it starts it again.
// Everything but the steps runs on the main thread.
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/vcl/controles/Control.h"
#include "ui/controls/skins/Arrondi.h"

class TKvGaugeInfinie : public TWinControl, public IArrondissable {
  INTERFACES_COMPOSANT(TKvGaugeInfinie, IArrondissable)
  FORWARD_ARRONDISSABLE(FArrondi)

 public:
  // The pause between two steps, and the move of one step.
  static constexpr int PAUSE_ETAPE_MS = 10;

  explicit TKvGaugeInfinie(TWinControl* AParent = nullptr);
  // Ends the thread (it leaves within one step), whatever the state.
  ~TKvGaugeInfinie() override;

  void Demarrer();
  void Arreter();
  bool EnMarche() const { return FRetenues == 0; }
  // How many holds the main thread keeps on the lock (1 stopped, 0 running).
  int Retenues() const { return FRetenues; }

  bool StartAuto = false;
  TColor CouleurFond = 0xFFFFFF;
  int NbImage() const { return FNbImage; }
  void SetNbImage(int AValeur);
  TColor Couleur() const { return FCouleur; }
  void SetCouleur(TColor AValeur);
  bool ChangeCouleurPicture() const { return FChangeCouleurPicture; }
  void SetChangeCouleurPicture(bool AValeur);
  TColor TransparentColor = 0xFF00FF;

  // The picture the squares are replaced with (empty: squares); SetPicture sets the gauge's
  // height from it and builds the strip of NbImage copies.
  const TBitmap& Picture() const { return FPicture; }
  void SetPicture(const TBitmap& APicture);
  const TBitmap* Bandeau() const { return FBandeau.get(); }

  // What the thread painted last: the inner band, (width - 4) x square height; x of the first
  // square in it. Read under the lock.
  TBitmap BandePeinte();
  int Position();
  // Runs one step of the thread at once, on the calling thread (under the lock).
  void EtapeImmediate();

  void WndProc(TMessage& AMessage) override;

 protected:
  void Paint(TCanvas& ACanvas) override;
  void Resize() override;

 private:
  class TAnimationThread;
  friend class TAnimationThread;
  void DessinerEtape();
  void ConstruireBandeau();
  void RecolorerImage();
  int PositionDepart() const { return 2 - FNbImage * (FLargeurCarre + 2); }

  std::unique_ptr<TKvCustomArrondi> FArrondi;
  std::optional<TRegion> FRegion;
  std::recursive_mutex FSection;
  int FRetenues = 0;
  bool FEnPeinture = false;
  int FNbImage = 3;
  TColor FCouleur = 255;
  bool FChangeCouleurPicture = false;
  TBitmap FPicture;
  std::unique_ptr<TBitmap> FBandeau;
  // Read by the thread under the lock.
  int FPosition = 2;
  int FLargeurCarre = 0;
  int FHauteurCarre = 0;
  int FLargeurBande = 0;
  TBitmap FBande;
  // The X window and the band's place in it (0: none, or not on X11).
  uint32_t FFenetreX = 0;
  int FXBande = 0, FYBande = 0;
  std::unique_ptr<TAnimationThread> FThread;
};
