#pragma once
// The in-place entry shared by the whole process: at most one entry field runs at a time. Its state
// (running, cancelled, failed, validated by a key, by a press elsewhere or by the program), the key
// that validated it, and the mouse pre-filter that ends it when the user presses anywhere but on
// the field (the press is then lost, unless the entry's caller lets it act afterwards). The rest
// of the program asks EstEnSaisie and SortirSiEnSaisie before acting on a command. Main thread
// only.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>

#include "foundation/objets/Interface.h"
#include "platform/vcl/controles/Control.h"

enum class TEtatSaisie {
  esInit,
  esAnnulation,
  esError,
  esValidationParClavier,
  esValidationParClickAilleurs,
  esValidationParSortirSiEnSaisie
};

enum class TypeToucheDeValidation : uint8_t {
  tvAucune,
  tvRetour,
  tvTabulationAvant,
  tvTabulationArriere,
  tvFlecheHaut,
  tvFlecheBas,
  tvDebut,
  tvFin,
  tvPageHaut,
  tvPageBas,
  tvFlecheGauche,
  tvFlecheDroite
};

// Filters or replaces a typed character (0: dropped) before the field handles it.
using TypeProcKeyOverride = std::function<void(char16_t& AKey)>;
// Whether a key validates the entry: AuDebut, no selection and the caret at 0; ALaFin, no selection
// and the caret after the last character. The validation key is written only on True.
using TypeFnToucheValidation =
    std::function<bool(uint16_t AKey, TShiftState AShift, bool AuDebut, bool ALaFin, TypeToucheDeValidation& ATouche)>;

// An entry field as the shared state sees it.
struct IControleDynamiqueSaisie : IInterface {
  DECLARE_IID(IControleDynamiqueSaisie, "{58366D2B-98DB-4F02-993B-22A3F5383FA0}")
  virtual bool EstVisible() = 0;
  virtual TWinControl* GetHandle() = 0;
  // Nothing typed.
  virtual bool EstVide() = 0;
};

// A control over which an entry field can be laid: the rectangle (client coordinates) to cover.
struct IControleFacadeEdition : IInterface {
  DECLARE_IID(IControleFacadeEdition, "{331FC059-5A73-43ED-A37E-DB928F064646}")
  virtual void ZoneDeSaisie(Byte AGenre, TRect& ARect) = 0;
};

// The press elsewhere that ended an entry (the pre-filter swallowed it): its button's down message
// (WM_LBUTTONDOWN, WM_RBUTTONDOWN or WM_MBUTTONDOWN) and its screen point.
struct TClicDeSortie {
  unsigned Message = 0;
  TPoint Point{};
};

// Only one entry at a time: callers register their field for the time of the entry and always
// unregister it.
class TSingletonGestionSaisies {
 public:
  TSingletonGestionSaisies() = delete;

  static TEtatSaisie EtatSaisie();
  // esInit clears the keyboard flag, esValidationParClavier sets it.
  static void SetEtatSaisie(TEtatSaisie AEtat);
  // A field is registered and visible.
  static bool EstEnSaisie();
  // Ends a running entry (cancelled with AAbandonner, else validated by the program): True; with no
  // entry, False and nothing changes.
  static bool SortirSiEnSaisie(bool AAbandonner);
  // The last entry was validated with a key.
  static bool SaisieTermineeAvecClavier();
  // Registers the field (state esInit, mouse pre-filter installed); none: unregisters it.
  static void AffecterControleDynamiqueSaisie(IControleDynamiqueSaisie* AControle);
  static IControleDynamiqueSaisie* ControleDynamiqueSaisie();
  // The press that ended the last entry, when a press elsewhere ended it (forgotten when the next
  // entry starts).
  static std::optional<TClicDeSortie> ClicDeSortie();
  // For an entry whose leaving click must still act: that press, and its release, are queued to
  // the loop, so that they come once the caller has dealt with the value (its messages answered).
  // They then go, as client messages, to the control under the point at that time, unless it is
  // disabled (a modal box above it), the point lies outside its client area or another entry runs.
  // The press is forgotten; nothing happens when no press ended the entry (a key did).
  static void RejouerClicDeSortie();
  // The implementation of EstEnSaisie (replaceable; the default one when reset to none).
  static void SetImplementationEstEnSaisie(std::function<bool()> AImplementation);
};

// Whether the control under the mouse lies in the entry field: the field itself or one of its
// children, or anything while the field's form is disabled (a modal box above it).
bool EstDansChampSaisie(TWinControl* ACible, TWinControl* AChamp);
// The mouse pre-filter of an entry: presses elsewhere (and moves over a non-client band) validate
// it and are swallowed; the press that ended a running entry is kept (ClicDeSortie).
bool CrochetSourisSaisie(unsigned AMessage, TWinControl* ACible, TPoint APoint);

// Classifies a key among the accepted ones (see the table in the .cpp).
bool ClasserToucheDeValidation(std::initializer_list<uint16_t> ATouches, uint16_t AKey, TShiftState AShift, bool AuDebut,
                               bool ALaFin, TypeToucheDeValidation& ATouche);
// {Enter}: the default when a caller gives none.
bool ValiderParRetour(uint16_t AKey, TShiftState AShift, bool AuDebut, bool ALaFin, TypeToucheDeValidation& ATouche);
// {Enter, Tab}.
bool ValiderParRetourOuTabulation(uint16_t AKey, TShiftState AShift, bool AuDebut, bool ALaFin,
                                  TypeToucheDeValidation& ATouche);
// {Enter, Tab, Right}: the cells of a row being created (Shift+Tab reported as going back).
bool ValiderCelluleListe(uint16_t AKey, TShiftState AShift, bool AuDebut, bool ALaFin, TypeToucheDeValidation& ATouche);
// Tab and Shift+Tab (without Ctrl nor Alt) validate, then AFnTouche's keys (none: Enter): a cell of
// a list, which Tab leaves for the next one.
TypeFnToucheValidation AvecTabulations(const TypeFnToucheValidation& AFnTouche);

// A key down in an entry field: Escape cancels; a validating key validates unless AVideAnnule and
// the field is empty. True when the key is consumed (AKey set to 0).
bool TraiterToucheSaisie(TWinControl* AChamp, uint16_t& AKey, TShiftState AShift, bool AuDebut, bool ALaFin,
                         const TypeFnToucheValidation& AFnTouche, bool AVideAnnule, TypeToucheDeValidation& ATouche);

// The application's exception handler during an entry: the entry fails (esError), then the
// exception goes to AAffichage (the handler that was in place).
void SignalerErreurSaisie(std::exception_ptr AException, const std::function<void(std::exception_ptr)>& AAffichage);
