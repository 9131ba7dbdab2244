#pragma once
// The selection of a virtual list kept as a set of article numbers of the table behind it, read
// and written as list positions (ranks of the display-order index, from 1; an article the index
// does not hold has no position) or as the external numbers the articles carry, so that a refill
// can select the same elements again. The set and the index are not owned. Main thread only.
#include <functional>
#include <vector>

#include "foundation/objets/Interface.h"
#include "foundation/objets/ObjetInterfacable.h"

class TIndexXi;
class TEnsembleNumerosArticles;

struct IGestionSelection : IInterface {
  DECLARE_IID(IGestionSelection, "{5C8E0A52-3B7D-4F0E-9A61-7D2B4C19E8A3}")
  // The positions (>= 1) of the selected articles, sorted; articles without position are skipped.
  virtual std::vector<Integer> GetPositionsSelectionnees() = 0;
  // Clears the set, then adds the article at each position (positions without article ignored).
  virtual void SetPositionsSelectionnees(const std::vector<Integer>& APositions) = 0;
  // The position of the first selected article in display order, 0 when none.
  virtual Integer GetPremierePosition() = 0;
  // The selected articles, those without position included.
  virtual Integer GetNombre() = 0;
  // Drops the selected articles that have no position.
  virtual void Purger() = 0;
  // The selected articles in display order.
  virtual std::vector<Cardinal> GetArticles() = 0;
};

struct IGestionSelectionAvecNumeroArticleExterne : IGestionSelection {
  DECLARE_IID(IGestionSelectionAvecNumeroArticleExterne, "{A4F1D7C3-96E2-4B58-8C0D-2E7F5B31A694}")
  // The external number of the first selected article in display order whose number is not 0
  // (with zeros: of the first one); 0 when none.
  virtual Cardinal GetPremierNumeroExterne() = 0;
  // The external numbers of the selection (non-zero ones, or all with zeros), sorted, once each.
  virtual std::vector<Cardinal> GetNumerosExternes() = 0;
  virtual Integer GetNombreNumerosExternes() = 0;
  // Clears the set, then selects every displayed article whose external number is given.
  virtual void SetNumerosExternes(const std::vector<Cardinal>& ANumeros) = 0;
  // The external numbers of the selected articles in display order.
  virtual std::vector<Cardinal> GetListeNumerosExternes() = 0;
  virtual void SetAvecZero(bool AAvecZero) = 0;
};

class TGestionSelection : public TObjetInterfacable, public IGestionSelection {
  INTERFACES(TGestionSelection, TObjetInterfacable, IGestionSelection)

 public:
  TGestionSelection(TEnsembleNumerosArticles* AEnsemble, TIndexXi* AIndexAffichage);
  std::vector<Integer> GetPositionsSelectionnees() override;
  void SetPositionsSelectionnees(const std::vector<Integer>& APositions) override;
  Integer GetPremierePosition() override;
  Integer GetNombre() override;
  void Purger() override;
  std::vector<Cardinal> GetArticles() override;

 protected:
  TEnsembleNumerosArticles* FEnsemble;
  TIndexXi* FIndexAffichage;
};

class TGestionSelectionAvecNumeroArticleExterne : public TGestionSelection, public IGestionSelectionAvecNumeroArticleExterne {
  INTERFACES(TGestionSelectionAvecNumeroArticleExterne, TGestionSelection, IGestionSelectionAvecNumeroArticleExterne)

 public:
  // ANumeroExterne reads the external number of an article of the table.
  TGestionSelectionAvecNumeroArticleExterne(TEnsembleNumerosArticles* AEnsemble, TIndexXi* AIndexAffichage,
                                            std::function<Cardinal(Cardinal)> ANumeroExterne);
  std::vector<Integer> GetPositionsSelectionnees() override { return TGestionSelection::GetPositionsSelectionnees(); }
  void SetPositionsSelectionnees(const std::vector<Integer>& APositions) override {
    TGestionSelection::SetPositionsSelectionnees(APositions);
  }
  Integer GetPremierePosition() override { return TGestionSelection::GetPremierePosition(); }
  Integer GetNombre() override { return TGestionSelection::GetNombre(); }
  void Purger() override { TGestionSelection::Purger(); }
  std::vector<Cardinal> GetArticles() override { return TGestionSelection::GetArticles(); }

  Cardinal GetPremierNumeroExterne() override;
  std::vector<Cardinal> GetNumerosExternes() override;
  Integer GetNombreNumerosExternes() override;
  void SetNumerosExternes(const std::vector<Cardinal>& ANumeros) override;
  std::vector<Cardinal> GetListeNumerosExternes() override;
  void SetAvecZero(bool AAvecZero) override { FAvecZero = AAvecZero; }

 private:
  std::function<Cardinal(Cardinal)> FNumeroExterne;
  bool FAvecZero = false;
};
