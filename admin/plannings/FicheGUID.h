#pragma once
// TFicheGUID: the modal window "GUID" that shows the GUID of a data server or a publication in a
// read-only edit (to be selected and copied) with "Fermer". Main thread only.
#include <memory>

#include "foundation/support/Types.h"
#include "ui/controls/fenetres/FormArrondie.h"

class TKvbsSkinButton;
class TKvbsSkinEdit;

class TFicheGUID : public TKvSkinFormArrondie {
 public:
  explicit TFicheGUID(TWinControl* AParent = nullptr);
  static const TClasseDescriptible& Classe();
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }

  // The edit shows AGUID, all of it selected.
  void SetGUID(const String& AGUID);

  TKvbsSkinEdit* EditGUID = nullptr;
  TKvbsSkinButton* BtnFermer = nullptr;

 private:
  friend std::unique_ptr<TFicheGUID> CreerFicheGUID();
  void CreerControles();
};

// The window made for the program's skin, its controls built.
std::unique_ptr<TFicheGUID> CreerFicheGUID();
// Shows AGUID in the window, modally, until it is closed.
void AfficherFicheGUID(const String& AGUID);
