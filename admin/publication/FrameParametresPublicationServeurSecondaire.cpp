/*
 * Adds to the shared publication frame what a secondary server needs: a root, a choice between
 * HTTP and HTTPS, and a public URL. Root and protocol controls exist twice, once per network mode;
 * ChampsMode picks a set, and AfficherChampsMode fills it or blanks it. The public URL is computed
 * from the stored record, so it is shown again after changes to the root, the protocol or the way
 * the server listens. A stored port or root and a click on a protocol end in DemanderReservation,
 * which reads the record again and must therefore come after the write.
 */
#include "admin/publication/FrameParametresPublicationServeurSecondaire.h"

#include "admin/publication/ChampClique.h"
#include "application/messages/MessagesSimples.h"
#include "application/outils/LancementConfigAdminWindows.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "platform/vcl/controles/EtatClavier.h"
#include "platform/vcl/controles/Messages.h"
#include "platform/vcl/standard/Label.h"
#include "platform/vcl/standard/Panel.h"
#include "ui/controls/boutons/KvCheckBox.h"
#include "ui/controls/fenetres/AjoutControle.h"
#include "ui/controls/saisie/GestionSaisies.h"
#include "userbase/acces/AccesBaseUtilisateurs.h"
#include "userbase/facades/FacadesServicesServeurs.h"
#include "userbase/tables/XiServeurSecondaire.h"
#include "web/journaux/fenetre/JournalisationFenetre.h"

RESOURCESTRING(FrameParametresPublicationServeurSecondaire_RS_ConfigurationServiceWeb, u"Configuration du Service Web");
RESOURCESTRING(FrameParametresPublicationServeurSecondaire_RS_ConfigurationServeurHttp, u"Configuration du serveur HTTP");
RESOURCESTRING(FrameParametresPublicationServeurSecondaire_RS_ReseauInterne,
               u"Pour une connexion directe à cette publication depuis le réseau interne");
RESOURCESTRING(FrameParametresPublicationServeurSecondaire_RS_AdressePublique, u"Adresse publique");
RESOURCESTRING(FrameParametresPublicationServeurSecondaire_RS_UrlPublique_S, u"URL publique de \"%s\"");
RESOURCESTRING(FrameParametresPublicationServeurSecondaire_RS_Racine, u"Racine :");
RESOURCESTRING(FrameParametresPublicationServeurSecondaire_RS_ChoixProtocole, u"Choix du protocole :");
RESOURCESTRING(FrameParametresPublicationServeurSecondaire_RS_Http, u"HTTP");
RESOURCESTRING(FrameParametresPublicationServeurSecondaire_RS_Https, u"HTTPS");
RESOURCESTRING(FrameParametresPublicationServeurSecondaire_RS_EchecPort, u"Impossible de modifier le port d'écoute TCP.");
RESOURCESTRING(FrameParametresPublicationServeurSecondaire_RS_EchecRacine, u"Impossible de modifier la racine.");
RESOURCESTRING(FrameParametresPublicationServeurSecondaire_RS_SyntaxeUrl,
               u"L'adresse saisie ne respecte pas la syntaxe d'une URL publique : elle doit impérativement commencer par "
               u"«http://» ou «https://».");
RESOURCESTRING(FrameParametresPublicationServeurSecondaire_RS_ModificationImpossible, u"Modification impossible !");
RESOURCESTRING(FrameParametresPublicationServeurSecondaire_RS_JRacine, u"racine");
RESOURCESTRING(FrameParametresPublicationServeurSecondaire_RS_JProtocole, u"protocole");
RESOURCESTRING(FrameParametresPublicationServeurSecondaire_RS_JUrlPublique, u"URL publique");

namespace {
constexpr int KLargeurUrl = 350;
}  // namespace

TFrameParametresPublicationServeurSecondaire::TFrameParametresPublicationServeurSecondaire(TWinControl* AParent)
    : TFrameParametresPublication(AParent) {
  // The launch and the Ctrl test are held as callables that can be replaced. DemanderReservation
  // accepts either one being empty: without the first it sends nothing, without the second Ctrl
  // counts as released.
  EnvoyerRequete = [](TWinControl* AFenetre, const TypeParamConfigAdminWindows& ARequete) {
    LancerConfigAdminWindows(AFenetre, ARequete);
  };
  // The high bit of GetKeyState tells that the key is down; the low bit is only the toggle state,
  // hence the mask.
  ControleEnfonce = [] { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; };
}

TFrameParametresPublicationServeurSecondaire::~TFrameParametresPublicationServeurSecondaire() = default;

String TFrameParametresPublicationServeurSecondaire::MessageEchecPortEcoute() const {
  return FrameParametresPublicationServeurSecondaire_RS_EchecPort.Texte();
}

String TFrameParametresPublicationServeurSecondaire::TexteTitreReseauInterne() const {
  return FrameParametresPublicationServeurSecondaire_RS_ReseauInterne.Texte();
}

String TFrameParametresPublicationServeurSecondaire::TexteTitreAccesExterieur() const {
  return FrameParametresPublicationServeurSecondaire_RS_AdressePublique.Texte();
}

int TFrameParametresPublicationServeurSecondaire::CreerChampsHaut(TPanel& AParent) {
  LabelTitreConfiguration = AjouterLabel(AParent, 0, 0, AParent.Width());
  // Starts as a copy of the label's own font, so the face and size are kept and only the style
  // changes.
  TFont gras = LabelTitreConfiguration->Font;
  gras.Style = fsBold;
  LabelTitreConfiguration->SetFont(gras);
  return 26;
}

// Builds one mode's root and protocol controls. The pointers are taken by reference so that the
// same code fills either the one-card members or the several-cards members, as the two callers
// below choose.
void TFrameParametresPublicationServeurSecondaire::CreerChampsMode(TPanel& APanel, int ATop, TLabel*& ALabelRacine,
                                                                   TChampClique*& ARacine, TLabel*& ALabelProtocole,
                                                                   TKvSkinRadioButton*& AHttp, TKvSkinRadioButton*& AHttps) {
  // Under the one-card mode's fields, or beside the list of the several-cards mode.
  const int gauche = &APanel == PanelUneCarteReseau ? 16 : 200;
  // One card: 16 + 94 = 110, with the protocol buttons at 130 and 200. Several cards: 200 + 94 =
  // 294, with the buttons at 314 and 384.
  const int champ = gauche + 94;
  ALabelRacine = AjouterLabel(APanel, gauche, ATop);
  ALabelRacine->SetCaption(FrameParametresPublicationServeurSecondaire_RS_Racine.Texte());
  ARacine = AjouterChamp(APanel, champ, ATop, 120);
  // The handler keeps its own copy of the pointer, so after this method has returned each mode's
  // root field still opens the entry over itself.
  TChampClique* racine = ARacine;
  ARacine->SurSaisie = [this, racine] { SaisirRacine(*racine); };
  ALabelProtocole = AjouterLabel(APanel, gauche, ATop + KHauteurLigne, 110);
  ALabelProtocole->SetCaption(FrameParametresPublicationServeurSecondaire_RS_ChoixProtocole.Texte());
  AHttp = AjouterControle<TKvSkinRadioButton>(APanel, champ + 20, ATop + KHauteurLigne + 2, 60, 17);
  // AHttps gets the same index, which makes the two buttons one exclusive choice.
  AHttp->GroupeIndex = 2;
  AHttp->SetCaption(FrameParametresPublicationServeurSecondaire_RS_Http.Texte());
  AHttp->OnClick = [this](TWinControl*) { ProtocoleClick(false); };
  AHttps = AjouterControle<TKvSkinRadioButton>(APanel, champ + 90, ATop + KHauteurLigne + 2, 70, 17);
  AHttps->GroupeIndex = 2;
  AHttps->SetCaption(FrameParametresPublicationServeurSecondaire_RS_Https.Texte());
  AHttps->OnClick = [this](TWinControl*) { ProtocoleClick(true); };
}

void TFrameParametresPublicationServeurSecondaire::CreerChampsUneCarte(TPanel& APanel, int ATop) {
  CreerChampsMode(APanel, ATop, Label1CRPrefixe, Edit1CRPrefixe, Label1CRChoixProtocole, RB1CRHTTP, RB1CRHTTPS);
}

void TFrameParametresPublicationServeurSecondaire::CreerChampsPlusieursCartes(TPanel& APanel, int ATop) {
  CreerChampsMode(APanel, ATop, LabelPCRPrefixe, EditPCRPrefixe, LabelPCRChoixProtocole, RBPCRHTTP, RBPCRHTTPS);
}

int TFrameParametresPublicationServeurSecondaire::CreerChampsAccesExterieur(TPanel& AParent, int ATop) {
  // Not a new control: both members point to the label the base holds at this moment, so the base
  // has to create it before this call.
  LabelAdressePublique = LabelAccesExterieur;
  LabelURLPublique = AjouterLabel(AParent, 16, ATop, 200);
  EditURLServeurExterne = AjouterChamp(AParent, 220, ATop, KLargeurUrl);
  EditURLServeurExterne->SurSaisie = [this] { SaisirUrlPublique(); };
  return ATop + KHauteurLigne;
}

// Answers a blank record when there is no table, no number or no such server. Callers cannot tell
// that from a real record, which is why LireElement makes its own test.
TypeServeurSecondaire TFrameParametresPublicationServeurSecondaire::Lire() {
  TypeServeurSecondaire serveur{};
  TXiServeurSecondaire* table = GetXiServeurSecondaire();
  if (table != nullptr && Numero() != 0) table->LireArticleSiExiste(Numero(), serveur);
  return serveur;
}

bool TFrameParametresPublicationServeurSecondaire::LireElement(TypeParametresPublication& APublication, String& ANomHote) {
  TXiServeurSecondaire* table = GetXiServeurSecondaire();
  TypeServeurSecondaire serveur{};
  if (table == nullptr || Numero() == 0 || !table->LireArticleSiExiste(Numero(), serveur)) return false;
  APublication = serveur.ParametresPublication;
  // The captions of a secondary server show its published name, where a data server shows its
  // machine's name.
  ANomHote = serveur.NomPublie;
  return true;
}

// The rights are those on the data server this secondary server belongs to, so the number passed
// is not Numero().
bool TFrameParametresPublicationServeurSecondaire::CalculerEditable() { return EstAdministrateurDe(Lire().NumeroServeurDonnees); }

TFrameParametresPublicationServeurSecondaire::TChampsMode TFrameParametresPublicationServeurSecondaire::ChampsMode(bool AUneCarte) const {
  return AUneCarte ? TChampsMode{Edit1CRPrefixe, RB1CRHTTP, RB1CRHTTPS} : TChampsMode{EditPCRPrefixe, RBPCRHTTP, RBPCRHTTPS};
}

// Shows one mode's root and protocol. Active, it takes them from the record: with Chiffre set,
// HTTPS is checked and HTTP is not. Inactive, the root is blank, neither button is checked and all
// three controls are disabled, whatever the record holds.
void TFrameParametresPublicationServeurSecondaire::AfficherChampsMode(bool AUneCarte, bool AActifs,
                                                                     const TypeParametresPublication& APublication) {
  const TChampsMode champs = ChampsMode(AUneCarte);
  champs.Racine->SetCaption(AActifs ? APublication.Racine : String());
  Activer(*champs.Racine, AActifs, EnService());
  // Checked without raising the click event: its handler, ProtocoleClick, writes to the user base,
  // and merely showing a record must change nothing.
  CocherSansEvenement(*champs.Http, AActifs && !APublication.Chiffre);
  CocherSansEvenement(*champs.Https, AActifs && APublication.Chiffre);
  // In service the root field stays enabled but read-only, while the protocol buttons are disabled
  // outright.
  champs.Http->SetEnabled(AActifs && !EnService());
  champs.Https->SetEnabled(AActifs && !EnService());
}

void TFrameParametresPublicationServeurSecondaire::AfficherChamps(const TypeParametresPublication& APublication) {
  const TypeServeurSecondaire serveur = Lire();
  // Any kind other than GSS_ServeurServiceWeb gets the HTTP server title.
  LabelTitreConfiguration->SetCaption(serveur.Genre == GSS_ServeurServiceWeb
                                          ? FrameParametresPublicationServeurSecondaire_RS_ConfigurationServiceWeb.Texte()
                                          : FrameParametresPublicationServeurSecondaire_RS_ConfigurationServeurHttp.Texte());
  LabelURLPublique->SetCaption(Format(FrameParametresPublicationServeurSecondaire_RS_UrlPublique_S.Texte(), {serveur.NomPublie}));
  // Both sets are refreshed at each display, and at most one of them is active. For an
  // administrator who may not edit, both conditions are false and both sets are blank.
  AfficherChampsMode(true, Editable() && UneCarteCochee(), APublication);
  AfficherChampsMode(false, Editable() && !UneCarteCochee(), APublication);
  Activer(*EditURLServeurExterne, Editable(), EnService());
  EditURLServeurExterne->SetCaption(URLPublique(APublication));
}

void TFrameParametresPublicationServeurSecondaire::BasculerChampsMode(bool AUneCarte, const TypeParametresPublication& APublication) {
  // The mode being left is emptied and the mode now checked is filled, so root and protocol appear
  // in one place at a time.
  AfficherChampsMode(!AUneCarte, false, APublication);
  AfficherChampsMode(AUneCarte, true, APublication);
}

// The shared part has changed the listen address, port or local addresses in the record the URL is
// computed from, so the URL is computed afresh.
void TFrameParametresPublicationServeurSecondaire::ApresChangementEcoute() { AfficherUrlPublique(); }

void TFrameParametresPublicationServeurSecondaire::AfficherUrlPublique() {
  EditURLServeurExterne->SetCaption(URLPublique(Publication()));
}

String TFrameParametresPublicationServeurSecondaire::NomJournal() { return Lire().NomPublie; }

bool TFrameParametresPublicationServeurSecondaire::ModifierAdresseIpEcoute(const String& AAdresse) {
  return ModifierAdresseIpEcouteDonneesServeurSecondaire(Numero(), AAdresse);
}

bool TFrameParametresPublicationServeurSecondaire::ModifierPortTcpEcoute(const String& APort) {
  // A refused port asks for no reservation. An accepted one is already stored at this point, so
  // DemanderReservation reads the new port.
  if (!ModifierPortTcpEcouteDonneesServeurSecondaire(Numero(), APort)) return false;
  DemanderReservation();
  return true;
}

bool TFrameParametresPublicationServeurSecondaire::ModifierAdressesIpLocales(const std::vector<String>& AAdresses) {
  return ModifierAdressesIpLocalesDonneesServeurSecondaire(Numero(), AAdresses);
}

bool TFrameParametresPublicationServeurSecondaire::ModifierNomMachineLocale(const String& ANom) {
  return ModifierNomMachineLocaleDonneesServeurSecondaire(Numero(), ANom);
}

void TFrameParametresPublicationServeurSecondaire::SaisirRacine(TChampClique& AChamp) {
  String racine = Publication().Racine;
  if (!SaisirTexte(AChamp, racine)) return;
  // The reservation depends on the root and is asked only once the new one is stored.
  if (Journaliser(ModifierRacineServeurSecondaire(Numero(), racine), FrameParametresPublicationServeurSecondaire_RS_JRacine.Texte(), racine))
    DemanderReservation();
  else
    AfficherErreur(FrameParametresPublicationServeurSecondaire_RS_EchecRacine.Texte(),
                   FrameParametresPublicationServeurSecondaire_RS_ModificationImpossible.Texte());
  // Read back in both cases: after a failure this puts the former root on screen again.
  AChamp.SetCaption(Publication().Racine);
  AfficherUrlPublique();
}

void TFrameParametresPublicationServeurSecondaire::ProtocoleClick(bool AHttps) {
  // An entry still open is left first, before the record is read and the fields it may cover are
  // changed.
  TSingletonGestionSaisies::SortirSiEnSaisie(false);
  const String port = Publication().PortTcpEcoute;
  // The protocol's own port follows the protocol; any other port stays.
  const String avant = AHttps ? u"80" : u"443", apres = AHttps ? u"443" : u"80";
  // Clicking HTTPS with port 80 stores 443, and clicking HTTP with 443 stores 80; 8080 stays as it
  // is in both directions. The service is called directly rather than through
  // ModifierPortTcpEcoute, which would ask for a reservation while the protocol is still the old
  // one.
  if (port == avant && ModifierPortTcpEcouteDonneesServeurSecondaire(Numero(), apres)) {
    (UneCarteCochee() ? Edit1CRPort : EditPCRPortEcoute)->SetCaption(apres);
  }
  Journaliser(ModifierChiffreServeurSecondaire(Numero(), AHttps), FrameParametresPublicationServeurSecondaire_RS_JProtocole.Texte(),
              AHttps ? u"https" : u"http");
  // The buttons are set from the record, not from the click, so a refused change of protocol puts
  // the former button back. Here too they are checked without an event, or this method would start
  // again.
  const TypeParametresPublication publication = Publication();
  const TChampsMode champs = ChampsMode(UneCarteCochee());
  CocherSansEvenement(*champs.Http, !publication.Chiffre);
  CocherSansEvenement(*champs.Https, publication.Chiffre);
  // Asked once, after both the port and the protocol have been written, so that the prefix sent
  // combines the two as stored.
  DemanderReservation();
  AfficherUrlPublique();
}

void TFrameParametresPublicationServeurSecondaire::SaisirUrlPublique() {
  // The entry opens on the computed URL, the same text as the field shows, and not on a raw field
  // of the record.
  String url = URLPublique(Publication());
  if (!SaisirTexte(*EditURLServeurExterne, url)) return;
  // The same trimmed text goes to the service and to the journal, so surrounding spaces reach
  // neither.
  if (!Journaliser(ModifierUrlPubliqueDonneesServeurSecondaire(Numero(), Trim(url)),
                   FrameParametresPublicationServeurSecondaire_RS_JUrlPublique.Texte(), Trim(url)))
    AfficherErreur(FrameParametresPublicationServeurSecondaire_RS_SyntaxeUrl.Texte(),
                   FrameParametresPublicationServeurSecondaire_RS_ModificationImpossible.Texte());
  AfficherUrlPublique();
}

// Sends the administration request that goes with the listening prefix of an HTTP server. It takes
// no argument and works from the stored record alone, so every change has to be written before the
// call.
void TFrameParametresPublicationServeurSecondaire::DemanderReservation() {
  const TypeServeurSecondaire serveur = Lire();
  // A web service, or any other kind, sends no request.
  if (serveur.Genre != GSS_ServeurHttp || !EnvoyerRequete) return;
  TypeParamConfigAdminWindows requete;
  requete.Titre = FrameParametresPublicationServeurSecondaire_RS_ConfigurationServeurHttp.Texte();
  requete.UrlAReserver = PrefixeURLEcoute(serveur.ParametresPublication);
  // The root between slashes: a root "planning" gives "/planning/".
  requete.FiltreReservations = u"/" + serveur.ParametresPublication.Racine + u"/";
  // The HTTP server display is requested when the server is encrypted, or for a plain one when
  // Ctrl is held down during the change. Otherwise Affichages keeps the request's default value.
  if (serveur.ParametresPublication.Chiffre || (ControleEnfonce && ControleEnfonce()))
    requete.Affichages = BitAffichage(cawServeurHttp);
  // The frame is passed as the window from which the request is launched.
  EnvoyerRequete(this, requete);
}
