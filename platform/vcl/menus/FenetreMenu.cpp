#include "platform/vcl/menus/FenetreMenu.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>

#include "platform/vcl/Application.h"
#include "platform/vcl/controles/Form.h"
#include "platform/vcl/controles/Moniteurs.h"
#include "platform/vcl/graphique/ImageList.h"

namespace {

// The window whose items are being measured or drawn.
TFenetreMenu* gEnCours = nullptr;

struct TEnCours {
  explicit TEnCours(TFenetreMenu* AFenetre) : Ancien(gEnCours) { gEnCours = AFenetre; }
  ~TEnCours() { gEnCours = Ancien; }
  TFenetreMenu* Ancien;
};

constexpr int KBordure = 2;

// Keeps a rectangle of that size starting at APoint inside the work area of the monitor holding the
// point; AVersGauche, when it does not fit on the right, is the left edge to end at instead.
TPoint Placer(TPoint APoint, TPoint ATaille, int AVersGauche) {
  const int moniteur = MonitorFromPoint(APoint);
  if (moniteur < 0) return APoint;
  const TRect zone = Moniteurs().Monitors(moniteur).WorkareaRect;
  TPoint p = APoint;
  if (p.X + ATaille.X > zone.Right) p.X = AVersGauche >= 0 ? AVersGauche - ATaille.X : zone.Right - ATaille.X;
  if (p.Y + ATaille.Y > zone.Bottom) p.Y = std::max(zone.Top, zone.Bottom - ATaille.Y);
  p.X = std::max(p.X, zone.Left);
  p.Y = std::max(p.Y, zone.Top);
  return p;
}

// While a menu loop runs it holds the keyboard and the mouse of the whole process, whatever the
// windowing system granted its popup windows: keys meant for another window go to the innermost
// menu window, a button pressed on another window closes the menu (the press goes no further), and
// the menu closes when another program's window becomes the active one.
class TFiltreBoucleMenu : public QObject {
 public:
  explicit TFiltreBoucleMenu(TBoucleMenu& ABoucle) : FBoucle(ABoucle) { QCoreApplication::instance()->installEventFilter(this); }
  ~TFiltreBoucleMenu() override { QCoreApplication::instance()->removeEventFilter(this); }
  bool eventFilter(QObject* AObjet, QEvent* AEvenement) override;

 private:
  TBoucleMenu& FBoucle;
};

// The menu window holding the widget, if any.
TFenetreMenu* FenetreMenuDe(const QObject* AObjet) {
  const auto* widget = qobject_cast<const QWidget*>(AObjet);
  return widget != nullptr ? dynamic_cast<TFenetreMenu*>(TWinControl::DepuisWidget(widget->window())) : nullptr;
}

}  // namespace

// The modal loop of one open menu: its windows, outermost first, and what ends it.
struct TBoucleMenu {
  TMenu* Menu = nullptr;
  std::vector<std::unique_ptr<TFenetreMenu>> Fenetres;
  std::vector<std::unique_ptr<TFenetreMenu>> Fermees;
  TMenuItem* Choisi = nullptr;
  bool Fini = false;
  // In a main menu: -1 (1) when Left (Right) ended the loop for the bar's previous (next) menu.
  int SortieLaterale = 0;
  QEventLoop* Boucle = nullptr;

  static TBoucleMenu*& Courante() {
    static TBoucleMenu* boucle = nullptr;
    return boucle;
  }

  void Ouvrir(TMenuItem& ARacine, TPoint APoint, TPopupAlignment AAlignement, int AVersGauche) {
    auto fenetre = std::make_unique<TFenetreMenu>(*this, *Menu, ARacine, int(Fenetres.size()));
    const TPoint taille = fenetre->Mesurer();
    TPoint point = APoint;
    if (AAlignement == TPopupAlignment::paRight) point.X -= taille.X;
    else if (AAlignement == TPopupAlignment::paCenter) point.X -= taille.X / 2;
    point = Placer(point, taille, AVersGauche);
    fenetre->SetBounds(point.X, point.Y, taille.X, taille.Y);
    // Open from before it shows: the leave notices its showing sends to the window below see a
    // menu open.
    TFenetreMenu* ouverte = fenetre.get();
    Fenetres.push_back(std::move(fenetre));
    ouverte->Show();
    ouverte->ClientHandle()->setFocus();
  }

  // Opens the sub-menu of the selected item of the window of that level.
  void OuvrirSousMenu(int ANiveau, bool ASelectionnerPremier) {
    FermerDepuis(ANiveau + 1);
    TFenetreMenu& parent = *Fenetres[size_t(ANiveau)];
    if (parent.ItemIndex() < 0) return;
    TMenuItem* item = parent.Item(parent.ItemIndex());
    if (item->Count() == 0 || !item->Enabled()) return;
    const TRect rect = parent.ItemRect(parent.ItemIndex());
    const TPoint coin = parent.ClientToScreen({rect.Right, rect.Top});
    Ouvrir(*item, {coin.X + parent.BorderWidth(), coin.Y - KBordure}, TPopupAlignment::paLeft, parent.Left());
    if (ASelectionnerPremier) Fenetres.back()->Perform(WM_KEYDOWN, VK_DOWN);
  }

  void FermerDepuis(int ANiveau) {
    while (int(Fenetres.size()) > ANiveau && !Fenetres.empty()) {
      std::unique_ptr<TFenetreMenu> fenetre = std::move(Fenetres.back());
      Fenetres.pop_back();
      fenetre->Hide();
      // A window may be closed from its own messages: it lives until the loop ends.
      Fermees.push_back(std::move(fenetre));
    }
    if (!Fenetres.empty()) Fenetres.back()->ClientHandle()->setFocus();
  }

  void Terminer(TMenuItem* AChoisi) {
    Choisi = AChoisi;
    Fini = true;
    if (Boucle != nullptr) Boucle->quit();
    // A blocked wait of the application's loop wakes up to see the end.
    else if (!Fenetres.empty()) Fenetres.front()->PostMessage(WM_NULL);
  }

  // Chooses the selected item of that level: opens its sub-menu, or ends the loop with it.
  void Choisir(int ANiveau) {
    TFenetreMenu& fenetre = *Fenetres[size_t(ANiveau)];
    if (fenetre.ItemIndex() < 0) return;
    TMenuItem* item = fenetre.Item(fenetre.ItemIndex());
    if (item->IsLine() || !item->Enabled()) return;
    if (item->Count() > 0) OuvrirSousMenu(ANiveau, true);
    else Terminer(item);
  }
};

namespace {

bool TFiltreBoucleMenu::eventFilter(QObject* AObjet, QEvent* AEvenement) {
  if (FBoucle.Fini) return false;
  switch (AEvenement->type()) {
    case QEvent::ApplicationStateChange:
      if (static_cast<QApplicationStateChangeEvent*>(AEvenement)->applicationState() != Qt::ApplicationActive)
        FBoucle.Terminer(nullptr);
      return false;
    case QEvent::ShortcutOverride:
      // No shortcut of the window below fires while the menu holds the keyboard.
      if (!AObjet->isWidgetType() || FenetreMenuDe(AObjet) != nullptr) return false;
      AEvenement->accept();
      return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      if (!AObjet->isWidgetType() || FenetreMenuDe(AObjet) != nullptr || FBoucle.Fenetres.empty()) return false;
      QApplication::sendEvent(FBoucle.Fenetres.back()->ClientHandle(), AEvenement);
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (!AObjet->isWidgetType() || FenetreMenuDe(AObjet) != nullptr) return false;
      FBoucle.Terminer(nullptr);
      return true;
    default:
      return false;
  }
}

}  // namespace

TFenetreMenu::TFenetreMenu(TBoucleMenu& ABoucle, TMenu& AMenu, TMenuItem& ARacine, int ANiveau)
    : TWinControl(nullptr), FBoucle(ABoucle), FMenu(AMenu), FRacine(ARacine), FNiveau(ANiveau) {
  // A popup takes the keyboard and the mouse while it shows, and closes on a click elsewhere.
  Handle()->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
  Handle()->setAttribute(Qt::WA_ShowWithoutActivating);
  SetColor(AMenu.Color);
  Font = AMenu.Font;
  SetBorderWidth(KBordure);
}

TFenetreMenu::~TFenetreMenu() = default;

TFenetreMenu* TFenetreMenu::Courante() {
  if (gEnCours != nullptr) return gEnCours;
  TBoucleMenu* boucle = TBoucleMenu::Courante();
  return boucle != nullptr && !boucle->Fenetres.empty() ? boucle->Fenetres.back().get() : nullptr;
}

std::vector<TFenetreMenu*> TFenetreMenu::Ouvertes() {
  std::vector<TFenetreMenu*> fenetres;
  if (TBoucleMenu* boucle = TBoucleMenu::Courante())
    for (const auto& f : boucle->Fenetres) fenetres.push_back(f.get());
  return fenetres;
}

void FermerMenuOuvert() {
  if (TBoucleMenu* boucle = TBoucleMenu::Courante(); boucle != nullptr && !boucle->Fini) boucle->Terminer(nullptr);
}

bool MenuVisible() {
  for (TFenetreMenu* fenetre : TFenetreMenu::Ouvertes())
    if (fenetre->Visible()) return true;
  return false;
}

void TFenetreMenu::SetBordure(bool AValeur) {
  if (AValeur == FBordure) return;
  FBordure = AValeur;
  SetBorderWidth(AValeur ? KBordure : 0);
}

TPoint TFenetreMenu::Mesurer() {
  TEnCours enCours(this);
  FItems.clear();
  FRects.clear();
  TBitmap surface(1, 1);
  TCanvas& canvas = surface.Canvas();
  int x = 0, y = 0, largeurColonne = 0, hauteur = 0;
  std::vector<size_t> colonne;
  auto finirColonne = [&] {
    for (size_t i : colonne) FRects[i].Right = FRects[i].Left + largeurColonne;
    x += largeurColonne;
    colonne.clear();
    largeurColonne = 0;
    y = 0;
  };
  for (int i = 0; i < FRacine.Count(); ++i) {
    TMenuItem* item = FRacine.Items(i);
    if (!item->Visible()) continue;
    if (item->Break != TMenuBreak::mbNone && !FItems.empty()) finirColonne();
    canvas.Font = FMenu.Font;
    if (item->Default()) canvas.Font.Style |= fsBold;
    int largeur, hauteurItem;
    if (item->IsLine()) {
      largeur = 20;
      hauteurItem = 9;
    } else {
      const std::u16string raccourci = ShortCutToText(item->ShortCut());
      largeur = 24 + canvas.TextWidth(SansEsperluette(item->Caption())) + 24;
      if (!raccourci.empty()) largeur += 24 + canvas.TextWidth(raccourci);
      hauteurItem = std::max(20, canvas.TextHeight(u"Wg") + 8);
    }
    if (item->OnMeasureItem) {
      canvas.Font = FMenu.Font;
      item->OnMeasureItem(item, canvas, largeur, hauteurItem);
    }
    FItems.push_back(item);
    FRects.push_back(Bounds(x, y, std::max(0, largeur), std::max(0, hauteurItem)));
    colonne.push_back(FRects.size() - 1);
    largeurColonne = std::max(largeurColonne, std::max(0, largeur));
    y += std::max(0, hauteurItem);
    hauteur = std::max(hauteur, y);
  }
  finirColonne();
  const int bord = 2 * BorderWidth();
  return {std::max(x, 1) + bord, std::max(hauteur, 1) + bord};
}

int TFenetreMenu::ItemAPoint(TPoint AClient) const {
  for (size_t i = 0; i < FRects.size(); ++i)
    if (FRects[i].Contient(AClient)) return int(i);
  return -1;
}

void TFenetreMenu::SetItemIndex(int AIndex) {
  if (AIndex < -1 || AIndex >= NombreItems()) AIndex = -1;
  if (AIndex == FSelection) return;
  FSelection = AIndex;
  Invalidate();
}

void TFenetreMenu::Deplacer(int ASens) {
  const int n = NombreItems();
  if (n == 0) return;
  int indice = FSelection;
  for (int pas = 0; pas < n; ++pas) {
    indice = indice < 0 ? (ASens > 0 ? 0 : n - 1) : (indice + ASens + n) % n;
    if (!FItems[size_t(indice)]->IsLine()) {
      SetItemIndex(indice);
      return;
    }
  }
}

void TFenetreMenu::WndProc(TMessage& AMessage) {
  switch (AMessage.Msg) {
    case WM_KEYDOWN:
      switch (AMessage.WParam) {
        case VK_DOWN: Deplacer(1); break;
        case VK_UP: Deplacer(-1); break;
        case VK_RIGHT:
          if (FSelection >= 0 && FItems[size_t(FSelection)]->Count() > 0) {
            FBoucle.OuvrirSousMenu(FNiveau, true);
          } else if (dynamic_cast<TMainMenu*>(&FMenu) != nullptr) {
            // In a bar's menu, the next menu of the bar.
            FBoucle.SortieLaterale = 1;
            FBoucle.Terminer(nullptr);
          }
          break;
        case VK_LEFT:
          if (FNiveau > 0) {
            FBoucle.FermerDepuis(FNiveau);
          } else if (dynamic_cast<TMainMenu*>(&FMenu) != nullptr) {
            FBoucle.SortieLaterale = -1;
            FBoucle.Terminer(nullptr);
          }
          break;
        case VK_ESCAPE:
          if (FNiveau > 0) FBoucle.FermerDepuis(FNiveau);
          else FBoucle.Terminer(nullptr);
          break;
        case VK_RETURN:
        case VK_SPACE: FBoucle.Choisir(FNiveau); break;
        default:
          // Other keys come back as characters (accelerators).
          return;
      }
      AMessage.Result = 1;
      return;
    case WM_CHAR: {
      // The item whose accelerator is the character typed.
      const char16_t c = char16_t(AMessage.WParam);
      auto minuscule = [](char16_t x) { return x >= u'A' && x <= u'Z' ? char16_t(x + 32) : x; };
      for (int i = 0; i < NombreItems(); ++i) {
        const std::u16string& caption = FItems[size_t(i)]->Caption();
        for (size_t p = 0; p + 1 < caption.size(); ++p) {
          if (caption[p] != u'&') continue;
          if (caption[p + 1] == u'&') {
            ++p;
            continue;
          }
          if (minuscule(caption[p + 1]) == minuscule(c)) {
            SetItemIndex(i);
            FBoucle.Choisir(FNiveau);
            return;
          }
          break;
        }
      }
      return;
    }
    case WM_MOUSEMOVE: {
      const int indice = ItemAPoint({GET_X_LPARAM(AMessage.LParam), GET_Y_LPARAM(AMessage.LParam)});
      if (indice < 0 || indice == FSelection) return;
      SetItemIndex(indice);
      if (FItems[size_t(indice)]->Count() > 0) FBoucle.OuvrirSousMenu(FNiveau, false);
      else FBoucle.FermerDepuis(FNiveau + 1);
      return;
    }
    case WM_LBUTTONUP: {
      const int indice = ItemAPoint({GET_X_LPARAM(AMessage.LParam), GET_Y_LPARAM(AMessage.LParam)});
      if (indice < 0) return;
      SetItemIndex(indice);
      FBoucle.Choisir(FNiveau);
      return;
    }
    case CM_VISIBLECHANGED:
      // Closed by the windowing system (a click elsewhere): the whole menu ends.
      if (AMessage.WParam == 0 && !FBoucle.Fini) {
        bool ouverte = false;
        for (const auto& f : FBoucle.Fenetres) ouverte = ouverte || f.get() == this;
        if (ouverte) FBoucle.Terminer(nullptr);
      }
      break;
    default: break;
  }
  TWinControl::WndProc(AMessage);
}

void TFenetreMenu::Paint(TCanvas& ACanvas) {
  TEnCours enCours(this);
  TWinControl::Paint(ACanvas);
  for (int i = 0; i < NombreItems(); ++i) {
    TMenuItem* item = FItems[size_t(i)];
    ACanvas.Font = FMenu.Font;
    ACanvas.Brush.Color = Color();
    ACanvas.Brush.Style = TBrushStyle::bsSolid;
    ACanvas.Pen = TPen{};
    if (item->OnDrawItem) item->OnDrawItem(item, ACanvas, FRects[size_t(i)], i == FSelection);
    else DessinerDefaut(*item, ACanvas, FRects[size_t(i)], i == FSelection);
  }
}

void TFenetreMenu::PaintNC(TCanvas& ACanvas) {
  TWinControl::PaintNC(ACanvas);
  if (BorderWidth() == 0) return;
  const int w = Width(), h = Height();
  auto ligne = [&](TColor C, int X1, int Y1, int X2, int Y2) {
    ACanvas.Pen.Color = C;
    ACanvas.MoveTo(X1, Y1);
    ACanvas.LineTo(X2, Y2);
  };
  ligne(clWhite, 0, h - 1, 0, 0);
  ligne(clWhite, 0, 0, w - 1, 0);
  ligne(clGray, w - 1, 0, w - 1, h - 1);
  ligne(clGray, w - 1, h - 1, -1, h - 1);
}

void TFenetreMenu::DessinerDefaut(TMenuItem& AItem, TCanvas& ACanvas, const TRect& ARect, bool ASelection) {
  if (AItem.IsLine()) {
    const int milieu = (ARect.Top + ARect.Bottom) / 2;
    ACanvas.Pen.Color = clGray;
    ACanvas.MoveTo(ARect.Left + 2, milieu);
    ACanvas.LineTo(ARect.Right - 2, milieu);
    return;
  }
  const bool surligne = ASelection && AItem.Enabled();
  ACanvas.Brush.Color = surligne ? clHighlight : Color();
  ACanvas.FillRect(ARect);
  ACanvas.Brush.Style = TBrushStyle::bsClear;
  if (AItem.Default()) ACanvas.Font.Style |= fsBold;
  ACanvas.Font.Color = !AItem.Enabled() ? clGrayText : surligne ? clHighlightText : clMenuText;
  if (FMenu.Images != nullptr && AItem.ImageIndex() >= 0 && AItem.ImageIndex() < FMenu.Images->Count())
    FMenu.Images->Draw(ACanvas, ARect.Left + 3, ARect.Top + (ARect.Height() - FMenu.Images->Height()) / 2, AItem.ImageIndex(), AItem.Enabled());
  else if (!AItem.Bitmap.Empty())
    ACanvas.Draw(ARect.Left + 3, ARect.Top + (ARect.Height() - AItem.Bitmap.Height()) / 2, AItem.Bitmap);
  else if (AItem.Checked()) {
    // A check mark.
    const int x = ARect.Left + 6, y = ARect.Top + ARect.Height() / 2;
    ACanvas.Pen.Color = ACanvas.Font.Color;
    ACanvas.Pen.Width = 2;
    ACanvas.Polyline({{x, y}, {x + 3, y + 3}, {x + 9, y - 4}});
    ACanvas.Pen.Width = 1;
  }
  TRect texte = Rect(ARect.Left + 24, ARect.Top, ARect.Right - 20, ARect.Bottom);
  DrawText(ACanvas, AItem.Caption(), texte, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  const std::u16string raccourci = ShortCutToText(AItem.ShortCut());
  if (!raccourci.empty()) {
    TRect r = Rect(ARect.Left + 24, ARect.Top, ARect.Right - 16, ARect.Bottom);
    DrawText(ACanvas, raccourci, r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  }
  if (AItem.Count() > 0) {
    // The arrow of a sub-menu.
    const int x = ARect.Right - 12, y = ARect.Top + ARect.Height() / 2;
    ACanvas.Brush.Color = ACanvas.Font.Color;
    ACanvas.Brush.Style = TBrushStyle::bsSolid;
    ACanvas.Pen.Color = ACanvas.Font.Color;
    ACanvas.Polygon({{x, y - 4}, {x + 4, y}, {x, y + 4}});
  }
}

int TMenu::ExecuterMenu(TMenuItem* ARacine, int X, int Y, TPopupAlignment AAlignement) {
  if (ARacine == nullptr) return 0;
  if (TBoucleMenu::Courante() != nullptr) throw EOperationFenetre("Un menu est déjà ouvert");
  bool visible = false;
  for (int i = 0; i < ARacine->Count(); ++i) visible = visible || ARacine->Items(i)->Visible();
  if (!visible) return 0;
  TBoucleMenu boucle;
  boucle.Menu = this;
  TBoucleMenu::Courante() = &boucle;
  // The owner window is told when the loop starts and when it ends (also on a failure).
  const WPARAM popup = dynamic_cast<TPopupMenu*>(this) != nullptr ? 1 : 0;
  struct TFin {
    TBoucleMenu& Boucle;
    TWinControl* Proprietaire;
    WPARAM Popup;
    ~TFin() {
      Boucle.FermerDepuis(0);
      TBoucleMenu::Courante() = nullptr;
      if (Proprietaire == nullptr) return;
      try {
        Proprietaire->Perform(WM_EXITMENULOOP, Popup);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
      }
    }
  } fin{boucle, nullptr, popup};
  if (FOwner != nullptr) {
    FOwner->Perform(WM_ENTERMENULOOP, popup);
    fin.Proprietaire = FOwner;
  }
  boucle.Ouvrir(*ARacine, {X, Y}, AAlignement, -1);
  std::unique_ptr<TFiltreBoucleMenu> filtre;
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) filtre = std::make_unique<TFiltreBoucleMenu>(boucle);
  if (TApplication* application = TApplication::Instance()) {
    while (!boucle.Fini && !application->Terminated()) application->HandleMessage();
  } else {
    QEventLoop attente;
    boucle.Boucle = &attente;
    if (!boucle.Fini) attente.exec();
    boucle.Boucle = nullptr;
  }
  // The item chosen is clicked from the loop once the menu has closed, as long as it lives.
  if (boucle.Choisi != nullptr) {
    std::weak_ptr<int> jeton = boucle.Choisi->FJeton;
    TMenuItem* choisi = boucle.Choisi;
    auto cliquer = [jeton, choisi] {
      if (!jeton.expired()) choisi->Click();
    };
    if (!TApplication::PosterAppel(cliquer))
      QTimer::singleShot(0, [cliquer] {
        // Without the application's loop, nothing may cross Qt's dispatching.
        try {
          cliquer();
        } catch (const std::exception& e) {
          std::fprintf(stderr, "%s\n", e.what());
        }
      });
  }
  return boucle.SortieLaterale;
}
