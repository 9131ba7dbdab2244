#pragma once
// The in-place entry routines: each lays an entry field over a rectangle of a control (a cell of a
// list, the edit area of a panel), runs a local loop until the entry ends, applies the final cancel
// rules and answers True with the new value, or False (cancelled, failed) leaving the value as it
// was. ATouche gets the last key the validation function accepted (tvAucune: none). During the
// entry the form's key preview is off and the application's exception handler ends the entry with
// esError; both are restored on every path. An entry that ends with the focus in its field gives the
// focus back to the control it lay over. A missing validation function means Enter only.
// Main thread only, with the application's loop (TApplication) living.
#include <string>

#include "foundation/support/Types.h"
#include "ui/controls/saisie/GestionSaisies.h"

class TQuilloCustomAbstractList;

bool SaisirTexteSurPlace(TWinControl* AControl, const TRect& ARect, int AMaxLength, bool AAutoSelect, bool AVideAnnule,
                         const TypeFnToucheValidation& AFnTouche, TypeToucheDeValidation& ATouche, std::u16string& ATexte,
                         const TypeProcKeyOverride& AKeyOverride, bool AInchangeAnnule);

// Over the cell (ACol, ARow) of the list. During the list's creation loop the cell keys (Enter, Tab,
// Shift+Tab, Right) validate and an unchanged text is a value; otherwise Tab, Shift+Tab and
// AFnTouche's keys validate and an unchanged text is a cancel (but for a key).
bool SaisirTexteDansListe(TQuilloCustomAbstractList* AListe, int ACol, int ARow, int AMaxLength, bool AAutoSelect,
                          bool AVideAnnule, const TypeFnToucheValidation& AFnTouche, TypeToucheDeValidation& ATouche,
                          std::u16string& ATexte, const TypeProcKeyOverride& AKeyOverride);
// A password over the cell: shown as "*", in the list's font in black; the text typed is the
// value even when unchanged. The form's key preview is left as it is.
bool SaisirMotDePasseDansListe(TQuilloCustomAbstractList* AListe, int ACol, int ARow, int AMaxLength, bool AVideAnnule,
                               const TypeFnToucheValidation& AFnTouche, TypeToucheDeValidation& ATouche, std::u16string& ATexte);
// A check mark over the cell, ACoche at first: Space turns it on or off; the keys as for a text.
bool SaisirCocheDansListe(TQuilloCustomAbstractList* AListe, int ACol, int ARow, const TypeFnToucheValidation& AFnTouche,
                          TypeToucheDeValidation& ATouche, bool& ACoche);

// AMin = AMax: no bounds. A value outside them is refused with AMessage (by default the bounds)
// and the entry goes on with the initial text; ended by the program, or once the field lost the
// focus, it is a cancel. With AAfficherTexteSpecial the special text shows first: left as it is,
// any validation is a cancel.
bool SaisirEntierSurPlaceEtendu(TWinControl* AControl, const TRect& ARect, bool AAutoriserNegatif, int AMin, int AMax,
                                bool AAutoSelect, bool AVideAnnule, const TypeFnToucheValidation& AFnTouche,
                                TypeToucheDeValidation& ATouche, int& AValeur, bool& AVide, bool AVideAutorise,
                                bool AAfficherTexteSpecial, const std::u16string& AMessage, bool AInchangeAnnule);
bool SaisirEntierSurPlace(TWinControl* AControl, const TRect& ARect, bool AAutoriserNegatif, int AMin, int AMax,
                          bool AAutoSelect, bool AVideAnnule, const TypeFnToucheValidation& AFnTouche,
                          TypeToucheDeValidation& ATouche, int& AValeur, bool AAfficherTexteSpecial,
                          const std::u16string& AMessage, bool AInchangeAnnule);
// Over the rectangle the control's IControleFacadeEdition gives; during another entry, ends it and
// answers False.
bool SaisirEntierDansControle(TWinControl* AControl, bool AAutoriserNegatif, int AMin, int AMax, bool AAutoSelect,
                              bool AVideAnnule, const TypeFnToucheValidation& AFnTouche, TypeToucheDeValidation& ATouche,
                              int& AValeur, bool AAfficherTexteSpecial, const std::u16string& AMessage);

// AHeure: a time of day; ATexte gets the text shown (empty when no new value).
bool SaisirHeureSurPlace(TWinControl* AControl, const TRect& ARect, char16_t ASeparateur, bool AAutoSelect, bool AVideAnnule,
                         const TypeFnToucheValidation& AFnTouche, TypeToucheDeValidation& ATouche, TDateTime& AHeure,
                         std::u16string& ATexte);
bool SaisirHeureDansControle(TWinControl* AControl, char16_t ASeparateur, bool AAutoSelect, bool AVideAnnule,
                             const TypeFnToucheValidation& AFnTouche, TypeToucheDeValidation& ATouche, TDateTime& AHeure,
                             std::u16string& ATexte);
