#pragma once
// TFrameParametresMessagerie: the server half of every mail-settings screen: the SMTP server and
// port, the time a reply may take (10 to 60 seconds), the authentication with its account and
// password, and the TLS choice. It shows a TypeParametresSmtp and reads one back (the sender and
// copy fields are the caller's); ParametresValides refuses an empty server, a port that is not
// one, and an authentication without account, each with its message and the focus in its field.
// Main thread only.
#include <memory>

#include "application/messagerie/ParametresSmtp.h"
#include "ui/controls/fenetres/KvFrame.h"

class TKvLabelVerrMaj;
class TKvSkinCheckBox;
class TKvSkinGroupBox;
class TKvSkinRadioButton;
class TKvbsSkinEdit;
class TKvbsSkinPasswordEdit;
class TKvbsSkinSlider;
class TLabel;
class TPanel;

class TFrameParametresMessagerie : public TKvSkinFrame {
 public:
  static constexpr int Largeur = 404;
  // The slider's bounds, in seconds.
  static constexpr int TimeoutMin = 10, TimeoutMax = 60;

  explicit TFrameParametresMessagerie(TWinControl* AParent = nullptr);
  ~TFrameParametresMessagerie() override;
  static const TClasseDescriptible& Classe();
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }
  // Built, skinned with the published skin manager's skin 1 when there is one.
  static std::unique_ptr<TFrameParametresMessagerie> Nouvelle(TWinControl* AParent);

  void AfficherParametres(const TypeParametresSmtp& AParametres);
  // From the defaults: server (trimmed), port, authentication, account (exact comparison),
  // password, TLS choices, time-out. Raises EConvertError on a port that is not a number.
  void RecupererParametres(TypeParametresSmtp& AParametres);
  bool ParametresValides();
  // An empty port becomes 25; a port that is not a whole number of 1 to 65535 is refused with its
  // message and the focus in its field.
  bool PortValide();

  void CheckBoxRequiertAuthentificationClick();
  void MettreAJourLabelValeurTimeout();

  TLabel* LabelServeurSMTP = nullptr;
  TKvbsSkinEdit* EditSmtp = nullptr;
  TLabel* LabelPortSMTP = nullptr;
  TKvbsSkinEdit* EditPortSmtp = nullptr;
  TLabel* LabelTimeout = nullptr;
  TKvbsSkinSlider* RegletteTimeout = nullptr;
  TLabel* LabelValeurTimeout = nullptr;
  TKvSkinCheckBox* CheckBoxRequiertAuthentification = nullptr;
  TPanel* PanelAuthentificationSMTP = nullptr;
  TLabel* LabelNomCompteSMTP = nullptr;
  TKvbsSkinEdit* EditNomCompteSMTP = nullptr;
  TLabel* LabelMotDePasseSMTP = nullptr;
  TKvbsSkinPasswordEdit* EditMotDePasseSMTP = nullptr;
  TKvLabelVerrMaj* LabelVerrMaj = nullptr;
  TKvSkinGroupBox* GroupBoxTLS = nullptr;
  TKvSkinRadioButton* rbTLSImplicite = nullptr;
  TKvSkinRadioButton* rbTLSExplicite = nullptr;
  TKvSkinRadioButton* rbIgnorerStartTls = nullptr;

 protected:
  void InitialiserFrame() override;

 private:
  void CreerControles();
};
