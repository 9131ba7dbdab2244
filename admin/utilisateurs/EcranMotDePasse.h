#pragma once
// TEcranMotDePasse: the modal dialog in which a user's password is changed after its current one
// was typed. The user name is preset and fixed to the supervisor's login when the base has one.
// The fields open one after the other as the entry goes on: the current password once a user name
// is typed, the new password and its confirmation once the current password is right and the user
// may change it, "Valider" once the confirmation equals the new password (an empty one included).
// Enter in the current password checks it: three wrong ones close the dialog with Cancel; a right
// one of a user whose password is locked says so and closes. Whether a login exists or is locked
// is told only after its current password was given. Main thread only.
#include <memory>
#include <type_traits>

#include "foundation/support/Types.h"
#include "ui/controls/fenetres/FormArrondie.h"

class TKvbsSkinButton;
class TKvbsSkinEdit;
class TKvbsSkinPasswordEdit;
class TKvLabelVerrMaj;
class TLabel;

class TEcranMotDePasse : public TKvSkinFormArrondie {
 public:
  static constexpr int NombreEssais = 3;
  static constexpr int LongueurMax = 32;

  explicit TEcranMotDePasse(TWinControl* AParent = nullptr);
  static const TClasseDescriptible& Classe();
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }

  TLabel *LUserName = nullptr, *LOldPassword = nullptr, *LNewPassword = nullptr, *LConfirmation = nullptr;
  TKvbsSkinEdit* PUserName = nullptr;
  TKvbsSkinPasswordEdit *POldPassword = nullptr, *PNewPassword = nullptr, *PConfirmation = nullptr;
  TKvLabelVerrMaj* LabelVerrMaj = nullptr;
  TKvbsSkinButton *BAnnuler = nullptr, *BValider = nullptr;

  // 0: no user named; 1: a user named; 2: its current password typed and it may change it; 3: the
  // confirmation equals the new password.
  int Etat() const { return FEtat; }
  int EssaisRestants() const { return FEssaisRestants; }
  Cardinal NumeroUtilisateur() const { return FNumeroUtilisateur; }

  // The user name preset, the first field focused, the state evaluated, the attempts reset.
  void Preparer();
  // The state from the four fields; the fields and "Valider" enabled by it.
  void EvaluerEtat();
  // Enter in each field.
  void EntreeUtilisateur();
  void EntreeAncienMotDePasse();
  void EntreeNouveauMotDePasse();
  void EntreeConfirmation();
  // The new password written; OK closes on success.
  void Valider();

 protected:
  void DoShow() override;

 private:
  friend std::unique_ptr<TEcranMotDePasse> CreerEcranMotDePasse();
  void CreerControles();
  void Fermer(int AResultat);
  int FEtat = -1;
  int FEssaisRestants = NombreEssais;
  Cardinal FNumeroUtilisateur = 0;
};

// The dialog with its controls and texts.
std::unique_ptr<TEcranMotDePasse> CreerEcranMotDePasse();
// Shows it modally, centred on AFenetre; its modal result.
int ModifierMotDePasseUtilisateurConnecte(TWinControl* AFenetre);
