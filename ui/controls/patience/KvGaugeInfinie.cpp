/*
 * Animates a band of squares or pictures from a thread of its own, so that it keeps moving while
 * the main thread is busy. FSection is both the data lock and the stop switch: while the gauge is
 * stopped the main thread holds it, counted in FRetenues, and the animation thread waits. Demarrer
 * lets it go and Arreter takes it back. Each step builds a new FBande, which the thread puts
 * straight on the X window when there is one and which Paint draws otherwise. A
 * std::recursive_mutex must be unlocked by the thread that locked it, so creation, start, stop and
 * destruction belong to one thread.
 */
#include "ui/controls/patience/KvGaugeInfinie.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/vcl/ressources/Ressources.h"
#include "ui/controls/skins/BitmapChangeColor.h"
#include "ui/controls/skins/ImagesRessources.h"
#include "ui/controls/skins/JeuxPredefinis.h"
#include "ui/controls/skins/UtilitairesCouleur.h"

namespace {
constexpr const char16_t* KImageJauge = u"ImageJaugeInfinie";
}  // namespace

// The thread of the steps; its own connection to the X server when the gauge lives on X11.
class TKvGaugeInfinie::TAnimationThread {
 public:
  explicit TAnimationThread(TKvGaugeInfinie* AGauge) : FGauge(AGauge), FThread([this] { Execute(); }) {}
  ~TAnimationThread() { Joindre(); }
  // May be called twice, as the gauge's destructor does directly and then through reset:
  // joinable() is false the second time.
  void Joindre() {
    Terminate();
    if (FThread.joinable()) FThread.join();
  }
  void Terminate() { FTermine = true; }
  bool Termine() const { return FTermine; }

  // Puts the band on the X window (under the gauge's lock).
  void Poser(uint32_t AFenetre, int X, int Y, const TBitmap& ABande) {
    if (AFenetre == 0 || ABande.Empty()) return;
    // An exception leaving the thread's function would end the whole process.
    try {
      PoserImage(AFenetre, X, Y, ABande);
    } catch (...) {
      // The next step tries again.
    }
  }

 private:
  void PoserImage(uint32_t AFenetre, int X, int Y, const TBitmap& ABande) {
    if (!Connecter(AFenetre)) return;
    const int w = ABande.Width(), h = ABande.Height();
    // Four bytes per pixel without row padding: a band of 96 x 12 takes 4608 bytes.
    FOctets.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
      const TypeCouleurRGB* ligne = ABande.ScanLine(y);
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &FOctets[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
        // Blue comes first and the fourth byte is filler, the layout of a 32-bit pixel with its
        // low byte first.
        p[0] = ligne[x].Bleu;
        p[1] = ligne[x].Vert;
        p[2] = ligne[x].Rouge;
        p[3] = 0;
      }
    }
    xcb_put_image(FConnexion, XCB_IMAGE_FORMAT_Z_PIXMAP, AFenetre, FGc, static_cast<uint16_t>(w), static_cast<uint16_t>(h),
                  static_cast<int16_t>(X), static_cast<int16_t>(Y), 0, FProfondeur, static_cast<uint32_t>(FOctets.size()),
                  FOctets.data());
    // Requests are buffered; without the flush the step could stay unsent.
    xcb_flush(FConnexion);
  }

  void Execute() {
    {
      // The constructor holds the lock, so the thread waits here until the first Demarrer or the
      // destruction.
      std::lock_guard<std::recursive_mutex> verrou(FGauge->FSection);
      FGauge->FPosition = FGauge->PositionDepart();
    }
    while (!FTermine) {
      // Sleeps without the lock, leaving the main thread free to take it.
      std::this_thread::sleep_for(std::chrono::milliseconds(PAUSE_ETAPE_MS));
      // Blocks while the gauge is stopped.
      std::lock_guard<std::recursive_mutex> verrou(FGauge->FSection);
      // Tested again because the destructor sets the flag before it releases the lock this thread
      // was waiting for.
      if (FTermine) break;
      FGauge->DessinerEtape();
      Poser(FGauge->FFenetreX, FGauge->FXBande, FGauge->FYBande, FGauge->FBande);
    }
    Deconnecter();
  }

  // A connection and a graphics context for that window; only 24-bit screens with 32-bit pixels.
  bool Connecter(uint32_t AFenetre) {
    // Opened at the first step that has a window, then reused. FEchec makes a failure final for
    // this thread, so later steps do not try to connect again.
    if (FConnexion == nullptr && !FEchec) {
      const char* affichage = std::getenv("DISPLAY");
      FConnexion = xcb_connect(affichage, nullptr);
      if (xcb_connection_has_error(FConnexion) != 0) {
        // xcb_connect returns an object even on failure, and it still has to be freed.
        xcb_disconnect(FConnexion);
        FConnexion = nullptr;
        FEchec = true;
        return false;
      }
      const xcb_setup_t* setup = xcb_get_setup(FConnexion);
      const xcb_screen_t* ecran = xcb_setup_roots_iterator(setup).data;
      FProfondeur = ecran->root_depth;
      bool format32 = false;
      for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == FProfondeur && f.data->bits_per_pixel == 32) format32 = true;
      if (!format32 || FProfondeur < 24) {
        Deconnecter();
        FEchec = true;
        return false;
      }
    }
    if (FConnexion == nullptr) return false;
    // The graphics context is made for one window and replaced when the gauge starts in another.
    if (AFenetre != FFenetreGc) {
      if (FGc != 0) xcb_free_gc(FConnexion, FGc);
      FGc = xcb_generate_id(FConnexion);
      xcb_create_gc(FConnexion, FGc, AFenetre, 0, nullptr);
      FFenetreGc = AFenetre;
    }
    return true;
  }
  void Deconnecter() {
    if (FConnexion == nullptr) return;
    if (FGc != 0) xcb_free_gc(FConnexion, FGc);
    FGc = 0;
    FFenetreGc = 0;
    xcb_disconnect(FConnexion);
    FConnexion = nullptr;
  }

  TKvGaugeInfinie* FGauge;
  std::atomic<bool> FTermine{false};
  xcb_connection_t* FConnexion = nullptr;
  bool FEchec = false;
  uint32_t FGc = 0;
  uint32_t FFenetreGc = 0;
  uint8_t FProfondeur = 24;
  std::vector<uint8_t> FOctets;
  std::thread FThread;  // last: started once the rest is ready
};

TKvGaugeInfinie::TKvGaugeInfinie(TWinControl* AParent)
    : TWinControl(AParent), FArrondi(std::make_unique<TKvCustomArrondi>(this)) {
  // Stopped at first: the main thread holds the lock.
  FSection.lock();
  // Must match the lock just taken: Demarrer and the destructor unlock according to this count.
  FRetenues = 1;
  FArrondi->SetRayonCourbure(2);
  FArrondi->SetParentRayonCourbure(false);
  FArrondi->SetCoinsArrondis(Coin(akHautGauche) | Coin(akBasGauche) | Coin(akHautDroit) | Coin(akBasDroit));
  FArrondi->SetParentCoinsArrondis(false);
  FArrondi->SetBordure(false);
  FArrondi->SetMAJRegion(true);
  SetBounds(Left(), Top(), 100, 17);
  // Two pixels are kept free on each side: a width of 100 leaves a band of 96.
  FLargeurBande = Width() - 4;
  // A missing picture is not an error: the squares are drawn.
  if (std::optional<TOctets> png = TRessources::Instance().Chercher("RCDATA", KImageJauge)) {
    try {
      TBitmap image;
      image.LoadFromBytes(*png, "ImageJaugeInfinie");
      TBitmap picture;
      InitTransparentBitmap(image, picture, TransparentColor);
      SetPicture(picture);
    } catch (const std::exception&) {
    }
  }
  // Started last, with the lock held, so the thread cannot touch the gauge before it is complete.
  FThread = std::make_unique<TAnimationThread>(this);
}

// The order matters: the end flag first, then the lock released, then the join. Joining with the
// lock still held would wait forever.
TKvGaugeInfinie::~TKvGaugeInfinie() {
  FThread->Terminate();
  // Released as often as held, so the thread wakes at once.
  while (FRetenues > 0) {
    --FRetenues;
    FSection.unlock();
  }
  FThread->Joindre();
  FThread.reset();
}

void TKvGaugeInfinie::Demarrer() {
  // Already running: a second unlock would release a lock that is not held.
  if (FRetenues == 0) return;
  // Zero means no direct drawing; the thread then still builds the bands, but Poser ignores them.
  FFenetreX = 0;
  if (QGuiApplication::platformName() == QLatin1String("xcb") && Handle() != nullptr && Handle()->isVisible()) {
    // The band goes to the top-level window, so the inner corner (2, 2) is translated to its
    // coordinates. A gauge at (84, 30) puts its band at (86, 32). Paint draws the band at the same
    // offset of 2.
    QWidget* fenetre = Handle()->window();
    const QPoint place = Handle()->mapTo(fenetre, QPoint(2, 2));
    FFenetreX = static_cast<uint32_t>(fenetre->winId());
    FXBande = place.x();
    FYBande = place.y();
  }
  // Sizes and place are complete before the unlock, so the first step reads them whole. A height
  // of 16 gives squares of 12.
  FHauteurCarre = FLargeurCarre = Height() - 4;
  FLargeurBande = Width() - 4;
  --FRetenues;
  FSection.unlock();
}

// Keeps the lock on return, which holds the thread at its next step. The early return keeps the
// count at one however often this is called.
void TKvGaugeInfinie::Arreter() {
  if (FRetenues > 0) return;
  // Waits for the end of a step being painted.
  FSection.lock();
  ++FRetenues;
  FPosition = 2;
  FFenetreX = 0;
  Invalidate();
}

void TKvGaugeInfinie::SetNbImage(int AValeur) {
  if (AValeur == FNbImage) return;
  // The lock keeps a step from reading the count or the strip while they change. When the main
  // thread already holds it, the recursive mutex just counts one more.
  std::lock_guard<std::recursive_mutex> verrou(FSection);
  FNbImage = AValeur;
  if (FBandeau) ConstruireBandeau();
}

void TKvGaugeInfinie::SetCouleur(TColor AValeur) {
  if (AValeur == FCouleur) return;
  std::lock_guard<std::recursive_mutex> verrou(FSection);
  FCouleur = AValeur;
  if (FChangeCouleurPicture && !FPicture.Empty()) RecolorerImage();
}

void TKvGaugeInfinie::SetChangeCouleurPicture(bool AValeur) {
  if (AValeur == FChangeCouleurPicture) return;
  std::lock_guard<std::recursive_mutex> verrou(FSection);
  FChangeCouleurPicture = AValeur;
  if (!FPicture.Empty()) RecolorerImage();
}

// An empty picture drops the strip, and the steps go back to plain squares. Otherwise the gauge
// takes the picture's height plus its margins: 13 gives 17.
void TKvGaugeInfinie::SetPicture(const TBitmap& APicture) {
  std::lock_guard<std::recursive_mutex> verrou(FSection);
  FPicture = APicture;
  if (FPicture.Empty()) {
    FBandeau.reset();
    return;
  }
  SetBounds(Left(), Top(), Width(), FPicture.Height() + 4);
  if (!FBandeau) FBandeau = std::make_unique<TBitmap>();
  ConstruireBandeau();
}

void TKvGaugeInfinie::ConstruireBandeau() {
  const int largeur = FPicture.Width();
  // Two pixels separate the pictures, with none after the last: three of width 10 take 3 * 12 - 2
  // = 34. With no picture the formula gives -2, hence the floor of 0.
  FBandeau->SetSize(std::max(0, FNbImage * (largeur + 2) - 2), FPicture.Height());
  TCanvas& c = FBandeau->Canvas();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = TransparentColor;
  c.FillRect(Rect(0, 0, FBandeau->Width(), FBandeau->Height()));
  for (int i = 0; i < FNbImage; ++i) c.Draw(i * (largeur + 2), 0, FPicture);
  FBandeau->LibererCanvas();
}

void TKvGaugeInfinie::RecolorerImage() {
  // The most frequent colour is the one replaced, in FPicture itself, so the former colour is not
  // kept. The strip is rebuilt from the result.
  const TColor source = TUtilitairesCouleur::CouleurDominante(FPicture);
  if (source == FCouleur) return;
  TBitmapChangeColor changeur;
  changeur.SetTransparentColor(TransparentColor);
  changeur.AjouterCouleursEnCorrespondance(source, FCouleur);
  changeur.ChangeImage(FPicture);
  if (FBandeau) ConstruireBandeau();
}

// Runs with FSection held. The band is drawn in a local bitmap and moved into FBande only when
// finished, so a failure leaves the former band in place; the position has advanced all the same.
void TKvGaugeInfinie::DessinerEtape() {
  try {
    ++FPosition;
    const int largeur = std::max(0, FLargeurBande);
    const int hauteur = std::max(0, FHauteurCarre);
    TBitmap bande(largeur, hauteur);
    if (largeur > 0 && hauteur > 0) {
      TCanvas& c = bande.Canvas();
      c.Pen.Style = TPenStyle::psClear;
      c.Brush.Style = TBrushStyle::bsSolid;
      c.Brush.Color = CouleurFond;
      c.FillRect(Rect(0, 0, largeur, hauteur));
      if (FPicture.Empty()) {
        c.Brush.Color = FCouleur;
        for (int i = 0; i < FNbImage; ++i) {
          // With squares of 12 and the position at 10, they start at 10, 24 and 38. The parts
          // beyond the band are cut off.
          const int x = FPosition + i * (FLargeurCarre + 2);
          c.FillRect(Rect(x, 0, x + FLargeurCarre, FHauteurCarre));
        }
      } else if (FBandeau) {
        // Transparency is set on a copy, leaving the shared strip as it was built.
        TBitmap copie(*FBandeau);
        copie.Transparent = true;
        copie.TransparentColor = TransparentColor;
        c.Draw(FPosition, 0, copie);
      }
      bande.LibererCanvas();
    }
    FBande = std::move(bande);
  } catch (...) {
    // The next step tries again.
  }
  // For a band of 96 the start returns once the position reaches 98, when the first square is
  // already past the right edge.
  if (FPosition >= FLargeurBande + 2) FPosition = PositionDepart();
}

TBitmap TKvGaugeInfinie::BandePeinte() {
  std::lock_guard<std::recursive_mutex> verrou(FSection);
  return FBande;
}

int TKvGaugeInfinie::Position() {
  std::lock_guard<std::recursive_mutex> verrou(FSection);
  return FPosition;
}

// Makes one step on the calling thread. The main thread can do so even while the gauge is stopped,
// because it may lock FSection again.
void TKvGaugeInfinie::EtapeImmediate() {
  std::lock_guard<std::recursive_mutex> verrou(FSection);
  DessinerEtape();
}

void TKvGaugeInfinie::WndProc(TMessage& AMessage) {
  // There is no thread yet during construction, and none to guard against once its end has been
  // asked.
  const bool verrouiller = FThread && !FThread->Termine();
  if (verrouiller) FSection.lock();
  // Unlocks on each way out, exceptions included. Arreter and Demarrer may run in between: they
  // change the count of holds by one, and this one is released separately.
  struct TLiberation {
    std::recursive_mutex* Section;
    ~TLiberation() {
      if (Section != nullptr) Section->unlock();
    }
  } liberation{verrouiller ? &FSection : nullptr};
  if (AMessage.Msg == WM_PAINT) {
    FEnPeinture = true;
    try {
      TWinControl::WndProc(AMessage);
    } catch (...) {
      FEnPeinture = false;
      throw;
    }
    FEnPeinture = false;
    return;
  }
  TWinControl::WndProc(AMessage);
  if (AMessage.Msg == CM_SHOWINGCHANGED && StartAuto) {
    // Qt reports a widget as visible only when its parents are shown too, so a gauge in a hidden
    // window stays stopped.
    if (!Handle()->isVisible())
      Arreter();
    else
      Demarrer();
  }
}

// Takes no lock itself: when it runs from WM_PAINT, WndProc holds FSection, so FBande cannot be
// replaced while it is drawn.
void TKvGaugeInfinie::Paint(TCanvas& ACanvas) {
  try {
    const int w = Width(), h = Height();
    ACanvas.Pen.Style = TPenStyle::psSolid;
    ACanvas.Pen.Color = JeuCouleursPredefini(KPremierJeuCouleursPredefini).CouleurMoyen2;
    ACanvas.Brush.Style = TBrushStyle::bsSolid;
    ACanvas.Brush.Color = CouleurFond;
    ACanvas.Rectangle(0, 0, w, h);
    // One pixel inside each corner smooths the radius.
    ACanvas.SetPixel(1, 1, ACanvas.Pen.Color);
    ACanvas.SetPixel(1, h - 2, ACanvas.Pen.Color);
    ACanvas.SetPixel(w - 2, 1, ACanvas.Pen.Color);
    ACanvas.SetPixel(w - 2, h - 2, ACanvas.Pen.Color);
    // Running, the band the thread painted last.
    if (FRetenues == 0 && !FBande.Empty()) ACanvas.Draw(2, 2, FBande);
    FArrondi->AppliquerArrondis(true, ACanvas, FRegion, ClientRect(), true);
  } catch (...) {
  }
}

void TKvGaugeInfinie::Resize() {
  TWinControl::Resize();
  FArrondi->SetMAJRegion(true);
  std::lock_guard<std::recursive_mutex> verrou(FSection);
  // While stopped the sizes are left alone, since Demarrer reads them afresh.
  if (FRetenues == 0) {
    FLargeurBande = Width() - 4;
    FHauteurCarre = FLargeurCarre = Height() - 4;
  }
}
