/*
 * Keeps one static record of the in-place entry and turns keys, mouse presses and program requests
 * into changes of its state. A field hands its keys to TraiterToucheSaisie, which asks a
 * validation function whether they end the entry; presses elsewhere arrive through
 * CrochetSourisSaisie, installed as a mouse filter while a field is registered. Both just write
 * the state: hiding the field, using its value and unregistering it are left to the code that runs
 * the entry. That code registers the field first and may replay the leaving press last.
 */
#include "ui/controls/saisie/GestionSaisies.h"

#include <algorithm>
#include <utility>

#include "platform/vcl/Application.h"
#include "platform/vcl/controles/EntreeSynthetique.h"
#include "platform/vcl/controles/FiltreSouris.h"

namespace {

struct TEtatGlobal {
  TEtatSaisie Etat = TEtatSaisie::esInit;
  // Kept apart from Etat because it outlasts it: a validation by key followed by esError still
  // reads as ended by the keyboard, until esInit is set through SetEtatSaisie.
  bool Clavier = false;
  // Not owned. It is dereferenced on each query and filtered press, so the field must be
  // unregistered before it is destroyed.
  IControleDynamiqueSaisie* Controle = nullptr;
  // The number InstallerFiltreSouris gave; 0 when no filter is installed.
  int Filtre = 0;
  std::function<bool()> EstEnSaisie;
  std::optional<TClicDeSortie> Clic;
};

TEtatGlobal& Global() {
  static TEtatGlobal etat;
  return etat;
}

bool EstEnSaisieParDefaut() {
  IControleDynamiqueSaisie* controle = Global().Controle;
  // A registered field that was hidden, as Placer does for an empty rectangle, does not count as a
  // running entry.
  return controle != nullptr && controle->EstVisible();
}

// The down message of a press's button (a double press is a press); 0 for any other message.
unsigned MessagePression(unsigned AMessage) {
  switch (AMessage) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return WM_LBUTTONDOWN;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: return WM_RBUTTONDOWN;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: return WM_MBUTTONDOWN;
    default: return 0;
  }
}

// The press and its release, posted to the control under the point now.
void RejouerClic(const TClicDeSortie& AClic) {
  if (TSingletonGestionSaisies::EstEnSaisie()) return;
  TWinControl* cible = WindowFromPoint(AClic.Point);
  if (cible == nullptr || !cible->Enabled() ||
      cible->Perform(WM_NCHITTEST, 0, MAKELPARAM(AClic.Point.X, AClic.Point.Y)) != HTCLIENT)
    return;
  // The hit test above takes screen coordinates, but a client mouse message carries client ones,
  // hence the conversion here.
  const TPoint point = cible->ScreenToClient(AClic.Point);
  const WPARAM bouton = AClic.Message == WM_LBUTTONDOWN ? MK_LBUTTON : AClic.Message == WM_RBUTTONDOWN ? MK_RBUTTON : MK_MBUTTON;
  // Each down message has its up message next to it.
  cible->PostMessage(AClic.Message, bouton, MAKELPARAM(point.X, point.Y));
  // WM_LBUTTONDOWN is 0x0201, so adding 1 gives 0x0202, WM_LBUTTONUP. The button flag is 0 because
  // the button is no longer held.
  cible->PostMessage(AClic.Message + 1, 0, MAKELPARAM(point.X, point.Y));
}

}  // namespace

TEtatSaisie TSingletonGestionSaisies::EtatSaisie() { return Global().Etat; }

void TSingletonGestionSaisies::SetEtatSaisie(TEtatSaisie AEtat) {
  Global().Etat = AEtat;
  if (AEtat == TEtatSaisie::esInit) Global().Clavier = false;
  else if (AEtat == TEtatSaisie::esValidationParClavier) Global().Clavier = true;
}

bool TSingletonGestionSaisies::EstEnSaisie() {
  const auto& implementation = Global().EstEnSaisie;
  // A replacement answers alone, without a look at the registered field, and SortirSiEnSaisie, the
  // mouse filter and the replay of a press all follow its answer.
  return implementation ? implementation() : EstEnSaisieParDefaut();
}

bool TSingletonGestionSaisies::SortirSiEnSaisie(bool AAbandonner) {
  if (!EstEnSaisie()) return false;
  // This marks the state and returns at once: the field can still be visible when the caller gets
  // True.
  SetEtatSaisie(AAbandonner ? TEtatSaisie::esAnnulation : TEtatSaisie::esValidationParSortirSiEnSaisie);
  return true;
}

bool TSingletonGestionSaisies::SaisieTermineeAvecClavier() { return Global().Clavier; }

void TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(IControleDynamiqueSaisie* AControle) {
  TEtatGlobal& global = Global();
  // The old filter goes first, so registering a second field without unregistering the first still
  // leaves one filter installed.
  if (global.Filtre != 0) {
    RetirerFiltreSouris(global.Filtre);
    global.Filtre = 0;
  }
  global.Controle = AControle;
  // Unregistering stops here, which leaves the state and the kept press readable after the entry
  // has ended.
  if (AControle == nullptr) return;
  // Written directly, so the keyboard flag keeps its value here; the constructor of TChampsSaisie
  // clears it through SetEtatSaisie.
  global.Etat = TEtatSaisie::esInit;
  global.Clic.reset();
  global.Filtre = InstallerFiltreSouris(&CrochetSourisSaisie);
}

IControleDynamiqueSaisie* TSingletonGestionSaisies::ControleDynamiqueSaisie() { return Global().Controle; }

std::optional<TClicDeSortie> TSingletonGestionSaisies::ClicDeSortie() { return Global().Clic; }

void TSingletonGestionSaisies::RejouerClicDeSortie() {
  // The record is emptied before the call is queued, so a second call replays nothing. The queued
  // call holds its own copy, which the registration of a new field cannot clear.
  const std::optional<TClicDeSortie> clic = std::exchange(Global().Clic, std::nullopt);
  if (clic) TApplication::PosterAppel([clic = *clic] { RejouerClic(clic); });
}

void TSingletonGestionSaisies::SetImplementationEstEnSaisie(std::function<bool()> AImplementation) {
  Global().EstEnSaisie = std::move(AImplementation);
}

bool EstDansChampSaisie(TWinControl* ACible, TWinControl* AChamp) {
  if (AChamp == nullptr) return false;
  if (ACible == AChamp) return true;
  // A modal box above the field's form: its presses are its own.
  TWinControl* forme = AChamp;
  while (forme->Parent() != nullptr) forme = forme->Parent();
  // Returning True here makes the mouse filter let the press through; otherwise the modal box
  // could not be clicked during the entry.
  if (!forme->Enabled()) return true;
  for (TWinControl* c = ACible; c != nullptr; c = c->Parent())
    if (c == AChamp) return true;
  return false;
}

bool CrochetSourisSaisie(unsigned AMessage, TWinControl* ACible, TPoint APoint) {
  bool visee = false;
  switch (AMessage) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    // Right and middle releases are swallowed like their presses, but MessagePression gives 0 for
    // them, so they are not kept for replay. A left release is not in the list and passes.
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      visee = true;
      break;
    case WM_MOUSEMOVE: {
      // A move over a non-client band (a title bar, a frame) counts; over a client area it passes.
      if (ACible == nullptr) return false;
      const LRESULT code = ACible->Perform(WM_NCHITTEST, 0, MAKELPARAM(APoint.X, APoint.Y));
      visee = code != HTCLIENT && code != HTNOWHERE;
      break;
    }
    default:
      return false;
  }
  if (!visee) return false;
  IControleDynamiqueSaisie* controle = TSingletonGestionSaisies::ControleDynamiqueSaisie();
  if (controle == nullptr || EstDansChampSaisie(ACible, controle->GetHandle())) return false;
  if (TSingletonGestionSaisies::EstEnSaisie()) {
    // The press that ends it is kept, for a caller that lets it act once the value is dealt with
    // (the focus it gave the control under it may have validated the entry first).
    const unsigned pression = MessagePression(AMessage);
    // The first press wins: in a double click elsewhere, the second press does not replace the
    // point already kept.
    if (pression != 0 && !Global().Clic) Global().Clic = TClicDeSortie{pression, APoint};
    TSingletonGestionSaisies::SetEtatSaisie(TEtatSaisie::esValidationParClickAilleurs);
  }
  // Reached even when no entry is running any more: presses elsewhere stay swallowed until the
  // field is unregistered.
  return true;
}

bool ClasserToucheDeValidation(std::initializer_list<uint16_t> ATouches, uint16_t AKey, TShiftState AShift, bool AuDebut,
                               bool ALaFin, TypeToucheDeValidation& ATouche) {
  // A key must be in the caller's list and also pass its own condition below. With Right accepted
  // and the text "12", the key validates when the caret is at 2, but at 1 it is refused and stays
  // with the field to move the caret. Ctrl+Right validates from both places.
  if (std::find(ATouches.begin(), ATouches.end(), AKey) == ATouches.end()) return false;
  const bool shift = (AShift & ssShift) != 0, ctrl = (AShift & ssCtrl) != 0;
  using T = TypeToucheDeValidation;
  T touche = T::tvAucune;
  switch (AKey) {
    case VK_TAB: touche = shift ? T::tvTabulationArriere : T::tvTabulationAvant; break;
    case VK_RETURN: if (shift) return false; touche = T::tvRetour; break;
    case VK_PRIOR: touche = T::tvPageHaut; break;
    case VK_NEXT: touche = T::tvPageBas; break;
    // Without Ctrl, End and Home are refused, so they still move the caret inside the field.
    case VK_END: if (!ctrl) return false; touche = T::tvFin; break;
    case VK_HOME: if (!ctrl) return false; touche = T::tvDebut; break;
    case VK_LEFT: if (!ctrl && !AuDebut) return false; touche = T::tvFlecheGauche; break;
    case VK_UP: if (shift) return false; touche = T::tvFlecheHaut; break;
    case VK_RIGHT: if (!ctrl && !ALaFin) return false; touche = T::tvFlecheDroite; break;
    case VK_DOWN: if (shift) return false; touche = T::tvFlecheBas; break;
    default: return false;
  }
  // Written last, so that a refused key leaves the caller's value untouched.
  ATouche = touche;
  return true;
}

bool ValiderParRetour(uint16_t AKey, TShiftState AShift, bool AuDebut, bool ALaFin, TypeToucheDeValidation& ATouche) {
  return ClasserToucheDeValidation({VK_RETURN}, AKey, AShift, AuDebut, ALaFin, ATouche);
}

bool ValiderParRetourOuTabulation(uint16_t AKey, TShiftState AShift, bool AuDebut, bool ALaFin,
                                  TypeToucheDeValidation& ATouche) {
  return ClasserToucheDeValidation({VK_RETURN, VK_TAB}, AKey, AShift, AuDebut, ALaFin, ATouche);
}

bool ValiderCelluleListe(uint16_t AKey, TShiftState AShift, bool AuDebut, bool ALaFin, TypeToucheDeValidation& ATouche) {
  return ClasserToucheDeValidation({VK_RETURN, VK_TAB, VK_RIGHT}, AKey, AShift, AuDebut, ALaFin, ATouche);
}

TypeFnToucheValidation AvecTabulations(const TypeFnToucheValidation& AFnTouche) {
  // The function is captured by copy because the result outlives this call.
  return [AFnTouche](uint16_t AKey, TShiftState AShift, bool AuDebut, bool ALaFin, TypeToucheDeValidation& ATouche) {
    // Tab is settled here, whether or not AFnTouche accepts it. Ctrl+Tab goes on to AFnTouche, and
    // is refused when there is none, since Enter is then the one key accepted.
    if (AKey == VK_TAB && (AShift & (ssCtrl | ssAlt)) == 0) return ClasserToucheDeValidation({VK_TAB}, AKey, AShift, AuDebut, ALaFin, ATouche);
    return AFnTouche ? AFnTouche(AKey, AShift, AuDebut, ALaFin, ATouche) : ValiderParRetour(AKey, AShift, AuDebut, ALaFin, ATouche);
  };
}

bool TraiterToucheSaisie(TWinControl* AChamp, uint16_t& AKey, TShiftState AShift, bool AuDebut, bool ALaFin,
                         const TypeFnToucheValidation& AFnTouche, bool AVideAnnule, TypeToucheDeValidation& ATouche) {
  // Tested before the validation function, which therefore cannot give Escape another meaning.
  if (AKey == VK_ESCAPE) {
    TSingletonGestionSaisies::SetEtatSaisie(TEtatSaisie::esAnnulation);
    AKey = 0;
    return true;
  }
  // Both branches yield a temporary function, which the reference keeps alive until the end of the
  // call.
  const TypeFnToucheValidation& fonction = AFnTouche ? AFnTouche : TypeFnToucheValidation(&ValiderParRetour);
  if (!fonction(AKey, AShift, AuDebut, ALaFin, ATouche)) return false;
  if (AVideAnnule) {
    auto* controle = dynamic_cast<IControleDynamiqueSaisie*>(AChamp);
    // The key then goes on to the field's normal handling. ATouche has already been written at
    // this point, so it alone does not prove that the entry ended.
    if (controle != nullptr && controle->EstVide()) return false;
  }
  TSingletonGestionSaisies::SetEtatSaisie(TEtatSaisie::esValidationParClavier);
  AKey = 0;
  return true;
}

void SignalerErreurSaisie(std::exception_ptr AException, const std::function<void(std::exception_ptr)>& AAffichage) {
  // Set before the display, so the entry already counts as failed while AAffichage runs.
  TSingletonGestionSaisies::SetEtatSaisie(TEtatSaisie::esError);
  if (AAffichage) AAffichage(AException);
}
