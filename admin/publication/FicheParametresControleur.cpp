/*
 * Builds and runs a frame that displays the controller's UDP and TCP ports with its addresses, and
 * passes port changes to the publication facade. InitialiserFrame must come first: it looks up the
 * two services, creates the controls, sets the fixed captions and calls Actualiser. A click on a
 * port field goes through SaisirPortDuChamp, which asks for the port, stores it, journals the
 * outcome and calls Actualiser again; the defaults button follows the same path without an entry.
 * No port is kept between refreshes, so the fields show what the facade returns even after a
 * refused change.
 */
#include "admin/publication/FicheParametresControleur.h"

#include "admin/principale/OngletsSV.h"
#include "admin/publication/SaisiePort.h"
#include "application/messages/MessagesSimples.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "platform/vcl/standard/Label.h"
#include "platform/vcl/standard/ListBox.h"
#include "ui/controls/boutons/KvGroupBox.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/boutons/KvbsSkinCtrls.h"
#include "ui/controls/fenetres/AjoutControle.h"
#include "ui/controls/fenetres/PanelTitre.h"
#include "ui/controls/saisie/GestionSaisies.h"
#include "web/journaux/fenetre/JournalisationFenetre.h"

RESOURCESTRING(FicheParametresControleur_RS_Titre, u"Paramètres de connexion");
RESOURCESTRING(FicheParametresControleur_RS_Commentaire, u"Pour toute modification, le contrôleur doit être désactivé.");
RESOURCESTRING(FicheParametresControleur_RS_AccesAutomatique, u"Accès automatique au contrôleur");
RESOURCESTRING(FicheParametresControleur_RS_PortEcouteUdp, u"Port d'écoute UDP :");
RESOURCESTRING(FicheParametresControleur_RS_Commentaire1,
               u"A saisir dans les paramètres de connexion des serveurs et des clients pour effectuer une recherche "
               u"automatique du contrôleur.");
RESOURCESTRING(FicheParametresControleur_RS_AccesDirect, u"Accès direct au contrôleur");
RESOURCESTRING(FicheParametresControleur_RS_PortEcouteTcp, u"Port d'écoute TCP :");
RESOURCESTRING(FicheParametresControleur_RS_AdresseControleur, u"Adresse du contrôleur :");
RESOURCESTRING(FicheParametresControleur_RS_AdresseIp, u"Adresse IP :");
RESOURCESTRING(FicheParametresControleur_RS_AdressesIp, u"Adresses IP :");
RESOURCESTRING(FicheParametresControleur_RS_PortTcp, u"Port TCP :");
RESOURCESTRING(FicheParametresControleur_RS_Commentaire2,
               u"A saisir dans les paramètres de connexion des serveurs et des clients pour une connexion directe au "
               u"contrôleur.");
RESOURCESTRING(FicheParametresControleur_RS_ValeursParDefaut, u"Valeurs par défaut");
RESOURCESTRING(FicheParametresControleur_RS_JPort, u"Modification du port d'écoute %s du contrôleur : %s → %s");
RESOURCESTRING(FicheParametresControleur_RS_JDefaut, u"Réinitialisation des paramètres de publication");

namespace {

constexpr int KMarge = 16;
constexpr int KLargeurGroupe = 600;
constexpr int KColonneChamp = 160;
constexpr int KEcartListe = 8;

TLabel* AjouterLabel(TWinControl& AParent, int ALeft, int ATop, int AWidth = 200, int AHeight = 16) {
  TLabel* label = AjouterControle<TLabel>(AParent, ALeft, ATop, AWidth, AHeight);
  label->SetTransparent(true);
  return label;
}

// AutoSize is turned off so that the label keeps the box given here, 600 - 2 * 16 = 568 wide and
// 32 high, and WordWrap breaks the long text inside it. The font is changed on a copy and handed
// back through SetFont.
TLabel* AjouterCommentaire(TWinControl& AParent, int ATop) {
  TLabel* label = AjouterLabel(AParent, KMarge, ATop, KLargeurGroupe - 2 * KMarge, 32);
  label->AutoSize = false;
  label->WordWrap = true;
  TFont police = label->Font;
  police.Style = fsItalic;
  label->SetFont(police);
  return label;
}

}  // namespace

// Creates no control: the control pointers stay null until InitialiserFrame runs. AdressesLocales
// is a public function object, so another source of addresses can be put in its place; Actualiser
// calls it at each refresh and takes an empty one as no addresses.
TFicheParametresControleur::TFicheParametresControleur(TWinControl* AParent) : TKvSkinFrame(AParent) {
  AdressesLocales = [] { return AdressesIPLocales(); };
}

TFicheParametresControleur::~TFicheParametresControleur() = default;

// The services come before Actualiser, which reads through them, and DefinirLegendes needs the
// controls of CreerControles. Either lookup may leave its reference empty; the frame is still
// built, with its port fields and button disabled.
void TFicheParametresControleur::InitialiserFrame() {
  EssayerObtenirIServeur(FServeur);
  EssayerObtenirIGestionPublicationControleur(FGestionPublication);
  SetBounds(Left(), Top(), 640, 480);
  CreerControles();
  DefinirLegendes();
  Actualiser();
}

void TFicheParametresControleur::CreerControles() {
  PanelTitre = AjouterControle<TKvSkinPanelTitre>(*this, 0, 0, Width(), 26);
  PanelTitre->Name = u"PanelTitre";
  PanelTitre->SetAlign(TAlign::alTop);
  LabelCommentaire = AjouterLabel(*this, KMarge, 38, KLargeurGroupe);
  LabelCommentaire->Name = u"LabelCommentaire";

  QuilloPanelParamUdp = AjouterControle<TKvSkinGroupBox>(*this, KMarge, 64, KLargeurGroupe, 96);
  QuilloPanelParamUdp->Name = u"QuilloPanelParamUdp";
  LabelPortUDP = AjouterLabel(*QuilloPanelParamUdp, KMarge, 16, KColonneChamp - KMarge);
  LabelPortUDP->Name = u"LabelPortUDP";
  PanelSaisiePortUDP = AjouterControle<TKvbsSkinPanelEdit>(*QuilloPanelParamUdp, KColonneChamp, 14, 90, 19);
  PanelSaisiePortUDP->Name = u"PanelSaisiePortUDP";
  PanelSaisiePortUDP->OnClick = [this](TWinControl*) { PanelPortUDPClick(); };
  Commentaire1 = AjouterCommentaire(*QuilloPanelParamUdp, 40);
  Commentaire1->Name = u"Commentaire1";

  QuilloPanelParamTcp = AjouterControle<TKvSkinGroupBox>(*this, KMarge, 172, KLargeurGroupe, 204);
  QuilloPanelParamTcp->Name = u"QuilloPanelParamTcp";
  LabelPortEcouteTCP = AjouterLabel(*QuilloPanelParamTcp, KMarge, 16, KColonneChamp - KMarge);
  LabelPortEcouteTCP->Name = u"LabelPortEcouteTCP";
  PanelSaisiePortTCP = AjouterControle<TKvbsSkinPanelEdit>(*QuilloPanelParamTcp, KColonneChamp, 14, 90, 19);
  PanelSaisiePortTCP->Name = u"PanelSaisiePortTCP";
  PanelSaisiePortTCP->OnClick = [this](TWinControl*) { PanelPortTCPClick(); };
  LabelPourInformations = AjouterLabel(*QuilloPanelParamTcp, KMarge, 44);
  LabelPourInformations->Name = u"LabelPourInformations";
  TFont gras = LabelPourInformations->Font;
  gras.Style = fsBold;
  LabelPourInformations->SetFont(gras);
  LabelAdresseIp = AjouterLabel(*QuilloPanelParamTcp, 2 * KMarge, 68);
  LabelAdresseIp->Name = u"LabelAdresseIp";
  // The left edge of 2 * 16 + 100 = 132 is provisional: Actualiser moves the list next to
  // LabelAdresseIp once that label has its caption.
  ListAdressesIp = AjouterControle<TListBox>(*QuilloPanelParamTcp, 2 * KMarge + 100, 66, 160, 52);
  ListAdressesIp->Name = u"ListAdressesIp";
  ListAdressesIp->SetParentColor(true);
  LabelPortTcp = AjouterLabel(*QuilloPanelParamTcp, 2 * KMarge, 124, 80);
  LabelPortTcp->Name = u"LabelPortTcp";
  LabelValeurPortTcp = AjouterLabel(*QuilloPanelParamTcp, 2 * KMarge + 100, 124, 160);
  LabelValeurPortTcp->Name = u"LabelValeurPortTcp";
  Commentaire2 = AjouterCommentaire(*QuilloPanelParamTcp, 148);
  Commentaire2->Name = u"Commentaire2";

  BtnDefaut = AjouterControle<TKvbsSkinButton>(*this, KMarge, 388, 160, 25);
  BtnDefaut->Name = u"BtnDefaut";
  // A press ends any entry still open before the click acts.
  BtnDefaut->OnMouseDown = [](TWinControl*, TMouseButton, TShiftState, int, int) {
    TSingletonGestionSaisies::SortirSiEnSaisie(false);
  };
  BtnDefaut->OnClick = [this](TWinControl*) { BtnDefautClick(); };
}

// Sets the captions that do not depend on data. LabelAdresseIp is left out because Actualiser
// chooses between its singular and plural text.
void TFicheParametresControleur::DefinirLegendes() {
  PanelTitre->SetCaption(u" " + FicheParametresControleur_RS_Titre.Texte());
  LabelCommentaire->SetCaption(FicheParametresControleur_RS_Commentaire.Texte());
  QuilloPanelParamUdp->SetCaption(FicheParametresControleur_RS_AccesAutomatique.Texte());
  LabelPortUDP->SetCaption(FicheParametresControleur_RS_PortEcouteUdp.Texte());
  Commentaire1->SetCaption(FicheParametresControleur_RS_Commentaire1.Texte());
  QuilloPanelParamTcp->SetCaption(FicheParametresControleur_RS_AccesDirect.Texte());
  LabelPortEcouteTCP->SetCaption(FicheParametresControleur_RS_PortEcouteTcp.Texte());
  LabelPourInformations->SetCaption(FicheParametresControleur_RS_AdresseControleur.Texte());
  LabelPortTcp->SetCaption(FicheParametresControleur_RS_PortTcp.Texte());
  Commentaire2->SetCaption(FicheParametresControleur_RS_Commentaire2.Texte());
  BtnDefaut->SetCaption(FicheParametresControleur_RS_ValeursParDefaut.Texte());
}

void TFicheParametresControleur::Actualiser() {
  // Lets a refresh arrive before the controls exist. This one pointer stands for them all, since
  // CreerControles creates them in one go.
  if (PanelSaisiePortUDP == nullptr) return;
  const String portUdp = FGestionPublication ? FGestionPublication->GetPortUdp() : String();
  const String portTcp = FGestionPublication ? FGestionPublication->GetPortTcp() : String();
  PanelSaisiePortUDP->SetCaption(portUdp);
  PanelSaisiePortTCP->SetCaption(portTcp);
  // Clients reach the controller only on the address it listens on, when it is bound to one.
  const std::vector<String> adresses = AdressesJoignables(FServeur ? FServeur->GetAdresseLocaleTcp() : String(),
                                                          AdressesLocales ? AdressesLocales() : std::vector<String>());
  // Zero or one address takes the singular caption, two or more the plural. The caption must be
  // set before the list is moved below, because the move uses the label's new width.
  LabelAdresseIp->SetCaption(adresses.size() < 2 ? FicheParametresControleur_RS_AdresseIp.Texte()
                                                 : FicheParametresControleur_RS_AdressesIp.Texte());
  // Emptied first, otherwise each refresh would add the same addresses again.
  ListAdressesIp->Clear();
  for (const String& adresse : adresses) ListAdressesIp->Add(adresse);
  LabelValeurPortTcp->SetCaption(portTcp);
  // The label's width follows its caption.
  ListAdressesIp->SetBounds(LabelAdresseIp->Left() + LabelAdresseIp->Width() + KEcartListe, ListAdressesIp->Top(),
                            ListAdressesIp->Width(), ListAdressesIp->Height());
  // Changes need both services and an inactive server. The state is taken at refresh time, so a
  // server started or stopped later shows here after the next Actualiser.
  const bool modifiable = FGestionPublication && FServeur && !FServeur->EstActif();
  PanelSaisiePortUDP->SetEnabled(modifiable);
  PanelSaisiePortTCP->SetEnabled(modifiable);
  BtnDefaut->SetEnabled(modifiable);
}

// AProtocole selects the getter and ADefinir the setter, so a caller must pass a matching pair:
// PP_UDP with SetPortUdp, PP_TCP with SetPortTcp. The setter reports a refusal by throwing, which
// is how a failed change gets journaled and shown.
void TFicheParametresControleur::SaisirPortDuChamp(TKvbsSkinPanelEdit* AChamp, TypeProtocolePort AProtocole,
                                                   void (IGestionPublicationControleur::*ADefinir)(const String&)) {
  if (!FGestionPublication || !AChamp->Enabled()) return;
  const String ancien = AProtocole == PP_UDP ? FGestionPublication->GetPortUdp() : FGestionPublication->GetPortTcp();
  String port = ancien;
  // port goes in as the current value and comes out as the entered one. A false return or an
  // unchanged port ends here, with nothing stored, journaled or refreshed.
  if (!SaisirPort(port, AProtocole, AChamp, AChamp->ClientRect(), false) || port == ancien) return;
  // Built before the attempt so that success and failure journal the same text; 5000 changed to
  // 5001 over UDP ends with "UDP du contrôleur : 5000 → 5001".
  const String action =
      Format(FicheParametresControleur_RS_JPort.Texte(), {String(AProtocole == PP_UDP ? u"UDP" : u"TCP"), ancien, port});
  try {
    (FGestionPublication.get()->*ADefinir)(port);
    JournaliserActionFenetre(true, action);
  } catch (const Exception& e) {
    // Refused by the server or not saved: the facade put the previous port back.
    JournaliserActionFenetre(false, action);
    AfficherErreur(e.Message());
  }
  Actualiser();
}

void TFicheParametresControleur::PanelPortUDPClick() {
  SaisirPortDuChamp(PanelSaisiePortUDP, PP_UDP, &IGestionPublicationControleur::SetPortUdp);
}

void TFicheParametresControleur::PanelPortTCPClick() {
  SaisirPortDuChamp(PanelSaisiePortTCP, PP_TCP, &IGestionPublicationControleur::SetPortTcp);
}

// InitialiserParametres signals a refusal by an exception, like the port setters. Both outcomes
// are journaled under the same text and both end with a refresh, which shows the ports the facade
// then returns.
void TFicheParametresControleur::BtnDefautClick() {
  if (!FGestionPublication) return;
  try {
    FGestionPublication->InitialiserParametres();
    JournaliserActionFenetre(true, FicheParametresControleur_RS_JDefaut.Texte());
  } catch (const Exception& e) {
    JournaliserActionFenetre(false, FicheParametresControleur_RS_JDefaut.Texte());
    AfficherErreur(e.Message());
  }
  Actualiser();
}

// Ties the class name to a factory, so that a view which knows only the name can have the frame
// built. The factory hands ownership of the new frame to its caller through the unique_ptr.
void EnregistrerFichesPublication() {
  EnregistrerClasseFiche(TFicheParametresControleur::NomClasse, [](TWinControl* AOwner) -> std::unique_ptr<TWinControl> {
    return CreerKvFrame<TFicheParametresControleur>(AOwner);
  });
}
