#include "application/verrouillage/TraitementVerrouillageDiffere.h"

#include "platform/vcl/controles/FenetresHorsFormes.h"
#include "platform/vcl/controles/Form.h"

TRangementFenetres RangementParDefaut(const void* AFicheGardee, std::function<bool()> AAbandonSaisie) {
  return [AFicheGardee, AAbandonSaisie = std::move(AAbandonSaisie)] {
    // An entry in its own window or in a list ends first, abandoned.
    bool trouve = AAbandonSaisie && AAbandonSaisie();
    // Hiding a form may change the list: work on a copy.
    const std::vector<TCustomForm*> formes = TCustomForm::Formes();
    for (TCustomForm* forme : formes) {
      if (forme == AFicheGardee || !forme->Visible()) continue;
      trouve = true;
      forme->SetModalResult(mrCancel);
      if (!forme->Modal()) forme->Hide();
    }
    if (FermerFenetresHorsFormes()) trouve = true;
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
