#pragma once
// The filters of the object-base browser: each works on the visible rows only and hides rows,
// then the display order is made again. Main thread.
#include <vector>

#include "admin/apercubase/AffichageTableXi.h"

// The logical filters, in the order of the column menu.
enum class TOperateurFiltre { Superieur, SuperieurEgal, Egal, Different, InferieurEgal, Inferieur, Contient, NeContientPas,
  ContientCasse, NeContientPasCasse };
// ">", ">=", "=", "<>", "<=", "<", "Contains", "NOT Contains", "Contains (Case sensitive)",
// "NOT Contains (Case sensitive)".
String LibelleOperateur(TOperateurFiltre AOperateur);
// The operators a column offers: the six comparisons for integer and floating-point columns,
// "=", "<>" and the four containments for the others.
std::vector<TOperateurFiltre> OperateursColonne(const TAffichageTableXi& ATable, int ACol);

// Keeps the visible rows where (value of the column) (operator) (AValeur) holds. An integer
// column needs an integer, a floating-point one a number written with "." as decimal separator;
// numeric columns compare numbers, the others "=" and "<>" without regard to case, the
// containments as their names say. False, nothing changed, when the value is empty, unreadable or
// the operator does not suit the column; rows whose own value does not convert are hidden.
bool FiltrerLogique(TAffichageTableXi& ATable, int ACol, TOperateurFiltre AOperateur, const String& AValeur);
// The values of AListe (blanks removed, split on commas): AGarder keeps the visible rows whose
// value is one of them (without regard to case), else hides them.
void FiltrerParValeurs(TAffichageTableXi& ATable, int ACol, const String& AListe, bool AGarder);
// The rows marked with an invalid reference in the column kept (AGarder) or hidden.
void FiltrerReferencesInvalides(TAffichageTableXi& ATable, int ACol, bool AGarder);
// The selected visible rows kept (AGarder) or hidden.
void FiltrerSelection(TAffichageTableXi& ATable, bool AGarder);
// Every row shown again.
void AnnulerFiltres(TAffichageTableXi& ATable);
