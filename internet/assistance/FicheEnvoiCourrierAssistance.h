#pragma once
// TFicheEnvoiCourrierAssistance, the window "Poser une question au service d'assistance": the
// recipient, the contact, the sender, the telephone (direct line or switchboard), the institution
// and the description of the problem, written into the request at once. "Envoyer" closes it only
// when nothing mandatory is missing ("Un des champs obligatoires n'est pas rempli.", the focus in
// the first missing field); "Annuler" closes it without any check. Its ModifierParametresMessagerie
// is the mail-settings step of the request's SMTP check. Main thread only.
#include <memory>

#include "ui/controls/fenetres/FormArrondie.h"

class TCourrierAssistance;
class TKvSkinMemoScrollBars;
class TKvSkinRadioButton;
class TKvbsSkinButton;
class TKvbsSkinMaskEdit;
class TLabel;
class TPanel;

class TFicheEnvoiCourrierAssistance : public TKvSkinFormArrondie {
 public:
  explicit TFicheEnvoiCourrierAssistance(TWinControl* AParent = nullptr);
  ~TFicheEnvoiCourrierAssistance() override;
  static const TClasseDescriptible& Classe();
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }
  // The form made through the skin manager when one is published.
  static std::unique_ptr<TFicheEnvoiCourrierAssistance> Nouvelle();

  void FormCreate(TWinControl* ASender);
  // The request edited (not owned); the controller gives no option, so no screen-capture panel.
  void Initialiser(TCourrierAssistance* ACourrier);
  // The panel of the attached file, shown or hidden; the controller hides it.
  void AfficherChoixFichier(bool AAfficher);

  // Handlers.
  void EditTelephoneExit();
  void EditTelephoneEntree();
  void MemoDescriptionExit();
  void RBTelephoneMouseUp();
  void FormCloseQuery(bool& ACanClose);

  // The user's SMTP settings in the settings form; written when validated. Whether the user
  // validated; a write error is not caught here.
  static bool ModifierParametresMessagerie();

  TLabel *LabelMailDest = nullptr, *LabelContact = nullptr, *LabelNomExpediteur = nullptr, *LabelTelephone = nullptr,
         *LabelNomEtablissement = nullptr, *LabelDescription = nullptr, *LabelObligatoire = nullptr;
  TKvSkinMemoScrollBars *EditEmailDest = nullptr, *EditContact = nullptr, *EditNomExpediteur = nullptr,
                        *EditNomEtablissement = nullptr, *MemoDescription = nullptr;
  TKvbsSkinMaskEdit* EditTelephone = nullptr;
  TKvSkinRadioButton *RBDirect = nullptr, *RBStandard = nullptr;
  TPanel *PanelFichier = nullptr, *PanelDescription = nullptr;
  TKvbsSkinButton *BtnValider = nullptr, *BtnAnnuler = nullptr;

 protected:
  void DoShow() override;

 private:
  void CreerControles();
  TCourrierAssistance* FCourrier = nullptr;
  bool FRemplissage = false;
  bool FTelephoneModifie = false;
};
