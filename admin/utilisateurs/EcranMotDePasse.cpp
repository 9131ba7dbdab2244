/*
 * Shows a modal dialog that replaces a user's password once the login, the current password and a
 * matching confirmation are in. A change in a field runs EvaluerEtat, which works out a state from
 * 0 to 3 in FEtat and enables fields and the confirm button from it. Enter in a field runs that
 * field's own step, which moves the focus, warns, validates or closes. Valider evaluates once more
 * before it writes. CreerControles has to come first, then Preparer, then ShowModal.
 */
#include "admin/utilisateurs/EcranMotDePasse.h"

#include "application/messages/MessagesSimples.h"
#include "foundation/support/ResourceString.h"
#include "platform/vcl/controles/Messages.h"
#include "platform/vcl/descriptions/ClasseIntegree.h"
#include "platform/vcl/standard/Label.h"
#include "ui/controls/boutons/KvLabels.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/fenetres/AjoutControle.h"
#include "ui/controls/saisie/KvbsSkinEdits.h"
#include "import/ecrans/OutilsEcrans.h"
#include "ui/controls/skins/GestionSkin.h"
#include "userbase/acces/AccesBaseUtilisateurs.h"
#include "userbase/acces/FacadesUtilisateur.h"
#include "userbase/tables/XiUtilisateur.h"
#include "web/journaux/fenetre/JournalisationFenetre.h"

RESOURCESTRING(EcranMotDePasse_RS_Caption, u"Édition du mot de passe");
RESOURCESTRING(EcranMotDePasse_RS_CodeUtilisateur, u"Code utilisateur");
RESOURCESTRING(EcranMotDePasse_RS_Ancien, u"Ancien mot de passe");
RESOURCESTRING(EcranMotDePasse_RS_Nouveau, u"Nouveau mot de passe");
RESOURCESTRING(EcranMotDePasse_RS_Confirmation, u"Confirmation du nouveau");
RESOURCESTRING(EcranMotDePasse_RS_Annuler, u"Annuler");
RESOURCESTRING(EcranMotDePasse_RS_Valider, u"Valider");
RESOURCESTRING(EcranMotDePasse_RS_NonModifiable, u"Le mot de passe de cet utilisateur n'est pas modifiable !");
RESOURCESTRING(EcranMotDePasse_RS_Incorrect, u"Mot de passe actuel incorrect !");
RESOURCESTRING(EcranMotDePasse_RS_JournalMotDePasse, u"Modification du mot de passe");
RESOURCESTRING(EcranMotDePasse_RS_ConfirmationDifferente, u"La confirmation ne correspond pas au nouveau mot de passe !");

namespace {

constexpr const char* KDescription =
    "object EcranMotDePasse: TEcranMotDePasse\n"
    "  ClientWidth = 300\n"
    "  ClientHeight = 168\n"
    "  KeyPreview = True\n"
    "  Position = poMainFormCenter\n"
    "  Caption = 'Edition du mot de passe'\n"
    "  Aide = False\n"
    "  Configuration = False\n"
    "  Maximiser = False\n"
    "  Fermer = True\n"
    "end\n";

// The user and its record; false when the base or the user is missing.
bool LireUtilisateur(Cardinal ANumero, TypeUtilisateur& AUtilisateur) {
  TXiUtilisateur* utilisateurs = GetXiUtilisateur();
  return utilisateurs != nullptr && ANumero != 0 && utilisateurs->LireArticleSiExiste(ANumero, AUtilisateur);
}

void Activer(TWinControl* AControle, bool AActif) {
  if (AControle->Enabled() == AActif) return;
  AControle->SetEnabled(AActif);
}

}  // namespace

TEcranMotDePasse::TEcranMotDePasse(TWinControl* AParent) : TKvSkinFormArrondie(AParent) {}

const TClasseDescriptible& TEcranMotDePasse::Classe() {
  return ClasseDescriptionIntegree<TEcranMotDePasse, TKvSkinFormArrondie>(u"TEcranMotDePasse", KDescription);
}

std::unique_ptr<TEcranMotDePasse> CreerEcranMotDePasse() {
  auto ecran = CreerForme<TEcranMotDePasse>();
  ecran->Name = u"EcranMotDePasse";
  ecran->CreerControles();
  return ecran;
}

void TEcranMotDePasse::CreerControles() {
  SetCaption(EcranMotDePasse_RS_Caption);
  int haut = 8;
  // Each call adds one row and deduces the type of the field from the pointer it fills, so the
  // same lambda makes the login edit and the password edits. Four rows of 26 from 8 leave haut at
  // 112, which puts the buttons from 132 to 155 in a client height of 168.
  auto ligne = [this, &haut](TLabel*& ALabel, const String& ATexte, auto*& AEdit) {
    ALabel = AjouterControle<TLabel>(*this, 8, haut + 3, 140, 14);
    ALabel->SetCaption(ATexte + u" :");
    AEdit = AjouterControle<std::remove_reference_t<decltype(*AEdit)>>(*this, 150, haut, 140, 21);
    AEdit->MaxLength = LongueurMax;
    AEdit->OnChange = [this](TWinControl*) { EvaluerEtat(); };
    haut += 26;
  };
  ligne(LUserName, EcranMotDePasse_RS_CodeUtilisateur, PUserName);
  ligne(LOldPassword, EcranMotDePasse_RS_Ancien, POldPassword);
  ligne(LNewPassword, EcranMotDePasse_RS_Nouveau, PNewPassword);
  ligne(LConfirmation, EcranMotDePasse_RS_Confirmation, PConfirmation);
  for (TKvbsSkinPasswordEdit* edit : {POldPassword, PNewPassword, PConfirmation}) edit->PasswordChar = u'\u25CF';
  LabelVerrMaj = AjouterControle<TKvLabelVerrMaj>(*this, 150, haut, 140, 14);
  BAnnuler = AjouterControle<TKvbsSkinButton>(*this, 134, haut + 20, 75, 23);
  BAnnuler->SetCaption(EcranMotDePasse_RS_Annuler);
  BAnnuler->ModalResult = mrCancel;
  BAnnuler->Cancel = true;
  BValider = AjouterControle<TKvbsSkinButton>(*this, 215, haut + 20, 75, 23);
  BValider->SetCaption(EcranMotDePasse_RS_Valider);
  BValider->OnClick = [this](TWinControl*) { Valider(); };
  // Enter belongs to the screen: each field's own step.
  auto entree = [](std::function<void()> AAction) {
    return [AAction](TWinControl*, uint16_t& AKey, TShiftState) {
      if (AKey != VK_RETURN) return;
      AKey = 0;
      AAction();
    };
  };
  PUserName->OnKeyDown = entree([this] { EntreeUtilisateur(); });
  POldPassword->OnKeyDown = entree([this] { EntreeAncienMotDePasse(); });
  PNewPassword->OnKeyDown = entree([this] { EntreeNouveauMotDePasse(); });
  PConfirmation->OnKeyDown = entree([this] { EntreeConfirmation(); });
  // Enter also arrives as a character, in a separate event that clearing the key in OnKeyDown does
  // not stop.
  auto sansRetour = [](TWinControl*, char16_t& AKey) {
    if (AKey == u'\r') AKey = 0;
  };
  for (TbsSkinCustomEdit* edit : std::initializer_list<TbsSkinCustomEdit*>{PUserName, POldPassword, PNewPassword, PConfirmation})
    edit->OnKeyPress = sansRetour;
}

// When a user has the login SPR and that login can be read, the field is filled with it and
// locked; otherwise it starts empty and open to typing.
void TEcranMotDePasse::Preparer() {
  TXiUtilisateur* utilisateurs = GetXiUtilisateur();
  const Cardinal superviseur = utilisateurs != nullptr ? utilisateurs->ChercherParLogin(std::u16string_view(u"SPR")) : 0;
  TypeLoginChiffre login;
  if (superviseur != 0 && utilisateurs->LoginDeNumero(superviseur, login)) {
    PUserName->SetText(login.GetValeur());
    PUserName->SetEnabled(false);
    PUserName->ReadOnly = true;
  } else {
    PUserName->SetText(String());
    PUserName->SetEnabled(true);
    PUserName->ReadOnly = false;
  }
  // -1 equals no state, so the evaluation below cannot return early and goes on to enable or
  // disable the controls.
  FEtat = -1;
  EvaluerEtat();
  FEssaisRestants = NombreEssais;
}

void TEcranMotDePasse::DoShow() {
  TKvSkinFormArrondie::DoShow();
  TWinControl* premier = PUserName->Enabled() ? static_cast<TWinControl*>(PUserName) : POldPassword;
  if (premier->CanFocus()) premier->SetFocus();
}

// States: 0 no known user, 1 user found, 2 current password right and password modifiable, 3
// confirmation equal to the new password as well. With the right current password, abc against ab
// gives 2, and completing it to abc gives 3.
void TEcranMotDePasse::EvaluerEtat() {
  // The fields get their OnChange before BValider is created; as it comes last, its presence means
  // that the other controls used here exist.
  if (PUserName == nullptr || BValider == nullptr) return;
  int etat = 0;
  // Set again at each evaluation, ahead of the early return: going from one known login to another
  // can leave the state at 1 but must change the number.
  FNumeroUtilisateur = 0;
  TXiUtilisateur* utilisateurs = GetXiUtilisateur();
  const String nom = PUserName->Text();
  if (!nom.empty() && utilisateurs != nullptr) {
    FNumeroUtilisateur = utilisateurs->ChercherParLogin(std::u16string_view(nom));
    TypeUtilisateur u{};
    if (LireUtilisateur(FNumeroUtilisateur, u)) {
      etat = 1;
      if (u.MotDePasse.EgalTexte(POldPassword->Text()) && u.MDPModifiable) {
        etat = 2;
        if (PConfirmation->Text() == PNewPassword->Text()) etat = 3;
      }
    }
  }
  if (etat == FEtat) return;
  // Stored before the SetText calls: these can fire OnChange and come back here, and the nested
  // call must find the new state and return.
  FEtat = etat;
  // The current password may be typed for any name: that a login exists shows nowhere before.
  const bool ancien = !nom.empty();
  const bool nouveau = etat >= 2;
  if (!ancien && POldPassword->Enabled()) POldPassword->SetText(String());
  // Falling below 2, for instance by editing the current password, empties both fields before they
  // are disabled, so that an old entry does not come back when they open again.
  if (!nouveau && PNewPassword->Enabled()) PNewPassword->SetText(String());
  if (!nouveau && PConfirmation->Enabled()) PConfirmation->SetText(String());
  Activer(POldPassword, ancien);
  Activer(PNewPassword, nouveau);
  Activer(PConfirmation, nouveau);
  Activer(BValider, etat == 3);
}

void TEcranMotDePasse::Fermer(int AResultat) { SetModalResult(AResultat); }

void TEcranMotDePasse::EntreeUtilisateur() {
  if (POldPassword->CanFocus()) POldPassword->SetFocus();
}

// State 1 covers a wrong password and a right one that may not be changed, so the record is read
// again to tell them apart. An unknown login gets the same message as a wrong password.
void TEcranMotDePasse::EntreeAncienMotDePasse() {
  if (FEtat >= 2) {
    if (PNewPassword->CanFocus()) PNewPassword->SetFocus();
    return;
  }
  TypeUtilisateur u{};
  if (LireUtilisateur(FNumeroUtilisateur, u) && u.MotDePasse.EgalTexte(POldPassword->Text()) && !u.MDPModifiable) {
    // Said only to whom gave the right current password.
    AfficherInformation(EcranMotDePasse_RS_NonModifiable);
    Fermer(mrCancel);
    return;
  }
  AfficherInformation(EcranMotDePasse_RS_Incorrect);
  if (--FEssaisRestants <= 0) Fermer(mrCancel);
}

void TEcranMotDePasse::EntreeNouveauMotDePasse() {
  if (PConfirmation->CanFocus()) PConfirmation->SetFocus();
}

void TEcranMotDePasse::EntreeConfirmation() {
  if (FEtat == 3) Valider();
  else AfficherInformation(EcranMotDePasse_RS_ConfirmationDifferente);
}

void TEcranMotDePasse::Valider() {
  // The user's record may have changed since the last key, and this also renews
  // FNumeroUtilisateur, used for the write.
  EvaluerEtat();
  if (FEtat != 3) return;
  TypeMotDePasseChiffre motDePasse;
  motDePasse.SetValeur(PNewPassword->Text());
  const bool modifie = ModifierMotDePasseUtilisateur(FNumeroUtilisateur, motDePasse, true);
  JournaliserActionUtilisateur(modifie, EcranMotDePasse_RS_JournalMotDePasse.Texte(), NomUtilisateurJournal(FNumeroUtilisateur));
  // After a failed change, which is passed to the journal too, the screen stays open.
  if (modifie) Fermer(mrOk);
}

int ModifierMotDePasseUtilisateurConnecte(TWinControl*) {
  // Made through the skin manager when there is one, so that it takes the window's skin.
  const auto fabrique = [](TWinControl*) -> std::unique_ptr<TWinControl> { return CreerEcranMotDePasse(); };
  // composant owns the screen and ecran only points into it, so composant has to live until
  // ShowModal returns. Any other kind of window, or none, counts as a cancel.
  std::unique_ptr<TWinControl> composant = CreerFicheSkinnee(fabrique);
  auto* ecran = dynamic_cast<TEcranMotDePasse*>(composant.get());
  if (ecran == nullptr) return mrCancel;
  ecran->Preparer();
  return ecran->ShowModal();
}
