/*
 * Builds the server part of the mail settings, moves a TypeParametresSmtp into the controls and
 * back, and checks what was typed. InitialiserFrame creates the controls and their captions before
 * anything else can use them; AfficherParametres then fills them and RecupererParametres reads
 * them into a fresh record. ParametresValides belongs before RecupererParametres, because the
 * reading converts the port without checking its range. The authentication check box drives the
 * enabled state of the account panel, and the slider drives the label beside it.
 */
#include "internet/courrier/ecrans/FrameParametresMessagerie.h"

#include <algorithm>

#include "application/messages/MessagesSimples.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "internet/courrier/ecrans/ControlesEcransCourrier.h"
#include "platform/vcl/descriptions/LecteurDescription.h"
#include "platform/vcl/standard/Label.h"
#include "ui/controls/boutons/KvCheckBox.h"
#include "ui/controls/boutons/KvGroupBox.h"
#include "ui/controls/boutons/KvLabels.h"
#include "ui/controls/boutons/KvbsSkinCtrls.h"
#include "ui/controls/saisie/KvbsSkinEdits.h"

RESOURCESTRING(FrameParametresMessagerie_RS_NomServeur, u"Courrier sortant (SMTP) :");
RESOURCESTRING(FrameParametresMessagerie_RS_PortTcpServeur, u"Numéro de port du courrier sortant (SMTP) :");
RESOURCESTRING(FrameParametresMessagerie_RS_Timeout, u"Délai d'attente du serveur :");
RESOURCESTRING(FrameParametresMessagerie_RS_TimeoutEnSecondes_D, u"%d secondes");
RESOURCESTRING(FrameParametresMessagerie_RS_AvecAuthentification, u"Mon serveur requiert une authentification");
RESOURCESTRING(FrameParametresMessagerie_RS_Identifiant, u"Nom de compte :");
RESOURCESTRING(FrameParametresMessagerie_RS_MotDePasse, u"Mot de passe :");
RESOURCESTRING(FrameParametresMessagerie_RS_CadreTLS, u"Chiffrement de la communication avec TLS (SSL)");
RESOURCESTRING(FrameParametresMessagerie_RS_TLSImplicite, u"Communication chiffrée dès la connexion");
RESOURCESTRING(FrameParametresMessagerie_RS_TLSExplicite,
               u"Communication chiffrée sur demande du serveur (commande STARTTLS)");
RESOURCESTRING(FrameParametresMessagerie_RS_IgnorerStartTls, u"Communication non chiffrée");
RESOURCESTRING(FrameParametresMessagerie_RS_ErreurNomServeurVide,
               u"Vous devez spécifier le nom ou l'adresse IP du serveur de messagerie dans la rubrique \"Courrier "
               u"sortant (SMTP)\".");
RESOURCESTRING(FrameParametresMessagerie_RS_ErreurIdentifiantVide,
               u"Vous devez spécifier un identifiant pour la connexion au serveur de messagerie.");
RESOURCESTRING(FrameParametresMessagerie_RS_ErreurPortIncorrect_S,
               u"'%s' n'est pas un numéro de port correct : il doit être compris entre 1 et 65535.");

using namespace ecrans_courrier;

namespace {

// Only the frame's class and size are described here; the controls are made in CreerControles, so
// this text names none of them.
constexpr const char* KDescriptionFrameParametresMessagerie =
    "object FrameParametresMessagerie: TFrameParametresMessagerie\n"
    "  Width = 404\n"
    "  Height = 280\n"
    "end\n";

// The port typed, when it is a whole number of 1 to 65535.
bool LirePort(const String& ATexte, Word& APort) {
  Integer valeur = 0;
  // The range is tested on the full Integer, before the narrowing to Word: 70000 is refused here,
  // whereas the cast alone would turn it into 4464. APort is left untouched on refusal.
  if (!TryStrToInt(Trim(ATexte), valeur) || valeur < 1 || valeur > 65535) return false;
  APort = static_cast<Word>(valeur);
  return true;
}

}  // namespace

// No control exists yet after construction: the public pointers stay null until InitialiserFrame
// has run.
TFrameParametresMessagerie::TFrameParametresMessagerie(TWinControl* AParent) : TKvSkinFrame(AParent) {}

TFrameParametresMessagerie::~TFrameParametresMessagerie() = default;

const TClasseDescriptible& TFrameParametresMessagerie::Classe() {
  // The lambda runs once, on the first call, so the built-in description is registered a single
  // time and before the class descriptor can be used.
  static const TClasseDescriptible classe = [] {
    EnregistrerDescriptionIntegree(u"TFrameParametresMessagerie", KDescriptionFrameParametresMessagerie);
    return TClasseDescriptible{u"TFrameParametresMessagerie", &TKvSkinFrame::Classe(),
                               [](TWinControl* AParent) -> std::unique_ptr<TWinControl> {
                                 return CreerKvFrame<TFrameParametresMessagerie>(AParent);
                               },
                               {}};
  }();
  return classe;
}

std::unique_ptr<TFrameParametresMessagerie> TFrameParametresMessagerie::Nouvelle(TWinControl* AParent) {
  auto frame = CreerKvFrame<TFrameParametresMessagerie>(AParent);
  Ref<IGestionSkin> gestion;
  // Without a published skin manager the frame is still returned, simply unskinned.
  if (EssayerObtenirIGestionSkin(gestion)) gestion->AppliquerSkin(frame.get(), 1);
  return frame;
}

// Coordinates are left, top, width, height, relative to the parent given first. The account
// controls have PanelAuthentificationSMTP as parent, so enabling or disabling that panel governs
// them together.
void TFrameParametresMessagerie::CreerControles() {
  LabelServeurSMTP = Ajouter<TLabel>(*this, u"LabelServeurSMTP", 0, 4, 236, 14);
  EditSmtp = Ajouter<TKvbsSkinEdit>(*this, u"EditSmtp", 240, 0, 160, 21);
  LabelPortSMTP = Ajouter<TLabel>(*this, u"LabelPortSMTP", 0, 32, 236, 14);
  EditPortSmtp = Ajouter<TKvbsSkinEdit>(*this, u"EditPortSmtp", 240, 28, 60, 21);
  LabelTimeout = Ajouter<TLabel>(*this, u"LabelTimeout", 0, 62, 150, 14);
  RegletteTimeout = Ajouter<TKvbsSkinSlider>(*this, u"RegletteTimeout", 150, 56, 160, 24);
  LabelValeurTimeout = Ajouter<TLabel>(*this, u"LabelValeurTimeout", 318, 62, 84, 14);
  CheckBoxRequiertAuthentification =
      Ajouter<TKvSkinCheckBox>(*this, u"CheckBoxRequiertAuthentification", 0, 88, 400, 17);
  PanelAuthentificationSMTP = AjouterPanel(*this, u"PanelAuthentificationSMTP", 16, 108, 388, 70);
  LabelNomCompteSMTP = Ajouter<TLabel>(*PanelAuthentificationSMTP, u"LabelNomCompteSMTP", 0, 6, 120, 14);
  EditNomCompteSMTP = Ajouter<TKvbsSkinEdit>(*PanelAuthentificationSMTP, u"EditNomCompteSMTP", 124, 2, 200, 21);
  LabelMotDePasseSMTP = Ajouter<TLabel>(*PanelAuthentificationSMTP, u"LabelMotDePasseSMTP", 0, 34, 120, 14);
  EditMotDePasseSMTP =
      Ajouter<TKvbsSkinPasswordEdit>(*PanelAuthentificationSMTP, u"EditMotDePasseSMTP", 124, 30, 200, 21);
  EditMotDePasseSMTP->PasswordChar = u'\u25CF';
  LabelVerrMaj = Ajouter<TKvLabelVerrMaj>(*PanelAuthentificationSMTP, u"LabelVerrMaj", 124, 53, 200, 14);
  GroupBoxTLS = Ajouter<TKvSkinGroupBox>(*this, u"GroupBoxTLS", 0, 180, Largeur, 82);
  rbTLSImplicite = Ajouter<TKvSkinRadioButton>(*GroupBoxTLS, u"rbTLSImplicite", 10, 4, 384, 17);
  rbTLSExplicite = Ajouter<TKvSkinRadioButton>(*GroupBoxTLS, u"rbTLSExplicite", 10, 24, 384, 17);
  rbIgnorerStartTls = Ajouter<TKvSkinRadioButton>(*GroupBoxTLS, u"rbIgnorerStartTls", 10, 44, 384, 17);
  // The height of 82 given at creation is provisional: the group is fitted to its last radio
  // button plus a margin of 6, and the frame is then fitted to the group. A choice added below
  // rbIgnorerStartTls has to take its place in this computation.
  SetHauteurClient(*GroupBoxTLS, Bas(*rbIgnorerStartTls) + 6);
  SetBounds(Left(), Top(), Largeur, Bas(*GroupBoxTLS));
  // One TLS choice is checked from the start, so that a frame read before any display gives
  // STARTTLS, the case where both TLS flags are false.
  CocherSansEvenement(*rbTLSExplicite, true);
  // The range comes before the value, and both before OnChange is attached, so this setup does not
  // call the label update; InitialiserFrame does it explicitly.
  RegletteTimeout->SetRange(TimeoutMin, TimeoutMax);
  RegletteTimeout->SetValue(TimeoutMin);
  CheckBoxRequiertAuthentification->OnClick = [this](TWinControl*) { CheckBoxRequiertAuthentificationClick(); };
  RegletteTimeout->OnChange = [this](TWinControl*) { MettreAJourLabelValeurTimeout(); };
}

void TFrameParametresMessagerie::InitialiserFrame() {
  CreerControles();
  LabelServeurSMTP->SetCaption(FrameParametresMessagerie_RS_NomServeur.Texte());
  LabelPortSMTP->SetCaption(FrameParametresMessagerie_RS_PortTcpServeur.Texte());
  LabelTimeout->SetCaption(FrameParametresMessagerie_RS_Timeout.Texte());
  CheckBoxRequiertAuthentification->SetCaption(FrameParametresMessagerie_RS_AvecAuthentification.Texte());
  LabelNomCompteSMTP->SetCaption(FrameParametresMessagerie_RS_Identifiant.Texte());
  LabelMotDePasseSMTP->SetCaption(FrameParametresMessagerie_RS_MotDePasse.Texte());
  GroupBoxTLS->SetCaption(FrameParametresMessagerie_RS_CadreTLS.Texte());
  rbTLSImplicite->SetCaption(FrameParametresMessagerie_RS_TLSImplicite.Texte());
  rbTLSExplicite->SetCaption(FrameParametresMessagerie_RS_TLSExplicite.Texte());
  rbIgnorerStartTls->SetCaption(FrameParametresMessagerie_RS_IgnorerStartTls.Texte());
  // Matches the check box, which nothing has checked yet; the two must agree, since the click
  // handler only runs on a later change.
  PanelAuthentificationSMTP->SetEnabled(false);
  MettreAJourLabelValeurTimeout();
}

void TFrameParametresMessagerie::CheckBoxRequiertAuthentificationClick() {
  PanelAuthentificationSMTP->SetEnabled(EstCoche(*CheckBoxRequiertAuthentification));
}

void TFrameParametresMessagerie::MettreAJourLabelValeurTimeout() {
  LabelValeurTimeout->SetCaption(Format(FrameParametresMessagerie_RS_TimeoutEnSecondes_D.Texte(), {RegletteTimeout->Value()}));
}

// Fills every control from the record. The check box and radio buttons are set without their
// events, so what their handlers would have done is done here by hand.
void TFrameParametresMessagerie::AfficherParametres(const TypeParametresSmtp& AParametres) {
  EditSmtp->SetText(AParametres.NomServeur);
  EditPortSmtp->SetText(IntToStr(AParametres.PortTcpServeur));
  CocherSansEvenement(*CheckBoxRequiertAuthentification, AParametres.AvecAuthentification);
  // Emptied first, so that an account shown earlier does not remain when the new settings have no
  // authentication or their secrets cannot be read.
  EditNomCompteSMTP->SetText(String());
  EditMotDePasseSMTP->SetText(String());
  if (AParametres.AvecAuthentification) {
    // Both or neither: a secret that does not descramble leaves the two fields empty.
    try {
      // Both values are obtained before either field is written: if the password raises, the
      // account already read is dropped with it.
      const String compte = AParametres.Identifiant.EstVide() ? String() : AParametres.Identifiant.GetValeur();
      const String motDePasse = AParametres.MotDePasse.EstVide() ? String() : AParametres.MotDePasse.GetValeur();
      EditNomCompteSMTP->SetText(compte);
      EditMotDePasseSMTP->SetText(motDePasse);
    } catch (const std::exception&) {
    }
  }
  // IgnorerStartTls is tested first and wins when TLSImplicite is set too; with neither, STARTTLS
  // is selected.
  if (AParametres.IgnorerStartTls)
    CocherSansEvenement(*rbIgnorerStartTls, true);
  else if (AParametres.TLSImplicite)
    CocherSansEvenement(*rbTLSImplicite, true);
  else
    CocherSansEvenement(*rbTLSExplicite, true);
  // The check box was set without its event, so the panel has to be brought into line here.
  PanelAuthentificationSMTP->SetEnabled(AParametres.AvecAuthentification);
  // The slider keeps the value within its bounds; its change brings the label up to date.
  RegletteTimeout->SetValue(static_cast<int>(std::min<Cardinal>(AParametres.TimeOut / 1000, TimeoutMax)));
  // Called directly as well, so the label is right even if the slider already stood at this value
  // and reported no change.
  MettreAJourLabelValeurTimeout();
}

// Everything is gathered in a local record and assigned at the end, so a port that raises leaves
// AParametres as it was.
void TFrameParametresMessagerie::RecupererParametres(TypeParametresSmtp& AParametres) {
  // Fields not read from this frame keep their default values and replace those of AParametres; a
  // caller must therefore fill in the sender and copy fields after this call, not before.
  TypeParametresSmtp p = ParametresSmtpParDefaut();
  p.NomServeur = Trim(EditSmtp->Text());
  // The cast keeps only the low 16 bits, so the range must have been checked by PortValide
  // beforehand.
  p.PortTcpServeur = static_cast<Word>(StrToInt(Trim(EditPortSmtp->Text())));
  p.AvecAuthentification = EstCoche(*CheckBoxRequiertAuthentification);
  // The account and password are read even when authentication is unchecked; AvecAuthentification
  // alone tells whether they count.
  p.Identifiant.SetValeur(EditNomCompteSMTP->Text());
  p.Identifiant.FModeComparaison = 0;
  p.MotDePasse.SetValeur(EditMotDePasseSMTP->Text());
  // The three radio buttons become two flags: implicit TLS sets the first, no encryption the
  // second, and STARTTLS leaves both false.
  p.TLSImplicite = EstCoche(*rbTLSImplicite);
  p.IgnorerStartTls = EstCoche(*rbIgnorerStartTls);
  // The slider counts seconds and the record milliseconds: 30 becomes 30000. AfficherParametres
  // divides by 1000 again, dropping any fraction, so 45500 is shown as 45.
  p.TimeOut = static_cast<Cardinal>(RegletteTimeout->Value()) * 1000;
  AParametres = std::move(p);
}

bool TFrameParametresMessagerie::PortValide() {
  if (Trim(EditPortSmtp->Text()).empty()) EditPortSmtp->SetText(IntToStr(ParametresSmtpParDefaut().PortTcpServeur));
  // A port that is not one would be lost, or turned into another, when the settings are read.
  Word port = 0;
  // The number itself is not kept; RecupererParametres converts the text again.
  if (LirePort(EditPortSmtp->Text(), port)) return true;
  EditPortSmtp->SetFocus();
  AfficherErreur(Format(FrameParametresMessagerie_RS_ErreurPortIncorrect_S.Texte(), {EditPortSmtp->Text()}));
  return false;
}

// Checks in the order server, port, account and stops at the first failure, so one message appears
// at a time. A missing port is filled in before the server check, so the default shows even when
// the server is then refused.
bool TFrameParametresMessagerie::ParametresValides() {
  if (Trim(EditPortSmtp->Text()).empty()) EditPortSmtp->SetText(IntToStr(ParametresSmtpParDefaut().PortTcpServeur));
  if (EditSmtp->Text().empty()) {
    EditSmtp->SetFocus();
    AfficherErreur(FrameParametresMessagerie_RS_ErreurNomServeurVide.Texte());
    return false;
  }
  if (!PortValide()) return false;
  // The account is required only with authentication; an empty password is accepted.
  if (EstCoche(*CheckBoxRequiertAuthentification) && EditNomCompteSMTP->Text().empty()) {
    EditNomCompteSMTP->SetFocus();
    AfficherErreur(FrameParametresMessagerie_RS_ErreurIdentifiantVide.Texte());
    return false;
  }
  return true;
}
