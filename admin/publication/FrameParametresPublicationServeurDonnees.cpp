/*
 * Supplies the shared publication frame with what is particular to a data server: its published
 * name, its public address and port, and the service calls behind each change. The name is typed
 * in an ordinary edit and stored on leaving it, while the public address and port are click fields
 * whose SurSaisie handler opens an entry. No copy of the record is kept between calls: it is read
 * again by Numero() whenever needed. After an attempted change the field is refilled from that
 * reading, so a refused value does not stay on screen.
 */
#include "admin/publication/FrameParametresPublicationServeurDonnees.h"

#include <algorithm>

#include "admin/publication/ChampClique.h"
#include "admin/publication/SaisiePort.h"
#include "application/messages/MessagesSimples.h"
#include "comm/fil/IPAddress.h"
#include "foundation/serialisation/Resultat.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "platform/vcl/controles/Messages.h"
#include "platform/vcl/standard/Label.h"
#include "platform/vcl/standard/Panel.h"
#include "ui/controls/fenetres/AjoutControle.h"
#include "ui/controls/saisie/GestionSaisies.h"
#include "ui/controls/saisie/KvbsSkinEdits.h"
#include "userbase/acces/AccesBaseUtilisateurs.h"
#include "userbase/facades/FacadesServicesServeurs.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "web/journaux/fenetre/JournalisationFenetre.h"

RESOURCESTRING(FrameParametresPublicationServeurDonnees_RS_NomPublication, u"Nom de publication du planning :");
RESOURCESTRING(FrameParametresPublicationServeurDonnees_RS_ReseauInterne,
               u"Pour une connexion directe à ce serveur de planning depuis le réseau interne");
RESOURCESTRING(FrameParametresPublicationServeurDonnees_RS_AccesExterieur,
               u"Pour une connexion directe à ce serveur de planning depuis l'extérieur");
RESOURCESTRING(FrameParametresPublicationServeurDonnees_RS_AdressePublique, u"Adresse publique (IP ou nom) du poste abritant");
RESOURCESTRING(FrameParametresPublicationServeurDonnees_RS_PortEcoute, u"Port d'écoute :");
RESOURCESTRING(FrameParametresPublicationServeurDonnees_RS_NomObligatoire, u"Le nom de publication doit être renseigné");
RESOURCESTRING(FrameParametresPublicationServeurDonnees_RS_EchecNom, u"Le nom de publication n'a pas pu être modifié");
RESOURCESTRING(FrameParametresPublicationServeurDonnees_RS_EchecPort, u"Impossible de modifier le port d'écoute TCP du serveur.");
RESOURCESTRING(FrameParametresPublicationServeurDonnees_RS_EchecAdresse, u"Impossible de modifier l'adresse du serveur.");
RESOURCESTRING(FrameParametresPublicationServeurDonnees_RS_ModificationImpossible, u"Modification impossible !");
RESOURCESTRING(FrameParametresPublicationServeurDonnees_RS_JNomPublie, u"nom publié");
RESOURCESTRING(FrameParametresPublicationServeurDonnees_RS_JAdressePublique, u"adresse publique");
RESOURCESTRING(FrameParametresPublicationServeurDonnees_RS_JPortPublic, u"port public");

namespace {
constexpr int KEcartLabel = 5;
constexpr int KLargeurMaxNom = 500, KLargeurMaxAdresse = 350;

// AEdit placed 5 pixels after its label's text, at most ALargeurMax wide.
void PlacerApresLabel(TLabel& ALabel, TWinControl& AEdit, int ALargeurMax) {
  // The label is fitted to its caption before its width is read, or the edit would be placed from
  // the width given at creation. A label at 16 whose text measures 80 puts the edit at 16 + 80 + 5
  // = 101. The width is applied exactly as passed, so a caller that has to fit a panel works out
  // the limit itself.
  ALabel.AdjustBounds();
  AEdit.SetBounds(ALabel.Left() + ALabel.Width() + KEcartLabel, AEdit.Top(), ALargeurMax, AEdit.Height());
}
}  // namespace

TFrameParametresPublicationServeurDonnees::TFrameParametresPublicationServeurDonnees(TWinControl* AParent)
    : TFrameParametresPublication(AParent) {}

TFrameParametresPublicationServeurDonnees::~TFrameParametresPublicationServeurDonnees() = default;

String TFrameParametresPublicationServeurDonnees::MessageEchecPortEcoute() const {
  return FrameParametresPublicationServeurDonnees_RS_EchecPort.Texte();
}

String TFrameParametresPublicationServeurDonnees::TexteTitreReseauInterne() const {
  return FrameParametresPublicationServeurDonnees_RS_ReseauInterne.Texte();
}

String TFrameParametresPublicationServeurDonnees::TexteTitreAccesExterieur() const {
  return FrameParametresPublicationServeurDonnees_RS_AccesExterieur.Texte();
}

int TFrameParametresPublicationServeurDonnees::CreerChampsHaut(TPanel& AParent) {
  LabelNomPublication = AjouterLabel(AParent, 0, 0, 200);
  LabelNomPublication->SetCaption(FrameParametresPublicationServeurDonnees_RS_NomPublication.Texte());
  EditNomPublication = AjouterControle<TKvbsSkinEdit>(AParent, 0, 0, KLargeurMaxNom, 20);
  // The same limit of 100 characters as the in-place entries made through SaisirTexte.
  EditNomPublication->MaxLength = 100;
  PlacerApresLabel(*LabelNomPublication, *EditNomPublication, std::min(KLargeurMaxNom, AParent.Width() - LabelNomPublication->Width()));
  EditNomPublication->OnExit = [this](TWinControl*) { NomPublicationExit(); };
  EditNomPublication->OnKeyDown = [this](TWinControl*, uint16_t& AKey, TShiftState) {
    if (AKey == VK_RETURN) {
      // A zeroed key counts as handled, so Enter is not processed any further once the focus has
      // moved.
      AKey = 0;
      PasserAuChampSuivant();
    }
  };
  // The 20-pixel edit plus 10 pixels of space before whatever the base puts below.
  return 30;
}

int TFrameParametresPublicationServeurDonnees::CreerChampsAccesExterieur(TPanel& AParent, int ATop) {
  LabelURLPubliqueServeur = AjouterLabel(AParent, 16, ATop, 300);
  // Left at 0 for now: the label in front of it names the host, which is known only when a record
  // is shown, so AfficherChamps gives this field its place. The port's label below has a fixed
  // text and its field is placed at once.
  EditURLServeurExterne = AjouterChamp(AParent, 0, ATop, KLargeurMaxAdresse);
  EditURLServeurExterne->SurSaisie = [this] { SaisirAdressePublique(); };
  LabelPortTCPServeur = AjouterLabel(AParent, 16, ATop + 24, 100);
  LabelPortTCPServeur->SetCaption(FrameParametresPublicationServeurDonnees_RS_PortEcoute.Texte());
  EditTCPServeurExterne = AjouterChamp(AParent, 0, ATop + 24, 70);
  PlacerApresLabel(*LabelPortTCPServeur, *EditTCPServeurExterne, 70);
  EditTCPServeurExterne->SurSaisie = [this] { SaisirPortPublic(); };
  // Two rows of 24 pixels: with ATop at 40, the port row is at 64 and the bottom answered is 88.
  return ATop + 48;
}

bool TFrameParametresPublicationServeurDonnees::LireElement(TypeParametresPublication& APublication, String& ANomHote) {
  TXiServeurDonnees* table = GetXiServeurDonnees();
  TypeServeurDonnees serveur{};
  // A missing table, number 0 and a deleted record all count as no element, and the two output
  // parameters are then left untouched.
  if (table == nullptr || Numero() == 0 || !table->LireArticleSiExiste(Numero(), serveur)) return false;
  APublication = serveur.ParametresPublication;
  // The captions name the machine, not the published name, which has its own edit.
  ANomHote = serveur.NomSysteme;
  return true;
}

String TFrameParametresPublicationServeurDonnees::NomPublieStocke() {
  TXiServeurDonnees* table = GetXiServeurDonnees();
  TypeServeurDonnees serveur{};
  // No record gives the same blank answer as a record without a name.
  if (table == nullptr || Numero() == 0 || !table->LireArticleSiExiste(Numero(), serveur)) return String();
  return serveur.NomPublie;
}

void TFrameParametresPublicationServeurDonnees::AfficherChamps(const TypeParametresPublication& APublication) {
  TXiServeurDonnees* table = GetXiServeurDonnees();
  TypeServeurDonnees serveur{};
  // Read again because APublication carries only the publication settings, while the system name
  // and the published name belong to the server's record. With no table or number 0 the record
  // stays blank and the caption shows empty quotes.
  if (table != nullptr && Numero() != 0) table->LireArticleSiExiste(Numero(), serveur);
  LabelURLPubliqueServeur->SetCaption(FrameParametresPublicationServeurDonnees_RS_AdressePublique.Texte() + u" \"" +
                                      serveur.NomSysteme + u"\"");
  PlacerApresLabel(*LabelURLPubliqueServeur, *EditURLServeurExterne, KLargeurMaxAdresse);
  EditNomPublication->SetText(serveur.NomPublie);
  EditURLServeurExterne->SetCaption(APublication.AdressePublique);
  EditTCPServeurExterne->SetCaption(APublication.PortTcpPublic);
  EditNomPublication->SetEnabled(Editable());
  EditNomPublication->ReadOnly = EnService();
  // Rights decide whether the field is enabled, the server's state whether it is read-only. Only
  // ES_EnService locks it: under ES_Lance the public address and port can still be changed.
  Activer(*EditURLServeurExterne, Editable(), EnService());
  Activer(*EditTCPServeurExterne, Editable(), EnService());
}

void TFrameParametresPublicationServeurDonnees::NomPublicationExit() {
  // The exit event also comes when a locked field is merely left, so the rights and the state are
  // tested here again before anything is written.
  if (!Editable() || EnService()) return;
  const String nom = Trim(EditNomPublication->Text());
  const String stocke = NomPublieStocke();
  // Compared once trimmed: " Paris " over a stored "Paris" makes no service call and no journal
  // entry, and only the spaces disappear from the edit.
  if (nom == stocke) {
    EditNomPublication->SetText(stocke);
    return;
  }
  // An empty name is refused before the service is called. Otherwise the service call runs first,
  // as an argument of Journaliser, which records the outcome and hands it back for the test.
  if (nom.empty()) {
    AfficherErreur(FrameParametresPublicationServeurDonnees_RS_NomObligatoire.Texte(),
                   FrameParametresPublicationServeurDonnees_RS_ModificationImpossible.Texte());
  } else if (!Journaliser(ModifierNomPublieServeurDonnees(Numero(), nom), FrameParametresPublicationServeurDonnees_RS_JNomPublie.Texte(),
                          nom)) {
    AfficherErreur(FrameParametresPublicationServeurDonnees_RS_EchecNom.Texte(),
                   FrameParametresPublicationServeurDonnees_RS_ModificationImpossible.Texte());
  }
  // Reached after success, refusal and failure alike, so the edit ends on the stored name in all
  // three cases.
  EditNomPublication->SetText(NomPublieStocke());
}

void TFrameParametresPublicationServeurDonnees::PasserAuChampSuivant() {
  // Stored before the focus moves. The move then raises the exit event and runs this method a
  // second time, but the edit already shows the stored name, so there is no second call or error
  // message.
  NomPublicationExit();
  for (TChampClique* champ : {Edit1CRAdresseIP, Edit1CRPort, Edit1CRNom, EditPCRNom, EditPCRPortEcoute}) {
    // True when the field belongs to the network mode now checked. With several cards, Edit1CRPort
    // gives false == true and is skipped, while EditPCRNom gives false == false and is a
    // candidate.
    const bool duMode = UneCarteCochee() == (champ == Edit1CRAdresseIP || champ == Edit1CRPort || champ == Edit1CRNom);
    if (duMode && champ->Enabled() && !champ->LectureSeule) {
      champ->SetFocus();
      return;
    }
  }
  if (EditURLServeurExterne->Enabled()) {
    EditURLServeurExterne->SetFocus();
    return;
  }
  // With no field left to go to, the frame itself takes the focus so that the name edit is still
  // left.
  SetFocus();
}

String TFrameParametresPublicationServeurDonnees::NomJournal() { return NomPlanningJournal(Numero()); }

// This override and the three after it only pass the service's answer back; they neither journal
// nor refresh a field.
bool TFrameParametresPublicationServeurDonnees::ModifierAdresseIpEcoute(const String& AAdresse) {
  return ModifierAdresseIpEcouteServeurDonnees(Numero(), AAdresse);
}

bool TFrameParametresPublicationServeurDonnees::ModifierPortTcpEcoute(const String& APort) {
  return ModifierPortTcpEcouteServeurDonnees(Numero(), APort);
}

bool TFrameParametresPublicationServeurDonnees::ModifierAdressesIpLocales(const std::vector<String>& AAdresses) {
  return ModifierAdressesIpLocalesServeurDonnees(Numero(), AAdresses);
}

bool TFrameParametresPublicationServeurDonnees::ModifierNomMachineLocale(const String& ANom) {
  return ModifierNomMachineLocaleServeurDonnees(Numero(), ANom);
}

void TFrameParametresPublicationServeurDonnees::SaisirAdressePublique() {
  // The entry starts from the stored address rather than from the caption on screen.
  String texte = Publication().AdressePublique;
  if (!SaisirTexte(*EditURLServeurExterne, texte)) return;
  // An IPv4 address typed with spaces is kept without them; a name as typed.
  const String sansEspaces = SansEspaces(texte);
  if (!TIPAddress::TryParse(sansEspaces)) texte = sansEspaces;
  if (!Journaliser(ModifierAdressePubliqueServeurDonnees(Numero(), texte), FrameParametresPublicationServeurDonnees_RS_JAdressePublique.Texte(),
                   texte))
    AfficherErreur(FrameParametresPublicationServeurDonnees_RS_EchecAdresse.Texte(),
                   FrameParametresPublicationServeurDonnees_RS_ModificationImpossible.Texte());
  EditURLServeurExterne->SetCaption(Publication().AdressePublique);
}

void TFrameParametresPublicationServeurDonnees::SaisirPortPublic() {
  // Kept apart from the value being edited: it serves to detect an unchanged port and gives the
  // journal the previous value.
  const String ancien = Publication().PortTcpPublic;
  String port = ancien;
  // SaisirPort edits port in place. Confirming "8080" over a stored "8080" stops here, with no
  // service call and no journal entry; the comparison is between texts, not numbers.
  if (!SaisirPort(port, PP_TCP, EditTCPServeurExterne, EditTCPServeurExterne->ClientRect(), false) || port == ancien) return;
  if (!Journaliser(ModifierPortTcpPublicServeurDonnees(Numero(), port), FrameParametresPublicationServeurDonnees_RS_JPortPublic.Texte(),
                   ancien, port))
    AfficherErreur(FrameParametresPublicationServeurDonnees_RS_EchecPort.Texte(),
                   FrameParametresPublicationServeurDonnees_RS_ModificationImpossible.Texte());
  EditTCPServeurExterne->SetCaption(Publication().PortTcpPublic);
}
