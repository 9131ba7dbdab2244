#pragma once
// TPasswordDlgSkinee: the small modal window in which an administrator of the controller types a
// login and a password when the controller's own window asks for rights. The pair is checked by
// the published connected user (VerifierLoginMotDePasse) against the user base: three attempts,
// each failure answered by the same message whichever part was wrong. The password field is
// emptied at each showing and after each attempt, and its text goes nowhere else. With the
// connected-user option the identified user becomes the connected user and its login is kept for
// the process, to prefill the next call made without a login. With the command-line switch
// "autologin" the window is never shown: the prefilled pair is checked once as it stands.
// Main thread only.
#include <memory>

#include "foundation/support/Types.h"
#include "ui/controls/fenetres/FormArrondie.h"

class TPasswordDlgSkinee;
class TKvbsSkinButton;
class TKvbsSkinEdit;
class TKvbsSkinPasswordEdit;
class TKvLabelVerrMaj;
class TLabel;

class TPasswordDlgSkinee : public TKvSkinFormArrondie {
 public:
  // The rights VerifierDroits asks for.
  enum TModeDroits : Integer { DroitsSuperviseur = 0, DroitsAdministrateurServeur = 1, DroitsAdministrateurPotentiel = 2 };
  static constexpr int LongueurMaxLogin = 32;
  static constexpr int NombreEssais = 3;

  explicit TPasswordDlgSkinee(TWinControl* AParent = nullptr);
  static const TClasseDescriptible& Classe();
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }

  // The Ident of the identified user (and its article number in ANumeroUtilisateur), 0 when
  // nobody was identified. ACaption empty: "Connexion à <title> V<version>"; ALogin empty: the
  // remembered login.
  Cardinal Identifier(const String& ACaption, const String& ALogin, const String& AMotDePasse, bool ALoginFixe,
                      bool AUtilisateurConnecte, Cardinal& ANumeroUtilisateur);
  // Asks the password (the login fixed to "SPR" in mode 0), then checks the rights of AMode: the
  // supervisor always passes; mode 1 asks the group GA_Admin on the data server whose Ident is
  // AIdentServeur, mode 2 a potential administrator. A refusal is shown as a message.
  static bool VerifierDroits(const String& AIdentServeur, Integer AMode, bool AUtilisateurConnecte,
                             Cardinal& ANumeroUtilisateur);
  // The login remembered by the connected-user option (empty at start).
  static String LoginMemorise();
  static void OublierLoginMemorise();

  TLabel* Label2 = nullptr;
  TKvbsSkinEdit* EditLogin = nullptr;
  TLabel* Label1 = nullptr;
  TKvbsSkinPasswordEdit* EditMotDePasse = nullptr;
  TKvLabelVerrMaj* KvLabelVerrMaj1 = nullptr;
  TKvbsSkinButton* OKBtn = nullptr;
  TKvbsSkinButton* CancelBtn = nullptr;

  // Shows the window modally (the texts of its showing set, the password emptied).
  int Montrer();

 protected:
  void DoShow() override;

 private:
  friend std::unique_ptr<TPasswordDlgSkinee> CreerPasswordDlgSkinee();
  void CreerControles();
  TWinControl* FControleFocalise = nullptr;
};

// The dialog built from its stored form, with its controls.
std::unique_ptr<TPasswordDlgSkinee> CreerPasswordDlgSkinee();
