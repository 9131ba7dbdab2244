/*
 * Builds and runs the modal window in which the sender, copy and mail server settings are edited,
 * and stores the result. The form creates its controls once, then recomputes their positions
 * whenever their visibility or the window's state changes. Settings go from a structure into the
 * fields and the server frame, and come back the same way only after validation; the confirmed
 * flag has no control and travels in a member. Two buttons try the mail and SMS servers without
 * closing the window. The free functions at the end read the stored settings, have them edited
 * through a replaceable editor, then write and journal them.
 */
#include "internet/courrier/ecrans/FicheParametresInternet.h"

#include "application/messagerie/ServiceProfilsMessagerie.h"
#include "application/messages/MessagesSimples.h"
#include "comm/interlocuteurs/GestionnaireInterlocuteurs.h"
#include "foundation/attente/AttenteRetourAsynchrone.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "foundation/support/Traceur.h"
#include "internet/acces/TraceTestAcces.h"
#include "internet/acces/VerificationAccesInternet.h"
#include "internet/courrier/ClientSmtp.h"
#include "internet/courrier/ModificationsParametresSmtp.h"
#include "internet/courrier/StockageParametresInternet.h"
#include "internet/courrier/ecrans/ControlesEcransCourrier.h"
#include "internet/courrier/ecrans/FrameParametresMessagerie.h"
#include "internet/sms/GestionnaireSMS.h"
#include "platform/vcl/controles/EtatClavier.h"
#include "platform/vcl/controles/Messages.h"
#include "platform/vcl/descriptions/ClasseIntegree.h"
#include "platform/vcl/descriptions/LecteurDescription.h"
#include "platform/vcl/lanceur/Lanceur.h"
#include "platform/vcl/standard/Label.h"
#include "ui/controls/boutons/KvCheckBox.h"
#include "ui/controls/boutons/KvGroupBox.h"
#include "ui/controls/boutons/KvPuceTitre.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/menus/KvSkinMenu.h"
#include "ui/controls/patience/ExecuterEnPatientant.h"
#include "ui/controls/saisie/KvbsSkinEdits.h"
#include "web/journaux/fenetre/JournalisationFenetre.h"

RESOURCESTRING(FicheParametresInternet_RS_Titre, u"Paramètres de connexion");
// %s receives the description of the changes; the same text is journalled for a successful write
// and for a failed one.
RESOURCESTRING(FicheParametresInternet_RS_JModification, u"Modification des paramètres de messagerie : %s");
RESOURCESTRING(FicheParametresInternet_RS_EnvoiEmails, u"Envoi d'e-mails");
RESOURCESTRING(FicheParametresInternet_RS_ParametresUtilisateurs, u"Paramètres utilisateurs");
RESOURCESTRING(FicheParametresInternet_RS_Nom, u"Nom :");
RESOURCESTRING(FicheParametresInternet_RS_Email, u"Adresse de messagerie :");
RESOURCESTRING(FicheParametresInternet_RS_Reply, u"Adresse de réponse :");
RESOURCESTRING(FicheParametresInternet_RS_EnCopieCachee,
               u"Masquer les adresses des destinataires des e-mails (Copie Cachée)");
RESOURCESTRING(FicheParametresInternet_RS_ConserverUneCopie,
               u"Conserver une copie des e-mails envoyés dans la boite mail :");
RESOURCESTRING(FicheParametresInternet_RS_ParametresServeurSMTP, u"Paramètres du serveur de messagerie");
RESOURCESTRING(FicheParametresInternet_RS_RecuperationProfils, u"Récupérer un profil de messagerie");
RESOURCESTRING(FicheParametresInternet_RS_TesterSmtp, u"Tester les paramètres de messagerie");
RESOURCESTRING(FicheParametresInternet_RS_EnvoiSMS, u"Envoi de SMS");
RESOURCESTRING(FicheParametresInternet_RS_TesterSMS, u"Tester l'envoi de SMS");
RESOURCESTRING(FicheParametresInternet_RS_Annuler, u"Annuler");
RESOURCESTRING(FicheParametresInternet_RS_Valider, u"Valider");
RESOURCESTRING(FicheParametresInternet_RS_ErreurNomExpediteurVide, u"Vous devez spécifier le nom de l'expéditeur.");
RESOURCESTRING(FicheParametresInternet_RS_ErreurAdresseExpediteurVide,
               u"Vous devez spécifier l'adresse électronique de l'expéditeur.");
RESOURCESTRING(FicheParametresInternet_RS_ErreurAdresseDesCopiesVide,
               u"Vous devez spécifier l'adresse électronique de destination des copies.");
RESOURCESTRING(FicheParametresInternet_RS_SuccesTestSmtp,
               u"La connexion avec le serveur de messagerie a pu être établie à partir de ce poste.");
RESOURCESTRING(FicheParametresInternet_RS_EchecTestSmtp, u"La connexion avec le serveur de messagerie a échoué");
RESOURCESTRING(FicheParametresInternet_RS_SuccesTestSMS,
               u"La communication avec le serveur de SMS a pu être établie à partir de ce poste");
// Shown with the success message of the SMS test, because reaching the server does not prove that
// these conditions are met.
RESOURCESTRING(FicheParametresInternet_RS_ConditionsSMS,
               u"Pour envoyer des SMS, il faut encore :\r\n"
               u"- que le numéro d'identification de l'établissement soit renseigné dans les paramètres d'identité de "
               u"l'établissement ;\r\n"
               u"- que l'établissement ait souscrit au service d'envoi de SMS et dispose de crédits ;\r\n"
               u"- que les destinataires aient un numéro de téléphone portable renseigné.");
RESOURCESTRING(FicheParametresInternet_RS_EchecTestSMS, u"L'envoi de SMS est impossible");

using namespace ecrans_courrier;

namespace {

// The width of 440 is what CreerControles starts from. The height of 600 is provisional: Disposer
// replaces it with the bottom of the button panel.
constexpr const char* KDescriptionFicheParametresInternet =
    "object FicheParametresInternet: TFicheParametresInternet\n"
    "  ClientWidth = 440\n"
    "  ClientHeight = 600\n"
    "  Position = poScreenCenter\n"
    "  Aide = False\n"
    "  Configuration = False\n"
    "  Maximiser = False\n"
    "  Fermer = True\n"
    "  Font.Name = 'Arial'\n"
    "  Font.Height = -11\n"
    "end\n";

// The name of the trace file of the SMTP test, in the temporary folder.
constexpr char16_t KFichierTraceSmtp[] = u"TestParametresSmtp.log";

// Bit 0x8000 of GetKeyState is set while the key is down. Shift must be up, so Ctrl+Alt+Shift does
// not count.
bool CtrlAltSeuls() {
  auto enfoncee = [](uint16_t ATouche) { return (GetKeyState(ATouche) & 0x8000) != 0; };
  return enfoncee(VK_CONTROL) && enfoncee(VK_MENU) && !enfoncee(VK_SHIFT);
}

}  // namespace

TFicheParametresInternet::TFicheParametresInternet(TWinControl* AParent) : TKvSkinFormArrondie(AParent) {
  // Held in a replaceable function so that the trace can be shown another way. BtnTesterSmtpClick
  // accepts an empty one and then opens nothing.
  OuvrirTrace = [](const String& AFichier) { OuvrirDocument(Utf8Encode(AFichier)); };
}

TFicheParametresInternet::~TFicheParametresInternet() = default;

const TClasseDescriptible& TFicheParametresInternet::Classe() {
  return ClasseDescriptionIntegree<TFicheParametresInternet, TKvSkinFormArrondie>(u"TFicheParametresInternet",
                                                                                  KDescriptionFicheParametresInternet);
}

// The controls are created inside the factory, so they exist before Disposer dereferences them. A
// form built by the constructor alone has no controls and cannot be laid out or filled.
std::unique_ptr<TFicheParametresInternet> TFicheParametresInternet::Nouvelle() {
  const auto fabrique = [](TWinControl*) -> std::unique_ptr<TWinControl> {
    auto fiche = CreerForme<TFicheParametresInternet>();
    fiche->CreerControles();
    return fiche;
  };
  auto fiche = CreerFicheSkinnee<TFicheParametresInternet>(fabrique);
  if (fiche) fiche->Disposer();
  return fiche;
}

void TFicheParametresInternet::CreerControles() {
  // With a client width of 440 this gives 432, a margin of 4 on each side. The vertical positions
  // given in this method are only starting values, which Disposer recomputes; the widths inside
  // the group boxes and the sizes of the buttons are kept.
  const int largeur = ClientWidth() - 8;
  GroupBoxSmtp = Ajouter<TKvSkinGroupBox>(*this, u"GroupBoxSmtp", 4, 4, largeur, 500);
  // Inner widths come from the client rectangle, so that the group box's border is not counted as
  // usable room.
  const int interieur = GroupBoxSmtp->ClientRect().Width();
  PanelUtilisateur = AjouterPanel(*GroupBoxSmtp, u"PanelUtilisateur", 0, 0, interieur, 78);
  PuceParametresUtilisateurs =
      Ajouter<TKvSkinPuceTitre>(*PanelUtilisateur, u"PuceParametresUtilisateurs", 4, 2, interieur - 8, 18);
  LabelNom = Ajouter<TLabel>(*PanelUtilisateur, u"LabelNom", 12, 29, 150, 14);
  // Starting at 164 with a width of interieur - 172, the field ends 8 before the right edge. The
  // copies address, at 28 with interieur - 36, ends on the same line.
  EditName = Ajouter<TKvbsSkinEdit>(*PanelUtilisateur, u"EditName", 164, 25, interieur - 172, 21);
  LabelEmail = Ajouter<TLabel>(*PanelUtilisateur, u"LabelEmail", 12, 55, 150, 14);
  EditEmail = Ajouter<TKvbsSkinEdit>(*PanelUtilisateur, u"EditEmail", 164, 51, interieur - 172, 21);
  PanelUtilisateurPlus = AjouterPanel(*GroupBoxSmtp, u"PanelUtilisateurPlus", 0, 78, interieur, 100);
  LabelReply = Ajouter<TLabel>(*PanelUtilisateurPlus, u"LabelReply", 12, 4, 150, 14);
  EditReplyTo = Ajouter<TKvbsSkinEdit>(*PanelUtilisateurPlus, u"EditReplyTo", 164, 0, interieur - 172, 21);
  CBEnCopieCachee = Ajouter<TKvSkinCheckBox>(*PanelUtilisateurPlus, u"CBEnCopieCachee", 12, 28, interieur - 20, 17);
  CBConserverUneCopie = Ajouter<TKvSkinCheckBox>(*PanelUtilisateurPlus, u"CBConserverUneCopie", 12, 50, interieur - 20, 17);
  EditAdresseDesCopies =
      Ajouter<TKvbsSkinEdit>(*PanelUtilisateurPlus, u"EditAdresseDesCopies", 28, 72, interieur - 36, 21);
  PanelServeurSMTP = AjouterPanel(*GroupBoxSmtp, u"PanelServeurSMTP", 0, 178, interieur, 300);
  PuceParametresServeurSMTP =
      Ajouter<TKvSkinPuceTitre>(*PanelServeurSMTP, u"PuceParametresServeurSMTP", 4, 2, interieur - 8, 18);
  BtnRecuperationProfils = Ajouter<TKvbsSkinButton>(*PanelServeurSMTP, u"BtnRecuperationProfils", 12, 24, 220, 23);
  FFrame = TFrameParametresMessagerie::Nouvelle(PanelServeurSMTP);
  FFrame->Name = u"FrameParametresMessagerie";
  FFrame->SetParent(PanelServeurSMTP);
  FFrame->SetParentColor(true);
  BtnTesterSmtp = Ajouter<TKvbsSkinButton>(*GroupBoxSmtp, u"BtnTesterSmtp", 12, 480, 240, 25);
  GroupBoxSMS = Ajouter<TKvSkinGroupBox>(*this, u"GroupBoxSMS", 4, 520, largeur, 60);
  BtnTesterSMS = Ajouter<TKvbsSkinButton>(*GroupBoxSMS, u"BtnTesterSMS", 12, 4, 240, 25);
  PanelBoutons = AjouterPanel(*this, u"PanelBoutons", 0, 560, ClientWidth(), 36);
  BtnAnnuler = Ajouter<TKvbsSkinButton>(*PanelBoutons, u"BtnAnnuler", ClientWidth() - 176, 6, 80, 25);
  // Cancel closes the window through its modal result alone. BtnValider gets none here, because
  // its click handler must check the fields first and may leave the window open.
  BtnAnnuler->ModalResult = mrCancel;
  BtnValider = Ajouter<TKvbsSkinButton>(*PanelBoutons, u"BtnValider", ClientWidth() - 88, 6, 80, 25);
  // Return in a field validates, as in every dialog.
  BtnValider->SetDefault(true);
  FPopupProfils = std::make_unique<TKvSkinPopupMenu>(this);
  FPopupProfils->PopupComponent = BtnRecuperationProfils;

  SetCaption(FicheParametresInternet_RS_Titre.Texte());
  GroupBoxSmtp->SetCaption(FicheParametresInternet_RS_EnvoiEmails.Texte());
  PuceParametresUtilisateurs->SetCaption(FicheParametresInternet_RS_ParametresUtilisateurs.Texte());
  LabelNom->SetCaption(FicheParametresInternet_RS_Nom.Texte());
  LabelEmail->SetCaption(FicheParametresInternet_RS_Email.Texte());
  LabelReply->SetCaption(FicheParametresInternet_RS_Reply.Texte());
  CBEnCopieCachee->SetCaption(FicheParametresInternet_RS_EnCopieCachee.Texte());
  CBConserverUneCopie->SetCaption(FicheParametresInternet_RS_ConserverUneCopie.Texte());
  PuceParametresServeurSMTP->SetCaption(FicheParametresInternet_RS_ParametresServeurSMTP.Texte());
  BtnRecuperationProfils->SetCaption(FicheParametresInternet_RS_RecuperationProfils.Texte());
  BtnTesterSmtp->SetCaption(FicheParametresInternet_RS_TesterSmtp.Texte());
  GroupBoxSMS->SetCaption(FicheParametresInternet_RS_EnvoiSMS.Texte());
  BtnTesterSMS->SetCaption(FicheParametresInternet_RS_TesterSMS.Texte());
  BtnAnnuler->SetCaption(FicheParametresInternet_RS_Annuler.Texte());
  BtnValider->SetCaption(FicheParametresInternet_RS_Valider.Texte());
  // Stays hidden until ChargerProfils has found at least one profile to offer.
  BtnRecuperationProfils->SetVisible(false);

  BtnValider->OnClick = [this](TWinControl*) { BtnValiderClick(); };
  BtnTesterSmtp->OnClick = [this](TWinControl*) { BtnTesterSmtpClick(); };
  BtnTesterSMS->OnClick = [this](TWinControl*) { BtnTesterSMSClick(); };
  BtnRecuperationProfils->OnClick = [this](TWinControl*) { BtnRecuperationProfilsClick(); };
}

// Stacks everything from top to bottom, each block placed from the bottom of the one before and
// each container sized after its content. The order of the steps therefore matters: moving one up
// would make it use an old position. It can be called again at any time once the controls exist.
void TFicheParametresInternet::Disposer() {
  const int largeur = ClientWidth() - 8;
  GroupBoxSmtp->SetBounds(4, GroupBoxSmtp->Top(), largeur, GroupBoxSmtp->Height());
  GroupBoxSMS->SetBounds(4, GroupBoxSMS->Top(), largeur, GroupBoxSMS->Height());
  int haut = Bas(*PuceParametresServeurSMTP);
  // At the sizes set in CreerControles, the title ends at 20: the frame goes to 24 without the
  // profile button, and to 20 + 23 + 4 + 4 = 51 with it.
  if (BtnRecuperationProfils->Visible()) haut += BtnRecuperationProfils->Height() + 4;
  FFrame->SetBounds(8, haut + 4, FFrame->Width(), FFrame->Height());
  PanelUtilisateurPlus->SetVisible(FAvecUtilisateurComplet);
  // A hidden panel keeps its bounds, so the bottom to start from is chosen explicitly: 178 with
  // the additional user fields, 78 without them.
  const int hautServeur = FAvecUtilisateurComplet ? Bas(*PanelUtilisateurPlus) : Bas(*PanelUtilisateur);
  // The frame is a child of this panel, so its bottom is directly the height the panel needs.
  PanelServeurSMTP->SetBounds(0, hautServeur, PanelServeurSMTP->Width(), Bas(*FFrame));
  BtnTesterSmtp->SetBounds(BtnTesterSmtp->Left(), Bas(*PanelServeurSMTP) + 4, BtnTesterSmtp->Width(), BtnTesterSmtp->Height());
  SetHauteurClient(*GroupBoxSmtp, Bas(*BtnTesterSmtp) + 6);
  GroupBoxSMS->SetBounds(4, Bas(*GroupBoxSmtp) + 4, largeur, GroupBoxSMS->Height());
  SetHauteurClient(*GroupBoxSMS, Bas(*BtnTesterSMS) + 4);
  PanelBoutons->SetBounds(0, Bas(*GroupBoxSMS) + 4, ClientWidth(), PanelBoutons->Height());
  // The form's height follows the last panel, so the window shrinks or grows with the optional
  // parts.
  SetClientHeight(Bas(*PanelBoutons));
}

// The flag only has an effect through Disposer, hence the immediate new layout. The hidden fields
// keep their values and are still read back by RecupererParametresFormulaire.
void TFicheParametresInternet::SetAvecUtilisateurComplet(bool AValeur) {
  FAvecUtilisateurComplet = AValeur;
  Disposer();
}

// The layout is redone before the inherited processing, so that it uses the client width the form
// has at the time it is shown.
void TFicheParametresInternet::DoShow() {
  Disposer();
  TKvSkinFormArrondie::DoShow();
}

void TFicheParametresInternet::AfficherParametresFormulaire(const TypeParametresSmtp& AParametres) {
  FFrame->AfficherParametres(AParametres);
  // No control shows this flag; it is kept here so that RecupererParametresFormulaire can give it
  // back.
  FConfirmes = AParametres.Confirmes;
  EditName->SetText(AParametres.NomExpediteur);
  EditEmail->SetText(AParametres.AdresseExpediteur);
  CocherSansEvenement(*CBConserverUneCopie, AParametres.ConserverUneCopie);
  EditAdresseDesCopies->SetText(AParametres.AdresseDesCopies);
  CocherSansEvenement(*CBEnCopieCachee, AParametres.TousEnCopieCachee);
  EditReplyTo->SetText(AParametres.AdresseReponse);
}

// Starts from a fresh structure, so a setting that neither the frame nor this method fills comes
// back with its default value, not the one that was displayed. A new setting must be handled both
// here and in AfficherParametresFormulaire.
void TFicheParametresInternet::RecupererParametresFormulaire(TypeParametresSmtp& AParametres) {
  TypeParametresSmtp p;
  FFrame->RecupererParametres(p);
  p.Confirmes = FConfirmes;
  p.NomExpediteur = EditName->Text();
  p.AdresseExpediteur = EditEmail->Text();
  p.AdresseReponse = EditReplyTo->Text();
  p.ConserverUneCopie = EstCoche(*CBConserverUneCopie);
  p.AdresseDesCopies = EditAdresseDesCopies->Text();
  p.TousEnCopieCachee = EstCoche(*CBEnCopieCachee);
  // Assigned last: if reading a field throws, the caller's structure is unchanged.
  AParametres = std::move(p);
}

// Profiles are an optional help: without a service, or when fetching them fails, the list is
// empty, the button stays hidden and no error is shown. The layout is redone because the button's
// visibility moves the frame and everything below it.
void TFicheParametresInternet::ChargerProfils(Ref<IServiceProfilsMessagerie> AService) {
  FService = std::move(AService);
  FProfils.clear();
  if (FService) {
    try {
      FProfils = FService->RecupererListe();
    } catch (const std::exception&) {
      FProfils.clear();
    }
  }
  BtnRecuperationProfils->SetVisible(!FProfils.empty());
  Disposer();
}

// Stops at the first refusal, giving the focus to the field concerned before the message, so that
// the user is back in it once the message is closed. The copies address is required only when its
// box is ticked, and an empty reply address is accepted. The frame checks its own settings last.
bool TFicheParametresInternet::FormulaireValide() {
  auto refuser = [](TKvbsSkinEdit* AChamp, const TResourceString& AMessage) {
    AChamp->SetFocus();
    AfficherErreur(AMessage.Texte());
    return false;
  };
  if (EditName->Text().empty()) return refuser(EditName, FicheParametresInternet_RS_ErreurNomExpediteurVide);
  if (EditEmail->Text().empty()) return refuser(EditEmail, FicheParametresInternet_RS_ErreurAdresseExpediteurVide);
  if (EstCoche(*CBConserverUneCopie) && EditAdresseDesCopies->Text().empty())
    return refuser(EditAdresseDesCopies, FicheParametresInternet_RS_ErreurAdresseDesCopiesVide);
  return FFrame->ParametresValides();
}

void TFicheParametresInternet::BtnValiderClick() {
  if (!FormulaireValide()) return;
  // Set before the window closes, so that the settings EditerParametres reads after mrOk are
  // marked as confirmed. A refused form leaves both the flag and the window as they were.
  FConfirmes = true;
  SetModalResult(mrOk);
}

// Tests the settings as typed, without storing them or closing the window. The form must be valid
// first, and the outcome is shown in a message, except for an EAbort, which ends the test
// silently.
void TFicheParametresInternet::BtnTesterSmtpClick() {
  if (!FormulaireValide()) return;
  std::unique_ptr<TCustomTraceur> traceFichier;
  // Holding Ctrl+Alt during the click sends the trace to a temporary file for this test; otherwise
  // the tracer given to the form is used, which may be null.
  if (CtrlAltSeuls()) traceFichier = OuvrirTraceTemporaire(KFichierTraceSmtp);
  TCustomTraceur* traceur = traceFichier ? traceFichier.get() : FTraceur;
  // Remembered so that a test does not count as a validation. Opened with false, the form has true
  // during the test and false again afterwards; each outcome restores it before any message is
  // shown.
  const bool confirmes = FConfirmes;
  // Unconfirmed settings would be refused by the client: the test runs them as they are typed.
  FConfirmes = true;
  try {
    TypeParametresSmtp parametres;
    RecupererParametresFormulaire(parametres);
    // The lambda uses the local settings and tracer by reference, so it must have ended when this
    // call returns. The handlers below also count on its exceptions coming out here.
    ExecuterEnPatientant(String(), [&] {
      TClientSmtp client(parametres, CreerAttenteRetourAsynchrone(), traceur);
      client.Tester();
    });
    FConfirmes = confirmes;
    AfficherInformationAvecTitre(String(), FicheParametresInternet_RS_SuccesTestSmtp.Texte());
  } catch (const EAbort&) {
    FConfirmes = confirmes;
  } catch (const std::exception& e) {
    FConfirmes = confirmes;
    AfficherErreur(TexteException(e), FicheParametresInternet_RS_EchecTestSmtp.Texte());
  }
  if (traceFichier) {
    // The tracer is destroyed before the file is opened, so that the viewer does not read a trace
    // still being written. This is reached after a success as well as after a failure.
    traceFichier.reset();
    if (OuvrirTrace) OuvrirTrace(FichierTemporaire(KFichierTraceSmtp));
  }
}

// Nothing is tried when the Internet access check fails. Unlike the SMTP test, an error gives a
// fixed message without the exception's text; an EAbort gives none.
void TFicheParametresInternet::BtnTesterSMSClick() {
  if (!VerifierAccesInternet(false)) return;
  try {
    TesterServeurSMS();
  } catch (const EAbort&) {
    return;
  } catch (const std::exception&) {
    AfficherErreur(FicheParametresInternet_RS_EchecTestSMS.Texte());
    return;
  }
  AfficherInformationAvecTitre(FicheParametresInternet_RS_ConditionsSMS.Texte(), FicheParametresInternet_RS_SuccesTestSMS.Texte());
}

void TFicheParametresInternet::BtnRecuperationProfilsClick() {
  TMenuItem* racine = FPopupProfils->Items();
  // The menu is rebuilt at each click, so it matches the current FProfils and does not pile up
  // entries from earlier clicks.
  racine->Clear();
  for (int i = 0; i < static_cast<int>(FProfils.size()); ++i)
    racine->Ajouter(FProfils[size_t(i)].Nom, [this, i](TMenuItem*) { ChoisirProfil(i); });
  // The point (0, height) of the button is its lower left corner: the menu opens just under it.
  // The button is kept down around the Popup call to look pressed meanwhile.
  const TPoint coin = BtnRecuperationProfils->ClientToScreen(TPoint{0, BtnRecuperationProfils->Height()});
  BtnRecuperationProfils->SetDown(true);
  FPopupProfils->Popup(coin.X, coin.Y);
  BtnRecuperationProfils->SetDown(false);
}

// Copies only the server settings of the profile into the frame; the sender, the copy options and
// the confirmed flag do not change. The index comes from the menu entry and is checked against the
// current list: with 3 profiles, 0 to 2 are accepted and others ignored.
void TFicheParametresInternet::ChoisirProfil(int AIndex) {
  if (AIndex < 0 || AIndex >= static_cast<int>(FProfils.size())) return;
  FFrame->AfficherParametres(FProfils[size_t(AIndex)].Parametres);
}

// Returns a reference to a single static function, so assigning to it replaces the window for both
// DemanderParametresSmtp and ModifierParametresMessagerie. An empty function must not be left in
// it: calling it would throw std::bad_function_call.
std::function<bool(TypeParametresSmtp&, TCustomTraceur*, bool)>& TDemandeParametresInternet::Editeur() {
  static std::function<bool(TypeParametresSmtp&, TCustomTraceur*, bool)> editeur = &TDemandeParametresInternet::EditerParametres;
  return editeur;
}

// Everything is prepared before ShowModal, and the fields are read after it while the form still
// exists. Returns true only for mrOk; otherwise AParametres keeps its values.
bool TDemandeParametresInternet::EditerParametres(TypeParametresSmtp& AParametres, TCustomTraceur* ATraceur,
                                                  bool AAvecUtilisateurComplet) {
  std::unique_ptr<TFicheParametresInternet> fiche = TFicheParametresInternet::Nouvelle();
  fiche->AfficherParametresFormulaire(AParametres);
  fiche->SetTraceur(ATraceur);
  fiche->SetAvecUtilisateurComplet(AAvecUtilisateurComplet);
  TListeProxiesServicesInvocables* liste = ListeProxiesInterlocuteur(8);
  // Without a list of services an empty reference is passed, which ChargerProfils treats as having
  // no profiles.
  fiche->ChargerProfils(liste != nullptr ? ObtenirServiceProfilsMessagerie(liste) : Ref<IServiceProfilsMessagerie>());
  if (fiche->ShowModal() != mrOk) return false;
  TypeParametresSmtp edites;
  fiche->RecupererParametresFormulaire(edites);
  AParametres = std::move(edites);
  return true;
}

// The journal entry is written after the attempt, with its outcome. When no change is described
// nothing is journalled, but the settings are still written.
void EcrireParametresSmtpJournalises(const TypeParametresSmtp& AAnciens, const TypeParametresSmtp& AParametres) {
  const String changements = DecrireModificationsParametresSmtp(AAnciens, AParametres);
  const String action = Format(FicheParametresInternet_RS_JModification.Texte(), {changements});
  try {
    TStockageParametresInternet::EcrireParametres(AParametres);
  } catch (...) {
    if (!changements.empty()) JournaliserActionFenetre(false, action);
    // Rethrows the original exception: the journal records the failure, and the caller decides how
    // to show it.
    throw;
  }
  if (!changements.empty()) JournaliserActionFenetre(true, action);
}

namespace {

// Validated settings written over AAnciens and journalled; a write error is shown and the settings
// stay in use.
void EcrireEnSignalant(const TypeParametresSmtp& AAnciens, const TypeParametresSmtp& AParametres) {
  try {
    EcrireParametresSmtpJournalises(AAnciens, AParametres);
  } catch (const std::exception& e) {
    AfficherErreur(TexteException(e));
  }
}

}  // namespace

// The window opens only when the stored settings are incomplete. If the user gives up, EAbort is
// thrown and AParametres is left untouched; if only the write fails, the error is shown and the
// caller still receives the settings just entered.
void DemanderParametresSmtp(TypeParametresSmtp& AParametres) {
  TypeParametresSmtp parametres;
  TStockageParametresInternet::LireParametres(parametres);
  if (parametres.SontIncomplets()) {
    // Copied before the editor overwrites parametres, since the journal compares the two.
    const TypeParametresSmtp anciens = parametres;
    if (!TDemandeParametresInternet::Editeur()(parametres, nullptr, true)) throw EAbort(MessageParametresSmtpIncomplets());
    EcrireEnSignalant(anciens, parametres);
  }
  AParametres = std::move(parametres);
}

// Opens the editor even when the stored settings are complete. Cancelling writes and journals
// nothing.
void ModifierParametresMessagerie() {
  TypeParametresSmtp parametres;
  TStockageParametresInternet::LireParametres(parametres);
  const TypeParametresSmtp anciens = parametres;
  if (TDemandeParametresInternet::Editeur()(parametres, nullptr, true)) EcrireEnSignalant(anciens, parametres);
}
