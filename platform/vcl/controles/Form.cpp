/*
 * Keeps the list of living forms and runs their life on screen: placing, showing, modal waiting
 * and closing. Constructor and destructor maintain the list, on which the main form, the active
 * form and the modal loop's disabling and enabling rely. SetVisible places a form before it
 * appears and fires OnShow after. ShowModal handles messages until FModalResult changes, which
 * Close and SetModalResult bring about. The end of the code holds the separate register of
 * component finders.
 */
#include "platform/vcl/controles/Form.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/vcl/Application.h"
#include "platform/vcl/controles/FiltreSouris.h"
#include "platform/vcl/controles/Moniteurs.h"
#include "platform/vcl/graphique/GraphiquesQt.h"

namespace {
std::vector<TCustomForm*>& ListeFormes() {
  static std::vector<TCustomForm*> formes;
  return formes;
}

// Null until SetMainForm names one; MainForm then falls back on the oldest living form.
TCustomForm* gFormePrincipale = nullptr;

// The primary monitor (the first one when none says so); -1 without monitors.
int PremierPrimaire() {
  const IMoniteurs& moniteurs = Moniteurs();
  for (int i = 0; i < moniteurs.MonitorCount(); ++i)
    if (moniteurs.Monitors(i).Primary) return i;
  return moniteurs.MonitorCount() > 0 ? 0 : -1;
}

TPoint Centre(const TRect& R) { return {R.Left + R.Width() / 2, R.Top + R.Height() / 2}; }

// Recursive over the whole tree. APosition is false for the form alone, which keeps its place,
// while the controls inside move too: at 3 / 2, a control at Left 10 and 25 wide goes to 15 and
// becomes 38 wide.
void Echelonner(TWinControl& AControle, int M, int D, bool APosition) {
  const int gauche = APosition ? MulDiv(AControle.Left(), M, D) : AControle.Left();
  const int haut = APosition ? MulDiv(AControle.Top(), M, D) : AControle.Top();
  AControle.SetBounds(gauche, haut, MulDiv(AControle.Width(), M, D), MulDiv(AControle.Height(), M, D));
  AControle.Font.Size = MulDiv(AControle.Font.Size, M, D);
  for (int i = 0; i < AControle.ControlCount(); ++i) Echelonner(*AControle.Controls(i), M, D, true);
  AControle.Invalidate();
}
}  // namespace

int MulDiv(int A, int M, int D) {
  if (D == 0) return 0;
  // Computed on 64 bits, as the product of two ints can exceed an int.
  const int64_t produit = int64_t(A) * M;
  const int64_t moitie = std::abs(int64_t(D)) / 2;
  const bool negatif = (produit < 0) != (D < 0);
  // Half the divisor is added to absolute values, because integer division drops the fraction: 7 *
  // 3 / 2 gives (21 + 1) / 2 = 11. The sign comes back afterwards, so -7 gives -11.
  const int64_t quotient = (std::abs(produit) + moitie) / std::abs(int64_t(D));
  return int(negatif ? -quotient : quotient);
}

TCustomForm* TCustomForm::MainForm() {
  if (gFormePrincipale != nullptr) return gFormePrincipale;
  return ListeFormes().empty() ? nullptr : ListeFormes().front();
}

void TCustomForm::SetMainForm(TCustomForm* AForme) { gFormePrincipale = AForme; }

// Gives none when the active window is not a form, or when the program has no active window.
TCustomForm* TCustomForm::ActiveForm() {
  QWidget* active = QApplication::activeWindow();
  for (TCustomForm* forme : ListeFormes())
    if (forme->Handle() == active) return forme;
  return nullptr;
}

TWinControl* TCustomForm::ActiveControl() const {
  QWidget* focus = Handle()->focusWidget();
  return focus != nullptr ? DepuisWidget(focus) : nullptr;
}

void TCustomForm::SetFormStyle(TFormStyle AValeur) {
  FFormStyle = AValeur;
  // Read before the flags change, since the window is hidden afterwards.
  const bool visible = Visible();
  Handle()->setWindowFlag(Qt::WindowStaysOnTopHint, AValeur == TFormStyle::fsStayOnTop);
  // Changing a window's flags hides it.
  if (visible) Handle()->show();
}

void TCustomForm::SetSansActivation(bool AValeur) {
  FSansActivation = AValeur;
  const bool visible = Visible();
  // The attribute keeps showing the window from activating it; the flag below keeps it from taking
  // the focus later.
  Handle()->setAttribute(Qt::WA_ShowWithoutActivating, AValeur);
  Handle()->setWindowFlag(Qt::WindowDoesNotAcceptFocus, AValeur);
  // Shown through the widget: the form's SetVisible would place it again and fire OnShow.
  if (visible) Handle()->show();
}

void TCustomForm::ScaleBy(int M, int D) {
  // A D of 0 is turned away because MulDiv would then make every size 0.
  if (M == D || D == 0) return;
  Echelonner(*this, M, D, false);
}

// Adds what the non-client area takes: with a width of 300 and a client width of 290, asking for
// 400 sets 410.
void TCustomForm::SetClientWidth(int AValeur) { SetBounds(Left(), Top(), AValeur + Width() - ClientRect().Width(), Height()); }

void TCustomForm::SetClientHeight(int AValeur) { SetBounds(Left(), Top(), Width(), AValeur + Height() - ClientRect().Height()); }

int TCustomForm::MoniteurCible() const {
  // A form counts only when it is another one and visible; a hidden form gives no monitor to
  // follow.
  auto deLaForme = [&](const TCustomForm* AForme) {
    return AForme != nullptr && AForme != this && AForme->Visible() ? MonitorFromWindow(*AForme) : -1;
  };
  switch (DefaultMonitor) {
    case TDefaultMonitor::dmDesktop: return -1;
    case TDefaultMonitor::dmPrimary: return PremierPrimaire();
    case TDefaultMonitor::dmMainForm: return deLaForme(MainForm());
    case TDefaultMonitor::dmActiveForm: {
      const int moniteur = deLaForme(ActiveForm());
      return moniteur >= 0 ? moniteur : deLaForme(MainForm());
    }
  }
  return -1;
}

void TCustomForm::AppliquerPosition() {
  const IMoniteurs& moniteurs = Moniteurs();
  // A form inside a parent keeps its bounds, which are not screen coordinates.
  if (moniteurs.MonitorCount() == 0 || Parent() != nullptr) return;
  // Without a form to follow, the centred kinds use the primary monitor and a designed form stays.
  const int cible = MoniteurCible();
  const int moniteur = cible >= 0 ? cible : PremierPrimaire();
  const TRect zone = moniteurs.Monitors(moniteur).WorkareaRect;
  TPoint centre;
  switch (Position) {
    case TPosition::poDesigned:
    case TPosition::poDefault: {
      // Kept where it was designed, moved by the offset between its monitor and the one asked.
      if (cible < 0) return;
      const int actuel = MonitorFromWindow(*this);
      if (actuel < 0 || actuel == moniteur) return;
      const TRect depart = moniteurs.Monitors(actuel).BoundsRect;
      const TRect arrivee = moniteurs.Monitors(moniteur).BoundsRect;
      // Keeps the distance to the monitor's corner: at Left 100 on a monitor starting at 0, the
      // form goes to 2020 on one starting at 1920.
      SetBounds(Left() - depart.Left + arrivee.Left, Top() - depart.Top + arrivee.Top, Width(), Height());
      return;
    }
    case TPosition::poScreenCenter: centre = Centre(zone); break;
    case TPosition::poDesktopCenter: {
      // Grows into the smallest rectangle that holds every monitor; coordinates may be negative.
      TRect bureau = moniteurs.Monitors(0).BoundsRect;
      for (int i = 1; i < moniteurs.MonitorCount(); ++i) {
        const TRect r = moniteurs.Monitors(i).BoundsRect;
        bureau = Rect(std::min(bureau.Left, r.Left), std::min(bureau.Top, r.Top), std::max(bureau.Right, r.Right), std::max(bureau.Bottom, r.Bottom));
      }
      // Returns without the work area limits below, so the form may straddle two monitors.
      SetBounds(Centre(bureau).X - Width() / 2, Centre(bureau).Y - Height() / 2, Width(), Height());
      return;
    }
    case TPosition::poMainFormCenter:
    case TPosition::poOwnerFormCenter: {
      const TCustomForm* autour = Position == TPosition::poOwnerFormCenter && OwnerForm != nullptr ? OwnerForm : MainForm();
      // A form that would be centred on itself, or on none, goes to the middle of the work area.
      centre = autour != nullptr && autour != this ? Centre(autour->BoundsRect()) : Centre(zone);
      break;
    }
  }
  int gauche = centre.X - Width() / 2, haut = centre.Y - Height() / 2;
  // Inside the work area, its top-left corner first.
  gauche = std::max(zone.Left, std::min(gauche, zone.Right - Width()));
  // The order matters for a form larger than the area: with a Top of 0, a Bottom of 1040 and a
  // height of 1200, min gives at most -160 and max brings it back to 0, so the top stays in view.
  haut = std::max(zone.Top, std::min(haut, zone.Bottom - Height()));
  SetBounds(gauche, haut, Width(), Height());
}

// This is the living list itself, not a copy: creating or destroying a form while looping over it
// invalidates the loop.
const std::vector<TCustomForm*>& TCustomForm::Formes() { return ListeFormes(); }

TCustomForm::TCustomForm(TWinControl* AParent) : TWinControl(AParent) {
  ListeFormes().push_back(this);
  // A click on the form's background leaves the focus in the control that has it.
  SetFocusAuClic(false);
}

TCustomForm::~TCustomForm() {
  if (gFormePrincipale == this) gFormePrincipale = nullptr;
  auto& formes = ListeFormes();
  formes.erase(std::remove(formes.begin(), formes.end(), this), formes.end());
}

void TCustomForm::SetCaption(const std::u16string& ACaption) {
  FCaption = ACaption;
  Handle()->setWindowTitle(VersQString(ACaption));
  // Sent last, so that a handler reading the caption finds the new text.
  Perform(CM_TEXTCHANGED);
}

void TCustomForm::SetModalResult(int AResultat) {
  FModalResult = AResultat;
  // The modal loop may be blocked in its wait: a message wakes it to see the result.
  if (FModal && AResultat != mrNone) PostMessage(WM_NULL);
}

void TCustomForm::SetVisible(bool AVisible) {
  // Without a change nothing is placed and neither OnShow nor OnHide fires.
  if (AVisible == Visible()) return;
  if (AVisible) AppliquerPosition();
  TWinControl::SetVisible(AVisible);
  if (AVisible) DoShow();
  else DoHide();
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

// Runs a nested message loop, so the caller waits here while the program goes on handling
// messages. Calls may nest: each one disables the forms still enabled, the outer modal one
// included, and enables the same ones at its end.
int TCustomForm::ShowModal() {
  if (Visible() || FModal) throw EOperationFenetre("Impossible de rendre modale une fenêtre visible");
  TApplication* application = TApplication::Instance();
  if (application == nullptr) throw EOperationFenetre("Pas de boucle de messages pour une fenêtre modale");
  // The owner gets the activation back when the modal window goes: the active form, else the one
  // named, else the main form.
  TCustomForm* proprietaire = ActiveForm();
  if (proprietaire == nullptr || proprietaire == this) proprietaire = OwnerForm != nullptr ? OwnerForm : MainForm();
  // Without another form, no window gets the activation back.
  if (proprietaire == this) proprietaire = nullptr;
  // The other windows take no input while the modal one shows.
  std::vector<TCustomForm*> desactivees;
  // Hidden forms are disabled too, so one that appears during the wait takes no input. Those
  // already disabled are left out of the list and stay so afterwards.
  for (TCustomForm* forme : Formes())
    if (forme != this && forme->Parent() == nullptr && forme->Enabled()) {
      forme->SetEnabled(false);
      desactivees.push_back(forme);
    }
  // Forms may be destroyed while the loop runs; this looks the pointer up without following it.
  const auto vivante = [](TCustomForm* AForme) { return std::find(Formes().begin(), Formes().end(), AForme) != Formes().end(); };
  // A press on a window it disabled leaves the keyboard here: the windowing system activates the
  // window pressed, and the activation comes back at once (to the innermost modal form, the only
  // one enabled).
  const int filtre = InstallerFiltreSouris([this](unsigned AMessage, TWinControl* ACible, TPoint) {
    const bool pression = AMessage == WM_LBUTTONDOWN || AMessage == WM_RBUTTONDOWN || AMessage == WM_MBUTTONDOWN ||
                          AMessage == WM_LBUTTONDBLCLK || AMessage == WM_RBUTTONDBLCLK || AMessage == WM_MBUTTONDBLCLK;
    // Each nested modal form has its own filter; an outer one is disabled by the inner, so its
    // filter stops here.
    if (!pression || ACible == nullptr || !Visible() || !Enabled()) return false;
    TWinControl* haut = ACible;
    while (haut->Parent() != nullptr) haut = haut->Parent();
    if (haut != this && !haut->Enabled()) Handle()->activateWindow();
    // The press is never swallowed: it goes on to the other filters and to its target.
    return false;
  });
  // Shared by the normal end and the exception. FModal is cleared before Hide, so code run by the
  // hiding sees a form no longer modal. The owner comes last, because it may be among the forms
  // just enabled.
  const auto terminer = [&] {
    RetirerFiltreSouris(filtre);
    FModal = false;
    Hide();
    for (TCustomForm* forme : desactivees)
      if (vivante(forme)) forme->SetEnabled(true);
    if (proprietaire != nullptr && vivante(proprietaire) && proprietaire->Visible()) proprietaire->Handle()->activateWindow();
  };
  // Clears the result of an earlier showing, which would end the loop at once. It comes before
  // Show, so a result set in OnShow counts: the loop is then not entered and OnCloseQuery is not
  // asked.
  FModalResult = mrNone;
  FModal = true;
  int resultat = mrNone;
  try {
    Show();
    Handle()->activateWindow();
    // When the application terminates first, the loop ends without a result and ShowModal returns
    // mrNone.
    while (FModalResult == mrNone && !application->Terminated()) {
      application->HandleMessage();
      if (FModalResult != mrNone) {
        // Closing may be refused: the loop then goes on.
        bool peutFermer = true;
        if (OnCloseQuery) OnCloseQuery(this, peutFermer);
        if (!peutFermer) FModalResult = mrNone;
      }
    }
    // Copied before the clean-up, whose handlers could change the member.
    resultat = FModalResult;
  } catch (...) {
    terminer();
    throw;
  }
  terminer();
  return resultat;
}

void TCustomForm::Close() {
  // Only sets the result here: the modal loop then asks OnCloseQuery, and OnClose is not called.
  if (FModal) {
    SetModalResult(mrCancel);
    return;
  }
  bool peutFermer = true;
  if (OnCloseQuery) OnCloseQuery(this, peutFermer);
  if (!peutFermer) return;
  // OnClose may replace this default; caNone leaves the form as it is.
  TCloseAction action = TCloseAction::caHide;
  if (OnClose) OnClose(this, action);
  if (action == TCloseAction::caHide || action == TCloseAction::caFree) Hide();
  else if (action == TCloseAction::caMinimize) Handle()->showMinimized();
}

void TCustomForm::DefaultHandler(TMessage& AMessage) {
  if (AMessage.Msg == WM_CLOSE) {
    // The windowing system's close goes through Close, never straight to Qt.
    Close();
    return;
  }
  TWinControl::DefaultHandler(AMessage);
}

TWindowState TCustomForm::WindowState() const {
  const Qt::WindowStates etat = Handle()->windowState();
  // Tested first, as Qt can report a window as minimised and maximised together.
  if (etat & Qt::WindowMinimized) return TWindowState::wsMinimized;
  if (etat & Qt::WindowMaximized) return TWindowState::wsMaximized;
  return TWindowState::wsNormal;
}

void TCustomForm::SetWindowState(TWindowState AValeur) {
  const Qt::WindowStates etat = AValeur == TWindowState::wsMaximized   ? Qt::WindowMaximized
                                : AValeur == TWindowState::wsMinimized ? Qt::WindowMinimized
                                                                       : Qt::WindowNoState;
  Handle()->setWindowState(etat);
}

namespace {

std::vector<std::pair<int, TFindGlobalComponent>>& Chercheurs() {
  static std::vector<std::pair<int, TFindGlobalComponent>> chercheurs;
  return chercheurs;
}

}  // namespace

int RegisterFindGlobalComponentProc(TFindGlobalComponent AProc) {
  // Starts at 1 and is never reset, so the number of a removed finder is not given again.
  static int prochain = 0;
  Chercheurs().emplace_back(++prochain, std::move(AProc));
  return prochain;
}

// An unknown number removes nothing.
void UnRegisterFindGlobalComponentProc(int ANumero) {
  auto& chercheurs = Chercheurs();
  chercheurs.erase(std::remove_if(chercheurs.begin(), chercheurs.end(), [ANumero](const auto& c) { return c.first == ANumero; }),
                   chercheurs.end());
}

// A finder answers null to pass the question on. It must not register or unregister finders while
// it runs, as that changes the list being walked.
TWinControl* FindGlobalComponent(const std::u16string& AName) {
  for (const auto& [numero, chercheur] : Chercheurs())
    if (TWinControl* trouve = chercheur(AName)) return trouve;
  return nullptr;
}
