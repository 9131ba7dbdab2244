#pragma once
// Work run behind a wait window. ExecuterEnPatientant hands the text and the work to the
// process-wide procedure (ProcedureExecuterEnPatientant): the small wait form (TPatienter) unless
// start-up installed another one; the controller's start-up installs ExecuterAvecFenetrePatience,
// a skinned wait window with an endless gauge. Whatever the work raises passes on once the window
// is hidden and freed. Main thread only.
#include <functional>
#include <string>

#include "foundation/attente/Progression.h"

class TKvbsSkinData;

using TProcedurePatience = std::function<void()>;
using TExecuteurPatience = std::function<void(const std::u16string& ATexte, const TProcedurePatience& AProc)>;

TExecuteurPatience& ProcedureExecuterEnPatientant();
void ExecuterEnPatientant(const std::u16string& ATexte, const TProcedurePatience& AProc);

// The skinned wait window of the program (skin 1 of the skin manager), shown when asked.
Ref<IProgression> CreerFenetrePatienceSkin(const std::u16string& ATexte, TKvPatienceOptions AOptions, bool AAfficher);
// Shows an endless wait window with the text, runs the work, hides and releases the window.
void ExecuterAvecFenetrePatience(const std::u16string& ATexte, const TProcedurePatience& AProc);
