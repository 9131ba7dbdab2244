/*
 * Asks for a login and a password, checks them and, on request, checks the rights of the user
 * found. CreerPasswordDlgSkinee must build the window, as the controls do not exist before
 * CreerControles. Identifier then loops: it picks the field to focus, shows the window through
 * Montrer, encrypts what was typed and has the pair checked. VerifierDroits runs that same loop on
 * a dialogue of its own and judges the user it returns. The last login accepted for the connected
 * user is kept for the process and offered again next time.
 */
#include "comm/login/dialogue/PasswordDlgSkinee.h"

#include "application/information/InformationApplication.h"
#include "application/lignecommande/LigneDeCommande.h"
#include "application/messages/MessagesSimples.h"
#include "comm/utilisateur/GestionUtilisateurConnecte.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "platform/vcl/controles/Messages.h"
#include "platform/vcl/descriptions/ClasseIntegree.h"
#include "platform/vcl/standard/Label.h"
#include "ui/controls/boutons/KvLabels.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/fenetres/AjoutControle.h"
#include "ui/controls/saisie/GestionSaisies.h"
#include "ui/controls/saisie/KvbsSkinEdits.h"
#include "userbase/acces/AccesBaseUtilisateurs.h"
#include "userbase/base/BaseXiUTI.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiUtilisateur.h"
#include "web/journaux/fenetre/JournalisationFenetre.h"

RESOURCESTRING(PasswordDlgSkinee_RS_Identification, u"Identification");
RESOURCESTRING(PasswordDlgSkinee_RS_IdentifiantDeConnexion, u"Identifiant de connexion");
RESOURCESTRING(PasswordDlgSkinee_RS_MotDePasse, u"Mot de passe");
RESOURCESTRING(PasswordDlgSkinee_RS_Valider, u"Valider");
RESOURCESTRING(PasswordDlgSkinee_RS_Annuler, u"Annuler");
RESOURCESTRING(PasswordDlgSkinee_RS_ConnexionA, u"Connexion à %0:s V%1:s");
RESOURCESTRING(PasswordDlgSkinee_RS_IdentifiantIncorrect, u"Identifiant ou mot de passe incorrect !");
RESOURCESTRING(PasswordDlgSkinee_RS_ConfirmationMotDePasse, u"Confirmation du mot de passe");
RESOURCESTRING(PasswordDlgSkinee_RS_AucuneAutorisation, u"Vous n'avez aucune autorisation pour ce planning.");
RESOURCESTRING(PasswordDlgSkinee_RS_AutorisationsInsuffisantes,
               u"Vous n'avez pas les autorisations suffisantes pour activer cette commande.");
RESOURCESTRING(PasswordDlgSkinee_RS_PasAdministrateur, u"Vous n'avez pas les autorisations pour administrer un planning.");
RESOURCESTRING(PasswordDlgSkinee_RS_JIdentification, u"Identification refusée pour %s");

namespace {

// The window as stored with the form: 208 × 127 of client, centred on the screen.
constexpr const char* KDescription =
    "object PasswordDlgSkinee: TPasswordDlgSkinee\n"
    "  ClientWidth = 208\n"
    "  ClientHeight = 127\n"
    "  KeyPreview = True\n"
    "  Position = poScreenCenter\n"
    "  Caption = 'Connexion'\n"
    "  Aide = False\n"
    "  Configuration = False\n"
    "  Maximiser = False\n"
    "  Fermer = True\n"
    "end\n";

// The login accepted last with the connected-user option, for the whole process.
TypeLoginChiffre& LoginRetenu() {
  // Built empty on first use and shared by every dialogue, so it outlives the window that set it.
  static TypeLoginChiffre login;
  return login;
}

// Puts the application's title at %0 and its version at %1; without application information both
// places stay blank.
String CaptionParDefaut() {
  Ref<IInformationApplication> information;
  if (!EssayerObtenirIInformationApplication(information)) return Format(PasswordDlgSkinee_RS_ConnexionA.Texte(), {String(), String()});
  return Format(PasswordDlgSkinee_RS_ConnexionA.Texte(),
                {information->GetTitreApplication(), information->GetVersion().EnChaine(u".")});
}

}  // namespace

TPasswordDlgSkinee::TPasswordDlgSkinee(TWinControl* AParent) : TKvSkinFormArrondie(AParent) {}

const TClasseDescriptible& TPasswordDlgSkinee::Classe() {
  return ClasseDescriptionIntegree<TPasswordDlgSkinee, TKvSkinFormArrondie>(u"TPasswordDlgSkinee", KDescription);
}

// The controls are added after the form exists, since they are placed on it. Identifier and
// Montrer use them without a test, so a dialogue must come from here.
std::unique_ptr<TPasswordDlgSkinee> CreerPasswordDlgSkinee() {
  auto dialogue = CreerForme<TPasswordDlgSkinee>();
  dialogue->Name = u"PasswordDlgSkinee";
  dialogue->CreerControles();
  return dialogue;
}

// Builds the controls at fixed positions. The label captions set here are provisional, as Montrer
// replaces them with the resource strings at each showing.
void TPasswordDlgSkinee::CreerControles() {
  // Created in their tab order: the login, the password, Valider, Annuler.
  Label2 = AjouterControle<TLabel>(*this, 8, 6, 192, 14);
  Label2->Name = u"Label2";
  Label2->SetCaption(u"Code de l'utilisateur :");
  EditLogin = AjouterControle<TKvbsSkinEdit>(*this, 8, 21, 192, 21);
  EditLogin->Name = u"EditLogin";
  // The font is copied, changed and set again, so that the control learns of the change through
  // SetFont.
  TFont gras = EditLogin->Font;
  gras.Style |= fsBold;
  EditLogin->SetFont(gras);
  Label1 = AjouterControle<TLabel>(*this, 8, 46, 192, 14);
  Label1->Name = u"Label1";
  Label1->SetCaption(u"Mot de passe :");
  EditMotDePasse = AjouterControle<TKvbsSkinPasswordEdit>(*this, 8, 61, 192, 21);
  EditMotDePasse->Name = u"EditMotDePasse";
  EditMotDePasse->PasswordChar = u'\u25CF';
  KvLabelVerrMaj1 = AjouterControle<TKvLabelVerrMaj>(*this, 8, 85, 192, 14);
  KvLabelVerrMaj1->Name = u"KvLabelVerrMaj1";
  OKBtn = AjouterControle<TKvbsSkinButton>(*this, 46, 101, 75, 23);
  OKBtn->Name = u"OKBtn";
  // A modal result on the button is what closes the window and becomes the value returned by
  // Montrer.
  OKBtn->ModalResult = mrOk;
  CancelBtn = AjouterControle<TKvbsSkinButton>(*this, 125, 101, 75, 23);
  CancelBtn->Name = u"CancelBtn";
  CancelBtn->ModalResult = mrCancel;
  CancelBtn->Cancel = true;
  // Enter moves on from the login to the password and from the password to Valider; the fields
  // keep the key itself.
  auto entree = [](TWinControl* ASuivant) {
    // Captures the next control by pointer, which therefore has to exist already when the handler
    // is made: both assignments below come after OKBtn is created.
    return [ASuivant](TWinControl*, uint16_t& AKey, TShiftState) {
      if (AKey != VK_RETURN) return;
      // A zeroed key counts as handled and goes no further.
      AKey = 0;
      if (ASuivant->CanFocus()) ASuivant->SetFocus();
    };
  };
  EditLogin->OnKeyDown = entree(EditMotDePasse);
  EditMotDePasse->OnKeyDown = entree(OKBtn);
  // Enter also arrives as a character, apart from the key event, so it has to be cleared here as
  // well.
  auto sansRetour = [](TWinControl*, char16_t& AKey) {
    if (AKey == u'\r') AKey = 0;
  };
  EditLogin->OnKeyPress = sansRetour;
  EditMotDePasse->OnKeyPress = sansRetour;
  // An in-place entry still running ends before the buttons act.
  OKBtn->OnClick = [](TWinControl*) { TSingletonGestionSaisies::SortirSiEnSaisie(false); };
  CancelBtn->OnClick = [](TWinControl*) { TSingletonGestionSaisies::SortirSiEnSaisie(true); };
}

// Refreshes the captions, empties the password and blocks until the window closes. As the password
// is emptied here, one given to Identifier counts only when no window is shown.
int TPasswordDlgSkinee::Montrer() {
  Label2->SetCaption(PasswordDlgSkinee_RS_IdentifiantDeConnexion.Texte() + u" :");
  Label1->SetCaption(PasswordDlgSkinee_RS_MotDePasse.Texte() + u" :");
  OKBtn->SetCaption(PasswordDlgSkinee_RS_Valider.Texte());
  CancelBtn->SetCaption(PasswordDlgSkinee_RS_Annuler.Texte());
  EditLogin->MaxLength = LongueurMaxLogin;
  EditMotDePasse->SetText(String());
  return ShowModal();
}

void TPasswordDlgSkinee::DoShow() {
  TKvSkinFormArrondie::DoShow();
  // Focus is given after the base class has shown the window; the control was chosen by Identifier
  // for this round.
  if (FControleFocalise != nullptr && FControleFocalise->CanFocus()) FControleFocalise->SetFocus();
}

// Returns the user's identifier, and their number in ANumeroUtilisateur; both are 0 when the user
// cancels, when the attempts run out or when nothing can be checked.
Cardinal TPasswordDlgSkinee::Identifier(const String& ACaption, const String& ALogin, const String& AMotDePasse,
                                        bool ALoginFixe, bool AUtilisateurConnecte, Cardinal& ANumeroUtilisateur) {
  ANumeroUtilisateur = 0;
  SetCaption(!ACaption.empty() ? ACaption : CaptionParDefaut());
  // A login given by the caller wins over the remembered one.
  EditLogin->SetText(!ALogin.empty() ? ALogin : LoginMemorise());
  EditMotDePasse->SetText(AMotDePasse);
  EditLogin->SetEnabled(!ALoginFixe);
  // With this command line parameter the window is never shown, and the login and password set
  // above are checked directly, once.
  const bool sansFenetre = TLigneDeCommande::ParametrePresent(u"autologin");
  Ref<IGestionUtilisateurConnecte> connecte = ObtenirIGestionUtilisateurConnecte();
  // The counter moves only after a refused pair, which is why the loop header has no increment.
  for (int essais = 0; essais < NombreEssais;) {
    // A login already there (fixed, given or remembered) leaves the password to type: what is
    // typed at once must never land in the login, in clear.
    FControleFocalise = ALoginFixe || !Trim(EditLogin->Text()).empty() ? static_cast<TWinControl*>(EditMotDePasse) : EditLogin;
    if (!sansFenetre && Montrer() != mrOk) return 0;
    // Spaces around the login are dropped, so one made only of spaces counts as empty; the
    // password is taken exactly as typed.
    const String login = Trim(EditLogin->Text());
    TypeMotDePasseChiffre motDePasse;
    motDePasse.SetValeur(EditMotDePasse->Text());
    // Emptied as soon as the encrypted copy exists, so the clear text does not stay in the field
    // during the check.
    EditMotDePasse->SetText(String());
    if (login.empty()) {
      // Nothing to check: the window again, without using an attempt; without a window nothing
      // would ever change, so the identification ends.
      if (sansFenetre) return 0;
      continue;
    }
    const TypeLoginChiffre loginChiffre = TypeLoginChiffre::DepuisTexte(login);
    TypeResultatReponseLogin code{};
    Cardinal numero = 0;
    TXiUtilisateur* utilisateurs = GetXiUtilisateur();
    // A missing user table is handled as a refusal, even when the pair was accepted, because the
    // identifier could not be found.
    if (connecte->VerifierLoginMotDePasse(loginChiffre, motDePasse, code, numero) && utilisateurs != nullptr) {
      // The check yields the user's number; the table turns it into the identifier that is
      // returned and placed in the context.
      const Cardinal ident = utilisateurs->IdentParNumero(numero);
      // Without this option the check is a mere confirmation: neither the remembered login nor the
      // connected user's context changes.
      if (AUtilisateurConnecte) {
        LoginRetenu() = loginChiffre;
        connecte->DefinirContexte(0, 0, 0, AutoriseModif, 0, ident, 0);
      }
      ANumeroUtilisateur = numero;
      return ident;
    }
    // The same message whichever part was wrong; the journal names the login tried, never the password.
    JournaliserActionFenetre(false, Format(PasswordDlgSkinee_RS_JIdentification.Texte(), {login}));
    AfficherErreur(PasswordDlgSkinee_RS_IdentifiantIncorrect.Texte());
    ++essais;
    // Without a window the same pair would only be refused again.
    if (sansFenetre) return 0;
  }
  return 0;
}

// Identifies the user first, then compares their rights with AMode. A failed identification
// returns false with no further message.
bool TPasswordDlgSkinee::VerifierDroits(const String& AIdentServeur, Integer AMode, bool AUtilisateurConnecte,
                                        Cardinal& ANumeroUtilisateur) {
  std::unique_ptr<TPasswordDlgSkinee> dialogue = CreerPasswordDlgSkinee();
  const bool superviseurSeul = AMode == DroitsSuperviseur;
  // For DroitsSuperviseur the login is set to SPR and locked, so only the password can be typed.
  const Cardinal ident = dialogue->Identifier(PasswordDlgSkinee_RS_ConfirmationMotDePasse.Texte(),
                                              superviseurSeul ? String(u"SPR") : String(), String(), superviseurSeul,
                                              AUtilisateurConnecte, ANumeroUtilisateur);
  dialogue.reset();
  TBaseXiUTI* base = GetBaseXiUTI();
  if (ident == 0 || base == nullptr) return false;
  // The supervisor passes in every mode, before any server or group is looked up.
  if (ANumeroUtilisateur == base->XiUtilisateurs()->NumeroSuperviseur()) return true;
  switch (AMode) {
    case DroitsAdministrateurServeur: {
      Integer identServeur = 0;
      // Text that is not a number, or a number of 0 or less, gives server 0: " 12 " looks up
      // server 12, while "abc" and "-3" end in the refusal below.
      const Cardinal serveur =
          TryStrToInt(Trim(AIdentServeur), identServeur) && identServeur > 0
              ? base->XiServeursDonnees()->NumeroParIdent(static_cast<Cardinal>(identServeur))
              : 0;
      TypeGroupeUtilisateurs groupe{};
      // The group is read only for a known server; a result of 0 means that the user has no group
      // there.
      if (serveur == 0 || base->LireGroupeDeLUtilisateurSurServeur(ANumeroUtilisateur, serveur, groupe) == 0) {
        AfficherErreur(PasswordDlgSkinee_RS_AucuneAutorisation.Texte());
        return false;
      }
      // Belonging to a group is not enough: its authorisation must be exactly GA_Admin.
      if (groupe.Autorisations != GA_Admin) {
        AfficherErreur(PasswordDlgSkinee_RS_AutorisationsInsuffisantes.Texte());
        return false;
      }
      return true;
    }
    case DroitsAdministrateurPotentiel:
      // This right depends on the user alone, so AIdentServeur is not read in this mode.
      if (!base->XiUtilisateurs()->EstAdminPotentiel(ANumeroUtilisateur)) {
        AfficherErreur(PasswordDlgSkinee_RS_PasAdministrateur.Texte());
        return false;
      }
      return true;
    default:
      // Mode 0: the supervisor alone.
      return false;
  }
}

// Gives the login back in clear for the edit field, or an empty string when none was accepted yet.
String TPasswordDlgSkinee::LoginMemorise() { return LoginRetenu().EstVide() ? String() : LoginRetenu().GetValeur(); }

// Puts back an empty login, so the next dialogue opens with the focus on the login field unless a
// login is given.
void TPasswordDlgSkinee::OublierLoginMemorise() { LoginRetenu() = TypeLoginChiffre(); }
