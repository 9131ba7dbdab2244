#pragma once
// Reading the options of the report engine from a property tree: each key is read with the type
// it is written with, and only when it exists (the variable keeps its value otherwise). An
// enumeration out of its range raises EExceptionImpression naming the key.
#include "foundation/parametres/Proprietes.h"

bool LireEntierImp(const TProprietes& AProps, const String& APath, Integer& AValeur);
bool LireEntierImp(const TProprietes& AProps, const String& APath, SmallInt& AValeur);
bool LireBooleenImp(const TProprietes& AProps, const String& APath, bool& AValeur);
bool LireChaineImp(const TProprietes& AProps, const String& APath, String& AValeur);
bool LireReelImp(const TProprietes& AProps, const String& APath, long double& AValeur);
bool LireCardinalImp(const TProprietes& AProps, const String& APath, Cardinal& AValeur);
[[noreturn]] void LeverValeurHorsLimitesImp(const String& APath, Integer AValeur);

// An enumeration of AMax + 1 values stored as an integer.
template <typename T>
void LireEnumerationImp(const TProprietes& AProps, const String& APath, Integer AMax, T& AValeur) {
  Integer valeur = 0;
  if (!LireEntierImp(AProps, APath, valeur)) return;
  if (valeur < 0 || valeur > AMax) LeverValeurHorsLimitesImp(APath, valeur);
  AValeur = static_cast<T>(valeur);
}

// Adds an empty sub-tree at APath (the tree that holds the keys written after it).
void AjouterSousArbreImp(TProprietes& AProps, const String& APath);
