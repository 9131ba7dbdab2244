#pragma once
// A hook with state of its own (the creations it has seen, saved and restored with each level)
// that raises at the step it is told to, for the exception-safety tests of the tables.
#include <memory>

#include "foundation/support/Exception.h"
#include "foundation/support/String.h"
#include "store/tables/HookXi.h"

enum class EtapeHook {
  Aucune,
  AvantCreation,
  ApresCreation,
  AvantModification,
  ApresModification,
  AvantSuppression,
  ApresSuppression,
  AvantVidage,
  Sauver,
  Restaurer,
  Valider,
  DebuterBatch,
  TerminerBatch,
  Resynchroniser,
};

class THookLevant : public THookXi {
 public:
  using THookXi::THookXi;
  struct TSauvegarde : TObject {
    explicit TSauvegarde(Integer ACreations) : Creations(ACreations) {}
    Integer Creations;
  };

  bool AvantCreation(Cardinal, const void*) override { return Etape(EtapeHook::AvantCreation); }
  void ApresCreation(Cardinal) override {
    ++Creations;
    Etape(EtapeHook::ApresCreation);
  }
  bool AvantModification(Cardinal, const void*, const void*) override { return Etape(EtapeHook::AvantModification); }
  void ApresModification(Cardinal) override { Etape(EtapeHook::ApresModification); }
  bool AvantSuppression(Cardinal, const void*) override { return Etape(EtapeHook::AvantSuppression); }
  void ApresSuppression(Cardinal) override { Etape(EtapeHook::ApresSuppression); }
  void AvantVidage() override { Etape(EtapeHook::AvantVidage); }
  std::unique_ptr<TObject> SauverEtat() override {
    Etape(EtapeHook::Sauver);
    return std::make_unique<TSauvegarde>(Creations);
  }
  // Raises before restoring: its own count is then left as it was.
  void RestaurerEtat(TObject* S) override {
    Etape(EtapeHook::Restaurer);
    Creations = static_cast<TSauvegarde*>(S)->Creations;
  }
  void ValiderEtat(TObject*) override { Etape(EtapeHook::Valider); }
  void DebuterSuppressionBatch(const std::vector<Cardinal>&) override { Etape(EtapeHook::DebuterBatch); }
  void TerminerSuppressionBatch() override { Etape(EtapeHook::TerminerBatch); }
  void Resynchroniser() override { Etape(EtapeHook::Resynchroniser); }

  EtapeHook LeverA = EtapeHook::Aucune;
  Integer Creations = 0;
  Integer Levees = 0;

 protected:
  // Whether this call of the step raises: every call of the step given by LeverA.
  virtual bool Vise(EtapeHook AEtape) { return AEtape == LeverA; }

 private:
  bool Etape(EtapeHook AEtape) {
    if (!Vise(AEtape)) return true;
    ++Levees;
    throw EInvalidOperation(u"levée à l'étape " + IntToStr(Integer(AEtape)));
  }
};
