#pragma once
// The persistence delegate a network base gives a table it does not store (a table newer than the
// base's content): it only hands out Idents; nothing is recorded or written.
#include "foundation/objets/ObjetInterfacable.h"
#include "store/tables/PersistanceXi.h"
#include "store/tables/XiClientServeur.h"

class TPersistanceBidonPourIdentsAuto : public TObjetInterfacable, public IPersistanceXi {
  DECLARE_CLASS(TPersistanceBidonPourIdentsAuto, TObjetInterfacable)
  INTERFACES(TPersistanceBidonPourIdentsAuto, TObjetInterfacable, IPersistanceXi)

 public:
  explicit TPersistanceBidonPourIdentsAuto(TXiClientServeur_* ATable) : TObjetInterfacable(true), FTable(ATable) {}

  // The table's next Ident goes into the record; a refused creation gives it back and raises
  // EExceptionCreationImpossible.
  Cardinal Creer(const void* AData) override;
  // EExceptionModificationImpossible on refusal.
  bool Modifier(Cardinal N, const void* AData) override;
  // EExceptionArticleInexistant on failure.
  bool Supprimer(Cardinal N) override;
  Cardinal SupprimerPlusieurs(const std::vector<Cardinal>& ANumeros) override;
  // The table's class name followed by "_tmp".
  String GetNom() override;

 private:
  TXiClientServeur_* FTable;
};
