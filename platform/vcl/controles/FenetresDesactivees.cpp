/*
 * Remembers in FListe the forms it disabled itself, so that ending the wait leaves disabled those
 * that already were.
 */
#include "platform/vcl/controles/FenetresDesactivees.h"

#include <algorithm>

#include "platform/vcl/controles/Form.h"

void TFenetresDesactivees::Desactiver(const TCustomForm* AFenetre) {
  Reactiver();
  for (TCustomForm* forme : TCustomForm::Formes())
    if (forme != AFenetre && forme->Parent() == nullptr && forme->Visible() && forme->EnabledPropre()) {
      forme->SetEnabled(false);
      FListe.push_back(forme);
    }
}

void TFenetresDesactivees::Reactiver() {
  // Emptied before any form is enabled, so a nested call finds nothing to enable a second time.
  std::vector<TCustomForm*> liste;
  liste.swap(FListe);
  // Pointers are only compared with the living forms; a destroyed one is never followed.
  const std::vector<TCustomForm*>& vivantes = TCustomForm::Formes();
  for (TCustomForm* forme : liste)
    if (std::find(vivantes.begin(), vivantes.end(), forme) != vivantes.end()) forme->SetEnabled(true);
}
