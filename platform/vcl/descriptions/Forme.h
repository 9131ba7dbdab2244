#pragma once
// TForm: a form whose controls, properties and event bindings come from the stored descriptions of
// its class chain (down to TForm, which has none). A derived class gives its class information
// (ClasseReelle), publishes the methods its descriptions bind, and may set defaults in
// InitialiserForme, which runs before the descriptions so that they override it. CreerForme
// raises "Ressource %s non trouvée" when the chain has no description, then runs OnCreate.
#include <memory>

#include "platform/vcl/controles/Form.h"
#include "platform/vcl/descriptions/LecteurDescription.h"

class TForm : public TCustomForm {
 public:
  explicit TForm(TWinControl* AParent = nullptr) : TCustomForm(AParent) {}
  static const TClasseDescriptible& Classe() { return ClasseForm(); }
  virtual const TClasseDescriptible& ClasseReelle() const { return Classe(); }
  // Defaults set between the creation of the empty form and the reading of its descriptions.
  virtual void InitialiserForme() {}
  void ChargerDescriptionObligatoire() { ::ChargerDescriptionObligatoire(*this, ClasseReelle(), FMethodes, &Classe()); }
  const TMethodesPubliees& Methodes() const { return FMethodes; }

 protected:
  TMethodesPubliees FMethodes;
};

template <class T>
std::unique_ptr<T> CreerForme(TWinControl* AParent = nullptr) {
  auto forme = std::make_unique<T>(AParent);
  forme->InitialiserForme();
  forme->ChargerDescriptionObligatoire();
  if (forme->OnCreate) forme->OnCreate(forme.get());
  return forme;
}
