/*
 * Keeps number translations in one sub-table per key, made by the first addition; lookups never
 * create one.
 */
#include "userbase/services/TranslateurCle.h"

void TTranslateurCle::Ajouter(const String& ACle, Cardinal ASource, Cardinal ADestination) {
  auto* table = static_cast<TAssociationCardinalCardinal*>(GetValeur(ACle));
  if (table == nullptr) {
    table = new TAssociationCardinalCardinal(0, false);
    SetValeur(ACle, table);  // owned from here
  }
  table->SetValeur(ASource, ADestination);
}

bool TTranslateurCle::Chercher(const String& ACle, Cardinal ASource, Cardinal& ADestination) const {
  const auto* table = static_cast<const TAssociationCardinalCardinal*>(GetValeur(ACle));
  // A key without a table gives 0, which means no translation, and ADestination then stays
  // untouched.
  const Cardinal destination = table ? table->GetValeur(ASource) : 0;
  if (destination == 0) return false;
  ADestination = destination;
  return true;
}

// ASource is a copy, so ANumero can serve as both source and destination.
bool TTranslateurCle::Traduire(const String& ACle, Cardinal& ANumero) const { return Chercher(ACle, ANumero, ANumero); }
