#pragma once
// TTranslateurCle: the translation of article numbers of another base into numbers of this one,
// one association per table (keyed by the table's class name, created on first use, owned).
#include "foundation/conteneurs/Association.h"

class TTranslateurCle : public TAssociationStringObject {
  DECLARE_CLASS(TTranslateurCle, TAssociationStringObject)

 public:
  TTranslateurCle() : TAssociationStringObject(true, false) {}

  // ASource -> ADestination under the key (a later call for the same source replaces it); a
  // destination 0 forgets the source.
  void Ajouter(const String& ACle, Cardinal ASource, Cardinal ADestination);
  bool Chercher(const String& ACle, Cardinal ASource, Cardinal& ADestination) const;
  // ANumero replaced by its destination when there is one; whether it was.
  bool Traduire(const String& ACle, Cardinal& ANumero) const;
  void AjouterPourTable(const TObject* ATable, Cardinal ASource, Cardinal ADestination) {
    Ajouter(ATable->ClassName(), ASource, ADestination);
  }
  bool TraduirePourTable(const TObject* ATable, Cardinal& ANumero) const { return Traduire(ATable->ClassName(), ANumero); }
};
