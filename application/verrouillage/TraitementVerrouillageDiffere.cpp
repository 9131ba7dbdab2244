#include "application/verrouillage/TraitementVerrouillageDiffere.h"

#include "platform/vcl/controles/Form.h"

TRangementFenetres RangementParDefaut(const void* AFicheGardee) {
  return [AFicheGardee] {
    bool trouve = false;
    // Hiding a form may change the list: work on a copy.
    const std::vector<TCustomForm*> formes = TCustomForm::Formes();
    for (TCustomForm* forme : formes) {
      if (forme == AFicheGardee || !forme->Visible()) continue;
      trouve = true;
      forme->SetModalResult(mrCancel);
      if (!forme->Modal()) forme->Hide();
    }
    return trouve;
  };
}

TTraitementVerrouillageDiffere::TTraitementVerrouillageDiffere(
    Ref<IVerrouillageAdministrationAuthentification> AVerrouillage, TRangementFenetres ARangement)
    : FVerrouillage(std::move(AVerrouillage)), FRangement(std::move(ARangement)) {
  if (!FRangement) FRangement = [] { return false; };
  FRangement();
}

bool TTraitementVerrouillageDiffere::Executer() {
  FVerrouillage->VerrouillerMaintenant();
  return true;
}
