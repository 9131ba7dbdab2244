#pragma once
// The memo dialog: a text typed by the user in a resizable window with a label, an optional help
// text, "Valider" and "Annuler". Its skinned form is published as ISaisieMemo with the skinned
// controls; without one, nothing is shown and the dialog counts as cancelled.
#include "foundation/objets/DictionnaireExtensions.h"

struct TypeParamSaisieMemo {
  String Titre;       // the window's caption
  String Libelle;     // the label above the memo
  Integer Gauche = 0; // left and top both 0: centred on the main window
  Integer Haut = 0;
  String TexteAide;   // shown below, followed by how to insert a line break
  bool Actif = true;
  Integer LongueurMaximale = 0;  // 0: no limit
};

struct ISaisieMemo : IInterface {
  DECLARE_IID(ISaisieMemo, "{6D0E39E2-5A8B-4C4B-9C0A-2F4E8B7D1A53}")
  // True when confirmed, ATexte then holding the typed text; false when cancelled.
  virtual bool SaisirMemo(const TypeParamSaisieMemo& AParam, String& ATexte) = 0;
};
DECLARE_OBTENIR(ISaisieMemo)

// Through the published dialog, on the main thread; false (cancelled) when none can be shown.
bool SaisirMemo(const String& ATitre, const String& ALibelle, Integer AGauche, const String& ATexteAide, bool AActif,
                String& ATexte, Integer ALongueurMaximale, Integer AHaut);
