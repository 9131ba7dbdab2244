/*
 * Shows the modal form on which the user completes a support request. The controls are built in
 * code when the form is created; Initialiser then lends the request, DoShow copies it into the
 * fields, and the event handlers write the entries back into the same object. FRemplissage marks
 * the moments when the code itself sets a field, so that these changes are not taken for the
 * user's, and FTelephoneModifie remembers a telephone entry not yet stored. On closing with mrOk
 * the last entries are collected and checked, and a missing item keeps the form open.
 */
#include "internet/assistance/FicheEnvoiCourrierAssistance.h"

#include "application/messages/MessagesSimples.h"
#include "foundation/support/ResourceString.h"
#include "internet/assistance/CourrierAssistance.h"
#include "internet/courrier/StockageParametresInternet.h"
#include "internet/courrier/ecrans/FicheParametresInternet.h"
#include "platform/vcl/controles/Messages.h"
#include "platform/vcl/descriptions/Forme.h"
#include "platform/vcl/descriptions/ClasseIntegree.h"
#include "platform/vcl/standard/Label.h"
#include "platform/vcl/standard/Panel.h"
#include "ui/controls/boutons/KvCheckBox.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/saisie/GestionSaisies.h"
#include "ui/controls/saisie/KvSkinMemoScrollBars.h"
#include "ui/controls/saisie/KvbsSkinEdits.h"
#include "ui/controls/skins/GestionSkin.h"

RESOURCESTRING(FicheCourrierAssistance_RS_TitreFenetre, u"Poser une question au service d'assistance");
RESOURCESTRING(FicheCourrierAssistance_RS_MailDest, u"E-Mail du destinataire :");
RESOURCESTRING(FicheCourrierAssistance_RS_Contact, u"Nom de votre contact :");
RESOURCESTRING(FicheCourrierAssistance_RS_NomExpediteur, u"Nom de l'expéditeur");
RESOURCESTRING(FicheCourrierAssistance_RS_RefClient, u"Réf. client :");
RESOURCESTRING(FicheCourrierAssistance_RS_Telephone, u"Téléphone :");
RESOURCESTRING(FicheCourrierAssistance_RS_Direct, u"Direct");
RESOURCESTRING(FicheCourrierAssistance_RS_Standard, u"Standard");
RESOURCESTRING(FicheCourrierAssistance_RS_NomEtablissement, u"Nom de l'établissement :");
RESOURCESTRING(FicheCourrierAssistance_RS_Description, u"Description du problème :");
RESOURCESTRING(FicheCourrierAssistance_RS_Obligatoire, u"Les champs marqués d'un astérisque (*) sont obligatoires.");
RESOURCESTRING(FicheCourrierAssistance_RS_Envoyer, u"Envoyer");
RESOURCESTRING(FicheCourrierAssistance_RS_Annuler, u"Annuler");
RESOURCESTRING(FicheCourrierAssistance_RS_EnvoiImpossible, u"Envoi impossible !");
RESOURCESTRING(FicheCourrierAssistance_RS_ChampErreur, u"Un des champs obligatoires n'est pas rempli.");

namespace {

// Two columns of 250 between two margins of 10 make up the width of 520, which must agree with
// ClientWidth in the description below.
constexpr int KLargeur = 520, KMarge = 10, KColonne = 250, KHauteurChamp = 22, KHauteurLibelle = 16;

// The height of 420 is provisional: CreerControles replaces it once the rows are placed. OnCreate
// names a method that the constructor publishes under the same text, so the two must change
// together.
constexpr const char* KDescription =
    "object FicheEnvoiCourrierAssistance: TFicheEnvoiCourrierAssistance\n"
    "  ClientWidth = 520\n"
    "  ClientHeight = 420\n"
    "  Position = poMainFormCenter\n"
    "  Aide = False\n"
    "  Configuration = False\n"
    "  Maximiser = False\n"
    "  Fermer = True\n"
    "  Font.Name = 'Arial'\n"
    "  OnCreate = FormCreate\n"
    "end\n";

template <class T>
T* Ajouter(TWinControl& AParent, const char16_t* ANom, int ALeft, int ATop, int AWidth, int AHeight) {
  auto controle = std::make_unique<T>(&AParent);
  // The pointer is taken before the move, which leaves the unique_ptr empty. The parent then owns
  // the control; callers keep a plain pointer that they must not delete and that is valid as long
  // as the parent keeps the control.
  T* cree = controle.get();
  AParent.Posseder(std::move(controle));
  cree->Name = ANom;
  cree->SetBounds(ALeft, ATop, AWidth, AHeight);
  return cree;
}

// A caption, after the mark "*" of a mandatory item.
TLabel* Libelle(TWinControl& AParent, const char16_t* ANom, int ALeft, int ATop, const String& ATexte, bool AObligatoire) {
  TLabel* libelle = Ajouter<TLabel>(AParent, ANom, ALeft, ATop, KColonne - KMarge, KHauteurLibelle);
  libelle->SetTransparent(true);
  // An "&" in a caption is then shown as it is instead of marking a shortcut key.
  libelle->ShowAccelChar = false;
  libelle->SetCaption((AObligatoire ? u"* " : u"") + ATexte);
  return libelle;
}

// One line of at most 200 characters, without line breaks.
TKvSkinMemoScrollBars* Ligne(TWinControl& AParent, const char16_t* ANom, int ALeft, int ATop, int AWidth) {
  auto* memo = Ajouter<TKvSkinMemoScrollBars>(AParent, ANom, ALeft, ATop, AWidth, KHauteurChamp);
  memo->SetName(ANom);
  memo->SetNombreMaxLignes(1);
  memo->SetNombreMaxCaracteresParLigne(200);
  memo->SetScrollBars(TScrollStyle::ssNone);
  return memo;
}

String Texte(const TKvSkinMemoScrollBars& AMemo) {
  const std::vector<std::u16string> lignes = AMemo.Lines();
  // front() on an empty list would be undefined, so a memo without lines gives the empty text.
  return lignes.empty() ? String() : lignes.front();
}

}  // namespace

const TClasseDescriptible& TFicheEnvoiCourrierAssistance::Classe() {
  return ClasseDescriptionIntegree<TFicheEnvoiCourrierAssistance, TKvSkinFormArrondie>(u"TFicheEnvoiCourrierAssistance",
                                                                                       KDescription);
}

TFicheEnvoiCourrierAssistance::TFicheEnvoiCourrierAssistance(TWinControl* AParent) : TKvSkinFormArrondie(AParent) {
  // Done in the constructor so that the name is known when the description's OnCreate is resolved.
  FMethodes.Publier(u"FormCreate", TNotifyEvent([this](TWinControl* S) { FormCreate(S); }));
}

TFicheEnvoiCourrierAssistance::~TFicheEnvoiCourrierAssistance() = default;

std::unique_ptr<TFicheEnvoiCourrierAssistance> TFicheEnvoiCourrierAssistance::Nouvelle() {
  // The factory ignores the parent it is offered. Callers test the result for null, as Lancer
  // does.
  const auto fabrique = [](TWinControl*) -> std::unique_ptr<TWinControl> { return CreerForme<TFicheEnvoiCourrierAssistance>(); };
  return CreerFicheSkinnee<TFicheEnvoiCourrierAssistance>(fabrique);
}

void TFicheEnvoiCourrierAssistance::FormCreate(TWinControl*) {
  Name = u"FicheEnvoiCourrierAssistance";
  SetCaption(FicheCourrierAssistance_RS_TitreFenetre.Texte());
  CreerControles();
  OnCloseQuery = [this](TCustomForm*, bool& ACanClose) { FormCloseQuery(ACanClose); };
}

// Places the rows from top to bottom with y as the running position: a label row takes 16 + 2 and
// a field row 22 + 10. The description panel thus starts at 160 and the buttons at 370, and the
// client height ends at 370 + 25 + 10 = 405. A row inserted anywhere moves those below it,
// provided that it advances y.
void TFicheEnvoiCourrierAssistance::CreerControles() {
  const int droite = KMarge + KColonne;
  const int largeurChamp = KColonne - 2 * KMarge;
  int y = KMarge;
  LabelMailDest = Libelle(*this, u"LabelMailDest", KMarge, y, FicheCourrierAssistance_RS_MailDest.Texte(), true);
  LabelContact = Libelle(*this, u"LabelContact", droite, y, FicheCourrierAssistance_RS_Contact.Texte(), false);
  y += KHauteurLibelle + 2;
  EditEmailDest = Ligne(*this, u"EditEmailDest", KMarge, y, largeurChamp);
  EditContact = Ligne(*this, u"EditContact", droite, y, largeurChamp);
  y += KHauteurChamp + KMarge;
  LabelNomExpediteur = Libelle(*this, u"LabelNomExpediteur", KMarge, y, FicheCourrierAssistance_RS_NomExpediteur.Texte(), true);
  LabelTelephone = Libelle(*this, u"LabelTelephone", droite, y, FicheCourrierAssistance_RS_Telephone.Texte(), true);
  y += KHauteurLibelle + 2;
  EditNomExpediteur = Ligne(*this, u"EditNomExpediteur", KMarge, y, largeurChamp);
  EditTelephone = Ajouter<TKvbsSkinMaskEdit>(*this, u"EditTelephone", droite, y, 120, KHauteurChamp);
  // Twelve digits in pairs, the blanks not kept, "-" for an empty place.
  EditTelephone->SetEditMask(u"!99 99 99 99 99 99;0;-");
  // Twelve digits and the five blanks between the pairs.
  EditTelephone->MaxLength = 17;
  RBDirect = Ajouter<TKvSkinRadioButton>(*this, u"RBDirect", droite + 126, y + 2, 60, 18);
  RBDirect->SetCaption(FicheCourrierAssistance_RS_Direct.Texte());
  RBStandard = Ajouter<TKvSkinRadioButton>(*this, u"RBStandard", droite + 188, y + 2, 70, 18);
  RBStandard->SetCaption(FicheCourrierAssistance_RS_Standard.Texte());
  // One shared group for the two buttons, so that choosing one clears the other.
  RBDirect->GroupeIndex = RBStandard->GroupeIndex = 1;
  y += KHauteurChamp + KMarge;
  LabelNomEtablissement =
      Libelle(*this, u"LabelNomEtablissement", KMarge, y, FicheCourrierAssistance_RS_NomEtablissement.Texte(), false);
  y += KHauteurLibelle + 2;
  EditNomEtablissement = Ligne(*this, u"EditNomEtablissement", KMarge, y, KLargeur - 2 * KMarge);
  y += KHauteurChamp + KMarge;
  // The attached file's panel, which the controller never shows.
  PanelFichier = Ajouter<TPanel>(*this, u"PanelFichier", KMarge, y, KLargeur - 2 * KMarge, 0);
  // Created with a height of 0 and without advancing y, so the description panel starts at the
  // same place.
  PanelFichier->Hide();
  PanelDescription = Ajouter<TPanel>(*this, u"PanelDescription", KMarge, y, KLargeur - 2 * KMarge, 200);
  PanelDescription->BevelOuter = TBevelCut::bvNone;
  PanelDescription->SetParentColor(true);
  LabelDescription = Libelle(*PanelDescription, u"LabelDescription", 0, 0, FicheCourrierAssistance_RS_Description.Texte(), true);
  MemoDescription = Ajouter<TKvSkinMemoScrollBars>(*PanelDescription, u"MemoDescription", 0, KHauteurLibelle + 2,
                                                   KLargeur - 2 * KMarge, 200 - KHauteurLibelle - 2);
  MemoDescription->SetName(u"MemoDescription");
  MemoDescription->SetScrollBars(TScrollStyle::ssBoth);
  // Long lines scroll sideways instead of being folded, hence both scroll bars.
  MemoDescription->SetWordWrap(false);
  y += 200 + KMarge;
  LabelObligatoire = Ajouter<TLabel>(*this, u"LabelObligatoire", KMarge, y + 4, 300, KHauteurLibelle);
  LabelObligatoire->SetTransparent(true);
  LabelObligatoire->SetCaption(FicheCourrierAssistance_RS_Obligatoire.Texte());
  BtnAnnuler = Ajouter<TKvbsSkinButton>(*this, u"BtnAnnuler", KLargeur - KMarge - 80, y, 80, 25);
  BtnAnnuler->SetCaption(FicheCourrierAssistance_RS_Annuler.Texte());
  BtnAnnuler->Cancel = true;
  BtnAnnuler->ModalResult = mrCancel;
  // The left edge is 520 - 20 - 160 = 340, so this button ends at 420, ten units before "Annuler"
  // at 430.
  BtnValider = Ajouter<TKvbsSkinButton>(*this, u"BtnValider", KLargeur - 2 * KMarge - 160, y, 80, 25);
  BtnValider->SetCaption(FicheCourrierAssistance_RS_Envoyer.Texte());
  // Setting mrOk makes the form try to close; FormCloseQuery then checks the request and may
  // refuse.
  BtnValider->ModalResult = mrOk;
  SetClientHeight(y + 25 + KMarge);

  // Every change goes into the request at once.
  const auto lier = [this](TKvSkinMemoScrollBars* AMemo, String TCourrierAssistance::*AChamp) {
    AMemo->OnChange = [this, AMemo, AChamp](TWinControl*) {
      if (FCourrier != nullptr && !FRemplissage) FCourrier->*AChamp = Texte(*AMemo);
    };
  };
  lier(EditEmailDest, &TCourrierAssistance::EMailContact);
  lier(EditContact, &TCourrierAssistance::NomContact);
  lier(EditNomExpediteur, &TCourrierAssistance::NomExpediteur);
  lier(EditNomEtablissement, &TCourrierAssistance::NomEtablissement);
  // The description is the exception: it is copied when the field loses the focus, not at each
  // change, so FormCloseQuery copies it once more.
  MemoDescription->OnExit = [this](TWinControl*) { MemoDescriptionExit(); };
  // A change is just noted here. The number is stored on leaving the field, on Return or on
  // closing, because storing it also rewrites the field's text, which would disturb the typing.
  EditTelephone->OnChange = [this](TWinControl*) {
    if (!FRemplissage) FTelephoneModifie = true;
  };
  EditTelephone->OnExit = [this](TWinControl*) { EditTelephoneExit(); };
  EditTelephone->OnKeyDown = [this](TWinControl*, uint16_t& AKey, TShiftState) {
    if (AKey != VK_RETURN) return;
    // Clearing the key ends its handling here, so that Return stores the number and does nothing
    // else.
    AKey = 0;
    EditTelephoneEntree();
  };
  for (TKvSkinRadioButton* bouton : {RBDirect, RBStandard})
    bouton->OnMouseUp = [this](TWinControl*, TMouseButton, TShiftState, int, int) { RBTelephoneMouseUp(); };
}

// The request is borrowed, not copied. Call this before the form is shown: without a request
// DoShow leaves the fields as they are, and the entries are stored nowhere.
void TFicheEnvoiCourrierAssistance::Initialiser(TCourrierAssistance* ACourrier) { FCourrier = ACourrier; }

void TFicheEnvoiCourrierAssistance::AfficherChoixFichier(bool AAfficher) {
  // Without this test, a second call with the same value would add or remove the panel's height
  // twice.
  if (PanelFichier->Visible() == AAfficher) return;
  PanelFichier->SetVisible(AAfficher);
  SetClientHeight(ClientHeight() + (AAfficher ? PanelFichier->Height() : -PanelFichier->Height()));
}

void TFicheEnvoiCourrierAssistance::DoShow() {
  TKvSkinFormArrondie::DoShow();
  if (FCourrier == nullptr) return;
  // Setting the telephone's text would otherwise count as an entry by the user. The flag covers
  // the whole filling, so the linked fields do not write back into the request while it is being
  // read.
  FRemplissage = true;
  RemplirMemoSansEvenement(*EditEmailDest, FCourrier->EMailContact);
  RemplirMemoSansEvenement(*EditContact, FCourrier->NomContact);
  EditTelephone->SetText(TCourrierAssistance::FormatageTelephonePourAffichage(FCourrier->Telephone()));
  CocherSansEvenement(*RBDirect, FCourrier->TelephoneDirect);
  CocherSansEvenement(*RBStandard, !FCourrier->TelephoneDirect);
  RemplirMemoSansEvenement(*EditNomExpediteur, FCourrier->NomExpediteur);
  RemplirMemoSansEvenement(*EditNomEtablissement, FCourrier->NomEtablissement);
  RemplirMemoSansEvenement(*MemoDescription, std::vector<std::u16string>(FCourrier->Description.begin(), FCourrier->Description.end()));
  FRemplissage = false;
  // What is shown now equals what is stored, so leaving the telephone field untouched does not
  // store it again.
  FTelephoneModifie = false;
  // The client number under which the request goes, when there is one.
  const TCourrierAssistance::TypeInformationClient& client = FCourrier->InformationClient;
  // The edition label comes before the client number, as in the mail's subject. With the number
  // 1234 alone the caption becomes "* Nom de l'expéditeur (Réf. client : 1234) :"; with neither,
  // the brackets are left out.
  const String reference = !client.TypeVersion.empty()     ? client.TypeVersion
                           : !client.NumeroClient.empty() ? FicheCourrierAssistance_RS_RefClient.Texte() + u" " + client.NumeroClient
                                                          : String();
  LabelNomExpediteur->SetCaption(u"* " + FicheCourrierAssistance_RS_NomExpediteur.Texte() +
                                 (reference.empty() ? String() : u" (" + reference + u")") + u" :");
}

void TFicheEnvoiCourrierAssistance::EditTelephoneExit() {
  if (!FTelephoneModifie) return;
  EditTelephoneEntree();
}

void TFicheEnvoiCourrierAssistance::EditTelephoneEntree() {
  // An in-place entry of a list still open is ended first, and that is all.
  if (TSingletonGestionSaisies::SortirSiEnSaisie(true)) return;
  if (FCourrier == nullptr) return;
  // The field is read, stored without blanks, then shown again from the stored value, so that the
  // screen displays what will be sent.
  FCourrier->SetTelephone(EditTelephone->MaskedText());
  // Keeps the rewriting below from setting FTelephoneModifie through OnChange.
  FRemplissage = true;
  EditTelephone->SetText(TCourrierAssistance::FormatageTelephonePourAffichage(FCourrier->Telephone()));
  FRemplissage = false;
  FTelephoneModifie = false;
}

void TFicheEnvoiCourrierAssistance::MemoDescriptionExit() {
  if (FCourrier == nullptr) return;
  const std::vector<std::u16string> lignes = MemoDescription->Lines();
  // Replaces the whole list, so calling it again on leaving and on closing adds no line twice.
  FCourrier->Description.assign(lignes.begin(), lignes.end());
}

void TFicheEnvoiCourrierAssistance::RBTelephoneMouseUp() {
  if (FCourrier != nullptr) FCourrier->TelephoneDirect = EstCoche(*RBDirect);
}

void TFicheEnvoiCourrierAssistance::FormCloseQuery(bool& ACanClose) {
  // Cancelling or closing the window is not checked: an incomplete request may be abandoned
  // freely.
  if (ModalResult() != mrOk || FCourrier == nullptr) return;
  // What the focused field holds still counts: "Envoyer" may be pressed from it.
  MemoDescriptionExit();
  // Needed only for a number typed and not yet stored; it must come before the check, which reads
  // the request and not the fields.
  if (FTelephoneModifie) EditTelephoneEntree();
  const TypeErreurConformiteInfos erreur = FCourrier->VerificationConformiteInfos();
  if (erreur == TECIAucun) return;
  // The form stays open and the entries are kept, so the user can complete them and press
  // "Envoyer" again.
  ACanClose = false;
  AfficherInformationAvecTitre(FicheCourrierAssistance_RS_ChampErreur.Texte(), FicheCourrierAssistance_RS_EnvoiImpossible.Texte());
  // Follows the values that VerificationConformiteInfos can return; a new mandatory item needs a
  // case here as well, or the focus will not move to its field.
  switch (erreur) {
    case TECIDescription: MemoDescription->SetFocus(); break;
    case TECINomExpediteur: EditNomExpediteur->SetFocus(); break;
    case TECITelephone: EditTelephone->SetFocus(); break;
    case TECIEmail: EditEmailDest->SetFocus(); break;
    default: break;
  }
}

bool TFicheEnvoiCourrierAssistance::ModifierParametresMessagerie() {
  TypeParametresSmtp parametres;
  TStockageParametresInternet::LireParametres(parametres);
  // Copied before the editor changes the settings, since the journal entry is made from both the
  // old values and the new.
  const TypeParametresSmtp anciens = parametres;
  // A refusal writes nothing, and the false returned ends the test loop of
  // VerificationConnectionInternet. After an acceptance that loop tests the connection again,
  // which is why the settings are written before returning true.
  if (!TDemandeParametresInternet::Editeur()(parametres, nullptr, true)) return false;
  // Journalled as through the menu "Messagerie électronique"; a write error goes to the caller.
  EcrireParametresSmtpJournalises(anciens, parametres);
  return true;
}
