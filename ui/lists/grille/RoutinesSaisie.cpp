/*
 * Lets the user enter a text, whole number, time, password or check mark directly over a control,
 * waiting in a local message loop until the entry ends. TDeroulementSaisie holds the common part:
 * it registers the field, swaps the form's and the application's settings, loops while the state
 * shared through TSingletonGestionSaisies is esInit, then puts the settings back. A routine builds
 * it, prepares the field and calls Executer; only afterwards does it read the final state,
 * possibly turn it into a cancel, and copy the value out. The control and list variants first work
 * out the rectangle, the keys or both.
 */
#include "ui/lists/grille/RoutinesSaisie.h"

#include <memory>

#include "application/messages/MessagesSimples.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/controles/Form.h"
#include "ui/controls/saisie/ChampsSaisie.h"
#include "ui/lists/grille/QuilloCustomAbstractList.h"

RESOURCESTRING(TitreEntreeInvalide, u"Saisie incorrecte");
RESOURCESTRING(ErreurMinMaxEntier, u"Le nombre saisi doit être compris entre %d et %d.");

namespace {

// Meaningful only after the loop: esInit, and any state other than these two, counts as a new
// value.
bool NouvelleValeur(TEtatSaisie AEtat) { return AEtat != TEtatSaisie::esAnnulation && AEtat != TEtatSaisie::esError; }

// The two ends that come without a validation key. Only after these do the callers apply their
// empty and unchanged rules, so Enter on an unchanged text still answers True.
bool ValidationHorsClavier(TEtatSaisie AEtat) {
  return AEtat == TEtatSaisie::esValidationParClickAilleurs || AEtat == TEtatSaisie::esValidationParSortirSiEnSaisie;
}

// One entry from the field's registration to its release: the form's key preview off (unless
// told otherwise) and the application's exception handler replaced meanwhile; the destructor puts
// both back, unregisters the field and frees it, whatever happened.
template <class TChamp>
class TDeroulementSaisie {
 public:
  TDeroulementSaisie(TWinControl* AControl, bool AToucherApercu) : FApplication(TApplication::Instance()), FControle(AControl) {
    // Thrown before any setting is touched, so there is nothing to put back.
    if (FApplication == nullptr) throw EOperationFenetre("Pas de boucle de messages pour une saisie sur place");
    // AControl must not be null: the climb through its parents starts from it. If the topmost one
    // is not a TCustomForm, FForme stays null and the key preview is left alone.
    TWinControl* haut = AControl;
    while (haut->Parent() != nullptr) haut = haut->Parent();
    if (AToucherApercu) FForme = dynamic_cast<TCustomForm*>(haut);
    if (FForme != nullptr) {
      // With the preview on, the form would see the keys before the field does.
      FApercu = FForme->KeyPreviewActif;
      FForme->KeyPreviewActif = false;
    }
    Champ = std::make_unique<TChamp>(AControl);
    TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(Champ.get());
  }
  // The field is unregistered before it is freed, so that the singleton never points to a dead
  // control. This also runs when an exception leaves the routine between the construction and the
  // end of the loop.
  ~TDeroulementSaisie() {
    RestaurerGestionnaire();
    if (FForme != nullptr) FForme->KeyPreviewActif = FApercu;
    TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(nullptr);
    Champ.reset();
  }
  // A copy would put the settings back a second time.
  TDeroulementSaisie(const TDeroulementSaisie&) = delete;
  TDeroulementSaisie& operator=(const TDeroulementSaisie&) = delete;

  // Runs the local loop until the entry ends; AApresMessage runs after each message handled.
  template <class TApres>
  void Executer(TApres AApresMessage) {
    FAncien = FApplication->OnException();
    FRemplace = true;
    // The handler captures a copy of the former one, not this object, and falls back on
    // AfficherException when the application had none.
    const auto ancien = FAncien;
    FApplication->SetOnException([ancien](std::exception_ptr AException) {
      SignalerErreurSaisie(AException, ancien ? ancien : TApplication::TExceptionEvent(&TApplication::AfficherException));
    });
    // Nested loop: the caller stays blocked here while the application goes on handling messages.
    // The state must be esInit on arrival, or the loop ends at once; AApresMessage may set esInit
    // again to prolong an entry that was about to end.
    while (TSingletonGestionSaisies::EtatSaisie() == TEtatSaisie::esInit) {
      // The program is asked to end (a stop signal, the session's end): the entry is abandoned, as
      // when the window closes, so that the stop goes on.
      if (FApplication->Terminated()) {
        TSingletonGestionSaisies::SetEtatSaisie(TEtatSaisie::esAnnulation);
        break;
      }
      // An exception from a message or from AApresMessage goes to the handler set above instead of
      // unwinding the routine; the loop then tests the state again.
      try {
        FApplication->HandleMessage();
        AApresMessage();
      } catch (...) {
        FApplication->HandleException(std::current_exception());
      }
    }
    // Must come before Hide, since a hidden field no longer has the focus to give back.
    RendreFocus();
    Champ->Hide();
    // Done here rather than left to the destructor, so the caller's last steps already run under
    // the former handler.
    RestaurerGestionnaire();
  }

  std::unique_ptr<TChamp> Champ;

 private:
  // An entry ended from the keyboard gives the keyboard back to the control it lay over (hidden
  // while it has the focus, the field would pass it to whatever control comes next).
  void RendreFocus() {
    // If the user clicked another control, the field has lost the focus and that control keeps it.
    if (Champ->Focused() && FControle->CanFocus()) FControle->SetFocus();
  }
  void RestaurerGestionnaire() {
    // Makes the second call, from the destructor, do nothing; it also covers an entry whose loop
    // was never started, where FAncien was not filled.
    if (!FRemplace) return;
    FRemplace = false;
    FApplication->SetOnException(FAncien);
  }
  TApplication* FApplication;
  TWinControl* FControle;
  // Null when the preview must not be touched; the destructor then restores nothing on the form.
  TCustomForm* FForme = nullptr;
  bool FApercu = false;
  TApplication::TExceptionEvent FAncien;
  bool FRemplace = false;
};

// The order counts: a control that is still hidden cannot take the focus.
template <class TChamp>
void Montrer(TChamp& AChamp, const TRect& ARect) {
  AChamp.Placer(ARect);
  AChamp.Show();
  if (AChamp.CanFocus()) AChamp.SetFocus();
}

TRect ZoneDeSaisieDe(TWinControl* AControl) {
  auto* facade = dynamic_cast<IControleFacadeEdition*>(AControl);
  // A null control ends here too, as the cast then gives null. The callers compute the zone before
  // building the entry, so no setting has been changed yet.
  if (facade == nullptr) throw EIntfCastError(u"Interface non prise en charge");
  TRect zone;
  facade->ZoneDeSaisie(2, zone);
  return zone;
}

}  // namespace

bool SaisirTexteSurPlace(TWinControl* AControl, const TRect& ARect, int AMaxLength, bool AAutoSelect, bool AVideAnnule,
                         const TypeFnToucheValidation& AFnTouche, TypeToucheDeValidation& ATouche, std::u16string& ATexte,
                         const TypeProcKeyOverride& AKeyOverride, bool AInchangeAnnule) {
  TDeroulementSaisie<TChampsSaisieSimple> saisie(AControl, true);
  TChampsSaisieSimple& champ = *saisie.Champ;
  champ.SetParentFont(true);
  champ.SetBounds(champ.Left(), champ.Top(), champ.Width(), ARect.Height());
  champ.SetMaxLength(AMaxLength);
  champ.SetText(ATexte);
  champ.AutoSelect = AAutoSelect;
  champ.VideAnnule = AVideAnnule;
  champ.FnTouche = AFnTouche;
  champ.KeyOverride = AKeyOverride;
  Montrer(champ, ARect);
  saisie.Executer([] {});
  // Given back even when the answer is False, unlike ATexte, which changes only with True.
  ATouche = champ.ToucheValidation;
  // With "abc" left as it was and AInchangeAnnule set, a click elsewhere gives a cancel and False,
  // while a validation key gives True with "abc".
  if (ValidationHorsClavier(TSingletonGestionSaisies::EtatSaisie())) {
    if (AVideAnnule && champ.Text().empty()) TSingletonGestionSaisies::SetEtatSaisie(TEtatSaisie::esAnnulation);
    else if (AInchangeAnnule && champ.Text() == ATexte) TSingletonGestionSaisies::SetEtatSaisie(TEtatSaisie::esAnnulation);
  }
  if (!NouvelleValeur(TSingletonGestionSaisies::EtatSaisie())) return false;
  ATexte = champ.Text();
  return true;
}

bool SaisirEntierSurPlaceEtendu(TWinControl* AControl, const TRect& ARect, bool AAutoriserNegatif, int AMin, int AMax,
                                bool AAutoSelect, bool AVideAnnule, const TypeFnToucheValidation& AFnTouche,
                                TypeToucheDeValidation& ATouche, int& AValeur, bool& AVide, bool AVideAutorise,
                                bool AAfficherTexteSpecial, const std::u16string& AMessage, bool AInchangeAnnule) {
  TDeroulementSaisie<TChampsSaisieEntier> saisie(AControl, true);
  TChampsSaisieEntier& champ = *saisie.Champ;
  champ.SetParentFont(true);
  champ.SetBounds(champ.Left(), champ.Top(), champ.Width(), ARect.Height());
  champ.AutoSelect = AAutoSelect;
  champ.VideAnnule = AVideAnnule;
  champ.FnTouche = AFnTouche;
  champ.VideAutorise = AVideAutorise;
  champ.SetBornes(AAutoriserNegatif, AMin, AMax);
  // The special text wins over the empty start, and the empty start over AValeur.
  if (AAfficherTexteSpecial) champ.AfficherTexteSpecial();
  else if (AVide && AVideAutorise) champ.Clear();
  else champ.SetValeur(AValeur);
  // Taken after the field is filled, so a refused entry returns to exactly what was first shown,
  // be it a number or nothing.
  const std::u16string initial = champ.Text();
  Montrer(champ, ARect);
  // Runs after each message and judges an end before the loop sees it. With bounds 1 to 10, typing
  // 12 and Enter shows the message, restores the initial text and sets esInit, so the loop goes
  // on; typing 7 leaves the state alone and the loop ends.
  saisie.Executer([&] {
    const TEtatSaisie etat = TSingletonGestionSaisies::EtatSaisie();
    if (etat == TEtatSaisie::esInit || etat == TEtatSaisie::esAnnulation) return;
    if (champ.AfficheTexteSpecial()) {
      TSingletonGestionSaisies::SetEtatSaisie(TEtatSaisie::esAnnulation);
      return;
    }
    if (champ.DansBornes()) return;
    // The program is ending the entry, so no message is shown and the entry is not resumed.
    if (etat == TEtatSaisie::esValidationParSortirSiEnSaisie) {
      TSingletonGestionSaisies::SetEtatSaisie(TEtatSaisie::esAnnulation);
      return;
    }
    AfficherMessageSimple(true, AMessage.empty() ? Format(LoadResString(ErreurMinMaxEntier), {AMin, AMax}) : AMessage,
                          LoadResString(TitreEntreeInvalide), kGenreInformation, mbOK);
    // Tested after the message: the entry resumes only if the field still holds the focus.
    if (champ.Focused()) {
      champ.SetText(initial);
      TSingletonGestionSaisies::SetEtatSaisie(TEtatSaisie::esInit);
      champ.SelectAll();
    } else {
      TSingletonGestionSaisies::SetEtatSaisie(TEtatSaisie::esAnnulation);
    }
  });
  ATouche = champ.ToucheValidation;
  if (ValidationHorsClavier(TSingletonGestionSaisies::EtatSaisie())) {
    if (AVideAnnule && champ.EstVide()) TSingletonGestionSaisies::SetEtatSaisie(TEtatSaisie::esAnnulation);
    else if (AInchangeAnnule && champ.Valeur() == AValeur) TSingletonGestionSaisies::SetEtatSaisie(TEtatSaisie::esAnnulation);
  }
  if (!NouvelleValeur(TSingletonGestionSaisies::EtatSaisie())) return false;
  AValeur = champ.Valeur();
  AVide = champ.EstVide();
  return true;
}

bool SaisirEntierSurPlace(TWinControl* AControl, const TRect& ARect, bool AAutoriserNegatif, int AMin, int AMax,
                          bool AAutoSelect, bool AVideAnnule, const TypeFnToucheValidation& AFnTouche,
                          TypeToucheDeValidation& ATouche, int& AValeur, bool AAfficherTexteSpecial,
                          const std::u16string& AMessage, bool AInchangeAnnule) {
  // Empty is not allowed here, so the field starts with AValeur or the special text, and the
  // emptiness answer is dropped.
  bool vide = false;
  return SaisirEntierSurPlaceEtendu(AControl, ARect, AAutoriserNegatif, AMin, AMax, AAutoSelect, AVideAnnule, AFnTouche,
                                    ATouche, AValeur, vide, false, AAfficherTexteSpecial, AMessage, AInchangeAnnule);
}

bool SaisirEntierDansControle(TWinControl* AControl, bool AAutoriserNegatif, int AMin, int AMax, bool AAutoSelect,
                              bool AVideAnnule, const TypeFnToucheValidation& AFnTouche, TypeToucheDeValidation& ATouche,
                              int& AValeur, bool AAfficherTexteSpecial, const std::u16string& AMessage) {
  // The field and the state are shared by all entries, so a new one cannot start over one still
  // running. AValeur and ATouche are untouched by this answer.
  if (TSingletonGestionSaisies::SortirSiEnSaisie(false)) return false;
  return SaisirEntierSurPlace(AControl, ZoneDeSaisieDe(AControl), AAutoriserNegatif, AMin, AMax, AAutoSelect, AVideAnnule,
                              AFnTouche, ATouche, AValeur, AAfficherTexteSpecial, AMessage, true);
}

bool SaisirHeureSurPlace(TWinControl* AControl, const TRect& ARect, char16_t ASeparateur, bool AAutoSelect, bool AVideAnnule,
                         const TypeFnToucheValidation& AFnTouche, TypeToucheDeValidation& ATouche, TDateTime& AHeure,
                         std::u16string& ATexte) {
  // Cleared first, so that every way out without a value leaves it empty.
  ATexte.clear();
  TDeroulementSaisie<TChampsSaisieHeure> saisie(AControl, true);
  TChampsSaisieHeure& champ = *saisie.Champ;
  champ.SetParentFont(true);
  champ.VideAnnule = AVideAnnule;
  champ.FnTouche = AFnTouche;
  champ.SetSeparateur(ASeparateur);
  champ.AutoSelect = AAutoSelect;
  champ.SetBounds(champ.Left(), champ.Top(), champ.Width(), ARect.Height());
  champ.SetHeure(AHeure);
  // Puts the caret after the last character.
  champ.SetSelStart(int(champ.EditText().size()));
  champ.Show();
  champ.Placer(ARect);
  saisie.Executer([] {});
  ATouche = champ.ToucheValidation;
  // There is no unchanged rule here: an hour left as it was and ended by a click elsewhere still
  // answers True.
  if (ValidationHorsClavier(TSingletonGestionSaisies::EtatSaisie()) && AVideAnnule && champ.EstVide())
    TSingletonGestionSaisies::SetEtatSaisie(TEtatSaisie::esAnnulation);
  if (!NouvelleValeur(TSingletonGestionSaisies::EtatSaisie())) return false;
  AHeure = champ.GetHeure();
  ATexte = champ.Text();
  return true;
}

bool SaisirHeureDansControle(TWinControl* AControl, char16_t ASeparateur, bool AAutoSelect, bool AVideAnnule,
                             const TypeFnToucheValidation& AFnTouche, TypeToucheDeValidation& ATouche, TDateTime& AHeure,
                             std::u16string& ATexte) {
  // Needed here as well, since the early answer below never reaches SaisirHeureSurPlace.
  ATexte.clear();
  if (TSingletonGestionSaisies::SortirSiEnSaisie(false)) return false;
  return SaisirHeureSurPlace(AControl, ZoneDeSaisieDe(AControl), ASeparateur, AAutoSelect, AVideAnnule, AFnTouche, ATouche,
                             AHeure, ATexte);
}

namespace {

// Tests one flag, as other operations may be under way at the same time.
bool EnCreation(const TQuilloCustomAbstractList* AListe) { return (AListe->OperationEnCours() & AvecCreation) != 0; }

// The keys that end a cell's entry: those of a row being created, else Tab, Shift+Tab and AFnTouche's.
TypeFnToucheValidation TouchesCellule(const TQuilloCustomAbstractList* AListe, const TypeFnToucheValidation& AFnTouche) {
  // During a creation AFnTouche is not consulted at all.
  return EnCreation(AListe) ? TypeFnToucheValidation(&ValiderCelluleListe) : AvecTabulations(AFnTouche);
}

}  // namespace

bool SaisirTexteDansListe(TQuilloCustomAbstractList* AListe, int ACol, int ARow, int AMaxLength, bool AAutoSelect,
                          bool AVideAnnule, const TypeFnToucheValidation& AFnTouche, TypeToucheDeValidation& ATouche,
                          std::u16string& ATexte, const TypeProcKeyOverride& AKeyOverride) {
  const bool creation = EnCreation(AListe);
  // The cell's rectangle is read once, before the loop starts.
  return SaisirTexteSurPlace(AListe, AListe->CellRect(ACol, ARow), AMaxLength, AAutoSelect, AVideAnnule,
                             TouchesCellule(AListe, AFnTouche), ATouche, ATexte, AKeyOverride,
                             !creation);
}

bool SaisirMotDePasseDansListe(TQuilloCustomAbstractList* AListe, int ACol, int ARow, int AMaxLength, bool AVideAnnule,
                               const TypeFnToucheValidation& AFnTouche, TypeToucheDeValidation& ATouche, std::u16string& ATexte) {
  TDeroulementSaisie<TChampsSaisieSimple> saisie(AListe, false);
  TChampsSaisieSimple& champ = *saisie.Champ;
  // Works on a copy, so that turning it black does not recolour the list.
  TFont police = AListe->CanvasCourant() != nullptr ? AListe->CanvasCourant()->Font : AListe->Font;
  police.Color = clBlack;
  champ.SetFont(police);
  champ.SetBounds(champ.Left(), champ.Top(), champ.Width(), AListe->GetRowHeights(ARow));
  champ.SetMaxLength(AMaxLength);
  champ.SetText(ATexte);
  champ.AutoSelect = true;
  champ.VideAnnule = AVideAnnule;
  champ.FnTouche = TouchesCellule(AListe, AFnTouche);
  // Set before Show, so the password is never displayed in clear.
  champ.SetPasswordChar(u'*');
  champ.Show();
  champ.Placer(AListe->CellRect(ACol, ARow));
  saisie.Executer([] {});
  ATouche = champ.ToucheValidation;
  // No empty or unchanged rule is applied after the loop; AVideAnnule acts only through the field.
  if (!NouvelleValeur(TSingletonGestionSaisies::EtatSaisie())) return false;
  ATexte = champ.Text();
  return true;
}

bool SaisirCocheDansListe(TQuilloCustomAbstractList* AListe, int ACol, int ARow, const TypeFnToucheValidation& AFnTouche,
                          TypeToucheDeValidation& ATouche, bool& ACoche) {
  TDeroulementSaisie<TChampsSaisieCoche> saisie(AListe, true);
  TChampsSaisieCoche& champ = *saisie.Champ;
  champ.SetCoche(ACoche);
  champ.FnTouche = TouchesCellule(AListe, AFnTouche);
  champ.Placer(AListe->CellRect(ACol, ARow));
  saisie.Executer([] {});
  ATouche = champ.ToucheValidation;
  // A mark left as it was is a value too, however the entry was validated.
  if (!NouvelleValeur(TSingletonGestionSaisies::EtatSaisie())) return false;
  ACoche = champ.Coche();
  return true;
}
