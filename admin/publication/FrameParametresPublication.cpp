/*
 * Shows how one element of the user base listens on its network and lets it be edited in one of
 * two modes, one network card or several. FUneCarte holds the mode, and the text fields of the
 * other mode are emptied. InitialiserFrame creates the controls and the address list's content,
 * and must run before Afficher, which reads an element, settles the mode and fills the panels. A
 * text or port entry then starts from the stored value, hands the change to a Modifier method,
 * journals the answer and shows the stored value again in place of the typed one.
 */
#include "admin/publication/FrameParametresPublication.h"

#include "admin/publication/ChampClique.h"
#include "admin/publication/SaisiePort.h"
#include "application/messages/MessagesSimples.h"
#include "comm/fil/IPAddress.h"
#include "foundation/serialisation/Resultat.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "platform/vcl/standard/Label.h"
#include "platform/vcl/standard/Panel.h"
#include "ui/controls/boutons/KvCheckBox.h"
#include "ui/controls/fenetres/AjoutControle.h"
#include "ui/controls/saisie/GestionSaisies.h"
#include "ui/controls/saisie/KvbsSkinListes.h"
#include "ui/lists/grille/RoutinesSaisie.h"
#include "ui/lists/selection/ListeSelec.h"
#include "application/verrouillage/VerrouillageAdministration.h"
#include "userbase/acces/AccesBaseUtilisateurs.h"
#include "userbase/base/BaseXiUTI.h"
#include "web/journaux/fenetre/JournalisationFenetre.h"

RESOURCESTRING(FrameParametresPublication_RS_UneCarte_S, u"Le poste abritant \"%s\" a une seule carte réseau");
RESOURCESTRING(FrameParametresPublication_RS_PlusieursCartes_S, u"Le poste abritant \"%s\" a plusieurs cartes réseaux");
RESOURCESTRING(FrameParametresPublication_RS_AdresseIP, u"Adresse IP");
RESOURCESTRING(FrameParametresPublication_RS_PortEcoute, u"Port d'écoute :");
RESOURCESTRING(FrameParametresPublication_RS_Nom, u"Nom :");
RESOURCESTRING(FrameParametresPublication_RS_EcouterSur, u"Écouter sur :");
RESOURCESTRING(FrameParametresPublication_RS_ToutesLesAdresses, u"Toutes les adresses");
RESOURCESTRING(FrameParametresPublication_RS_UniquementAdresse, u"Uniquement l'adresse :");
RESOURCESTRING(FrameParametresPublication_RS_AdresseInvalide, u"Cette adresse IP n'est pas valide !");
RESOURCESTRING(FrameParametresPublication_RS_EchecAdresse, u"Impossible de modifier l'adresse du serveur.");
RESOURCESTRING(FrameParametresPublication_RS_EchecNomPoste, u"Impossible de modifier le nom du poste");
RESOURCESTRING(FrameParametresPublication_RS_ModificationImpossible, u"Modification impossible !");
RESOURCESTRING(FrameParametresPublication_RS_JModification, u"Modification de la publication de %s : %s \"%s\"");
RESOURCESTRING(FrameParametresPublication_RS_JModificationDepuis, u"Modification de la publication de %s : %s \"%s\" → \"%s\"");
RESOURCESTRING(FrameParametresPublication_RS_JAdresseEcoute, u"adresse d'écoute");
RESOURCESTRING(FrameParametresPublication_RS_JAdressesLocales, u"adresse locale");
RESOURCESTRING(FrameParametresPublication_RS_JPortEcoute, u"port d'écoute");
RESOURCESTRING(FrameParametresPublication_RS_JNomPoste, u"nom du poste");

namespace {

constexpr int KLongueurMaxTexte = 100;
constexpr int KLargeur = 560;
constexpr int KColonne1 = 16, KChamp1 = 110, KColonne2 = 250, KChamp2 = 340;
constexpr int KColonnePCR = 200, KChampPCR = 290;

TPanel* AjouterPanel(TWinControl& AParent, int ATop, int AHeight) {
  TPanel* panel = AjouterControle<TPanel>(AParent, 0, ATop, KLargeur, AHeight);
  panel->BevelOuter = TBevelCut::bvNone;
  panel->SetParentColor(true);
  return panel;
}

}  // namespace

TFrameParametresPublication::TFrameParametresPublication(TWinControl* AParent) : TKvSkinFrame(AParent) {}

TFrameParametresPublication::~TFrameParametresPublication() = default;

String TFrameParametresPublication::TexteUneCarte(const String& ANomHote) const {
  return Format(FrameParametresPublication_RS_UneCarte_S.Texte(), {ANomHote});
}

String TFrameParametresPublication::TextePlusieursCartes(const String& ANomHote) const {
  return Format(FrameParametresPublication_RS_PlusieursCartes_S.Texte(), {ANomHote});
}

TLabel* TFrameParametresPublication::AjouterLabel(TWinControl& AParent, int ALeft, int ATop, int AWidth) {
  TLabel* label = AjouterControle<TLabel>(AParent, ALeft, ATop + 2, AWidth, 16);
  label->SetTransparent(true);
  return label;
}

TChampClique* TFrameParametresPublication::AjouterChamp(TWinControl& AParent, int ALeft, int ATop, int AWidth) {
  return AjouterControle<TChampClique>(AParent, ALeft, ATop, AWidth, 19);
}

// FContenuAdresses must exist before the first Afficher, because ActualiserListe dereferences it
// without a test. One content serves successive elements: ActualiserListe binds it again at each
// refresh.
void TFrameParametresPublication::InitialiserFrame() {
  FContenuAdresses = Ref<TContenuAffAdresseIP>(Creer<TContenuAffAdresseIP>());
  SetBounds(Left(), Top(), KLargeur, 400);
  CreerControles();
}

void TFrameParametresPublication::CreerControles() {
  PanelHaut = AjouterPanel(*this, 0, 0);
  PanelHaut->SetBounds(0, 0, KLargeur, CreerChampsHaut(*PanelHaut));
  PanelReseauInterne = AjouterPanel(*this, PanelHaut->Height(), 100);
  LabelReseauInterne = AjouterLabel(*PanelReseauInterne, 0, 0, KLargeur);
  TFont gras = LabelReseauInterne->Font;
  gras.Style = fsBold;
  LabelReseauInterne->SetFont(gras);
  LabelReseauInterne->SetCaption(TexteTitreReseauInterne());
  CreerPanelUneCarte();
  CreerPanelPlusieursCartes();
  PanelAccesExterieur = AjouterPanel(*this, 0, 100);
  LabelAccesExterieur = AjouterLabel(*PanelAccesExterieur, 0, 0, KLargeur);
  LabelAccesExterieur->SetFont(gras);
  LabelAccesExterieur->SetCaption(TexteTitreAccesExterieur());
  PanelAccesExterieur->SetBounds(0, 0, KLargeur, CreerChampsAccesExterieur(*PanelAccesExterieur, KHauteurLigne));
  Disposer();
}

void TFrameParametresPublication::CreerPanelUneCarte() {
  // Three rows, for the title, the address with the port, and the name, plus the extra rows that
  // CreerChampsUneCarte fills from 3 * KHauteurLigne down. LignesSupplementaires must count those
  // rows or the panel would cut them off.
  PanelUneCarteReseau = AjouterPanel(*PanelReseauInterne, 0, (3 + LignesSupplementaires()) * KHauteurLigne + 4);
  RBUneCarteReseau = AjouterControle<TKvSkinRadioButton>(*PanelUneCarteReseau, 0, 2, KLargeur, 17);
  RBUneCarteReseau->OnClick = [this](TWinControl*) { UneCarteClick(); };
  LabelUneCarteReseau = AjouterLabel(*PanelUneCarteReseau, 0, 0, KLargeur);
  Label1CRAdresseIP = AjouterLabel(*PanelUneCarteReseau, KColonne1, KHauteurLigne);
  Label1CRAdresseIP->SetCaption(FrameParametresPublication_RS_AdresseIP.Texte());
  Edit1CRAdresseIP = AjouterChamp(*PanelUneCarteReseau, KChamp1, KHauteurLigne, 120);
  Edit1CRAdresseIP->SurSaisie = [this] { SaisirAdresseUneCarte(); };
  Label1CRPort = AjouterLabel(*PanelUneCarteReseau, KColonne2, KHauteurLigne);
  Label1CRPort->SetCaption(FrameParametresPublication_RS_PortEcoute.Texte());
  Edit1CRPort = AjouterChamp(*PanelUneCarteReseau, KChamp2, KHauteurLigne, 70);
  Edit1CRPort->SurSaisie = [this] { SaisirPortEcoute(*Edit1CRPort); };
  Label1CRNom = AjouterLabel(*PanelUneCarteReseau, KColonne1, 2 * KHauteurLigne);
  Label1CRNom->SetCaption(FrameParametresPublication_RS_Nom.Texte());
  Edit1CRNom = AjouterChamp(*PanelUneCarteReseau, KChamp1, 2 * KHauteurLigne, 350);
  Edit1CRNom->SurSaisie = [this] { SaisirNomMachine(*Edit1CRNom); };
  CreerChampsUneCarte(*PanelUneCarteReseau, 3 * KHauteurLigne);
}

void TFrameParametresPublication::CreerPanelPlusieursCartes() {
  // Five rows here: the title, the name, the two listening choices and the port, with the extra
  // rows from 5 * KHauteurLigne down. The address list on the left uses all rows but the title,
  // hence its 4 + LignesSupplementaires() rows.
  PanelPlusieursCartesReseau = AjouterPanel(*PanelReseauInterne, 0, (5 + LignesSupplementaires()) * KHauteurLigne + 4);
  RBPlusieursCartesReseau = AjouterControle<TKvSkinRadioButton>(*PanelPlusieursCartesReseau, 0, 2, KLargeur, 17);
  RBPlusieursCartesReseau->OnClick = [this](TWinControl*) { PlusieursCartesClick(); };
  LabelPlusieursCartesReseau = AjouterLabel(*PanelPlusieursCartesReseau, 0, 0, KLargeur);
  PanelPCRListe = AjouterControle<TPanel>(*PanelPlusieursCartesReseau, KColonne1, KHauteurLigne, 170,
                                          (4 + LignesSupplementaires()) * KHauteurLigne - 4);
  PanelPCRListe->BevelOuter = TBevelCut::bvNone;
  PanelPCRListe->SetParentColor(true);
  FListe = TListeSelec::Nouvelle(PanelPCRListe);
  ListeAdresses = FListe.get();
  ListeAdresses->DefinirLignesTitre({1});
  ListeAdresses->DefinirColonnes({TContenuAffAdresseIP::KColonneAdresse}, {120});
  ListeAdresses->DefinirColonnesEditables({TContenuAffAdresseIP::KColonneAdresse}, {});
  ListeAdresses->SetHauteurMin(PanelPCRListe->Height());
  ListeAdresses->SetHauteurMax(PanelPCRListe->Height());
  ListeAdresses->SetBounds(0, 0, PanelPCRListe->Width(), PanelPCRListe->Height());
  LabelPCRNom = AjouterLabel(*PanelPlusieursCartesReseau, KColonnePCR, KHauteurLigne);
  LabelPCRNom->SetCaption(FrameParametresPublication_RS_Nom.Texte());
  EditPCRNom = AjouterChamp(*PanelPlusieursCartesReseau, KChampPCR, KHauteurLigne, 250);
  EditPCRNom->SurSaisie = [this] { SaisirNomMachine(*EditPCRNom); };
  LabelPCREcouterSur = AjouterLabel(*PanelPlusieursCartesReseau, KColonnePCR, 2 * KHauteurLigne);
  LabelPCREcouterSur->SetCaption(FrameParametresPublication_RS_EcouterSur.Texte());
  RBPCRToutesLesAdresses = AjouterControle<TKvSkinRadioButton>(*PanelPlusieursCartesReseau, KChampPCR, 2 * KHauteurLigne + 2, 150, 17);
  RBPCRToutesLesAdresses->GroupeIndex = 1;
  RBPCRToutesLesAdresses->SetCaption(FrameParametresPublication_RS_ToutesLesAdresses.Texte());
  RBPCRToutesLesAdresses->OnClick = [this](TWinControl*) { AdresseEcouteClick(false); };
  RBPCRUniquementAdresse = AjouterControle<TKvSkinRadioButton>(*PanelPlusieursCartesReseau, KChampPCR, 3 * KHauteurLigne + 2, 130, 17);
  RBPCRUniquementAdresse->GroupeIndex = 1;
  RBPCRUniquementAdresse->SetCaption(FrameParametresPublication_RS_UniquementAdresse.Texte());
  RBPCRUniquementAdresse->OnClick = [this](TWinControl*) { AdresseEcouteClick(false); };
  CBPCRUniquementAdresse = AjouterControle<TKvbsSkinComboBox>(*PanelPlusieursCartesReseau, KChampPCR + 135, 3 * KHauteurLigne, 125, 20);
  CBPCRUniquementAdresse->OnChange = [this](TWinControl*) { AdresseEcouteClick(true); };
  LabelPCRPortEcoute = AjouterLabel(*PanelPlusieursCartesReseau, KColonnePCR, 4 * KHauteurLigne);
  LabelPCRPortEcoute->SetCaption(FrameParametresPublication_RS_PortEcoute.Texte());
  EditPCRPortEcoute = AjouterChamp(*PanelPlusieursCartesReseau, KChampPCR, 4 * KHauteurLigne, 70);
  EditPCRPortEcoute->SurSaisie = [this] { SaisirPortEcoute(*EditPCRPortEcoute); };
  CreerChampsPlusieursCartes(*PanelPlusieursCartesReseau, 5 * KHauteurLigne);
}

// Stacks the visible mode panels under the title row, then the external access panel 8 pixels
// lower, and sets the frame's height to fit. With h for KHauteurLigne and no extra rows, both
// panels visible give y = h + (3h + 4) + (5h + 4) = 9h + 8; the first alone gives 4h + 4.
// Visibility must therefore be settled before the call.
void TFrameParametresPublication::Disposer() {
  int y = KHauteurLigne;
  for (TPanel* panel : {PanelUneCarteReseau, PanelPlusieursCartesReseau}) {
    if (!panel->Visible()) continue;
    panel->SetBounds(0, y, panel->Width(), panel->Height());
    y += panel->Height();
  }
  PanelReseauInterne->SetBounds(0, PanelHaut->Height(), KLargeur, y);
  PanelAccesExterieur->SetBounds(0, PanelReseauInterne->Top() + y + 8, KLargeur, PanelAccesExterieur->Height());
  SetBounds(Left(), Top(), Width(), PanelAccesExterieur->Top() + PanelAccesExterieur->Height());
}

void TFrameParametresPublication::SetUtilisateurConnecte(IUtilisateurConnecte* AUtilisateur) {
  FUtilisateurConnecte = Ref<IUtilisateurConnecte>(AUtilisateur);
}

// Answers false when there is no connected user, no base or a user number of 0. Without a user
// given by SetUtilisateurConnecte, the service is asked for one at each call; it goes into the
// local copy, not into the field.
bool TFrameParametresPublication::EstAdministrateurDe(Cardinal ANumeroServeurDonnees) {
  Ref<IUtilisateurConnecte> utilisateur = FUtilisateurConnecte;
  if (!utilisateur && !EssayerObtenirIUtilisateurConnecte(utilisateur)) return false;
  TBaseXiUTI* base = GetBaseXiUTI();
  return base != nullptr && utilisateur->Utilisateur() != 0 &&
         base->EstAdministrateurSurServeur(utilisateur->Utilisateur(), ANumeroServeurDonnees);
}

// Reads the element again at each call, so a caller that redisplays after a change gets the stored
// state. The result of LireElement is dropped; Afficher, which has to know whether the element
// exists, calls LireElement itself.
TypeParametresPublication TFrameParametresPublication::Publication() {
  TypeParametresPublication publication{};
  String nom;
  LireElement(publication, nom);
  return publication;
}

void TFrameParametresPublication::Activer(TChampClique& AChamp, bool AActif, bool ALectureSeule) {
  AChamp.SetEnabled(AActif);
  AChamp.LectureSeule = ALectureSeule;
}

void TFrameParametresPublication::Afficher(Cardinal ANumero, TypeEtatServeur AEtat) {
  FNumero = ANumero;
  FEtat = AEtat;
  TypeParametresPublication publication{};
  String nom;
  const bool existe = LireElement(publication, nom);
  FEditable = existe && CalculerEditable();
  RBUneCarteReseau->SetCaption(TexteUneCarte(nom));
  LabelUneCarteReseau->SetCaption(TexteUneCarte(nom));
  RBPlusieursCartesReseau->SetCaption(TextePlusieursCartes(nom));
  LabelPlusieursCartesReseau->SetCaption(TextePlusieursCartes(nom));
  const size_t nb = publication.AdressesIPLocale.size();
  // Launched, the mode follows the addresses the server found and cannot be chosen.
  RBUneCarteReseau->SetVisible(!Lance());
  RBPlusieursCartesReseau->SetVisible(!Lance());
  LabelUneCarteReseau->SetVisible(Lance());
  LabelPlusieursCartesReseau->SetVisible(Lance());
  // Not launched, both panels show so that a mode can be chosen. Launched, one remains: 0 or 1
  // address gives the one-card panel, 2 or more the other, so exactly one of the two tests on nb
  // holds.
  PanelUneCarteReseau->SetVisible(!Lance() || nb < 2);
  PanelPlusieursCartesReseau->SetVisible(!Lance() || nb > 1);
  // The mode is deduced from the address count only when another element is shown. Refreshing the
  // same element keeps the mode picked by the user: someone who chose several cards while a single
  // address is stored can add the second one without being sent back to one card.
  if (ANumero != FNumeroPrecedent) FUneCarte = nb < 2;
  FNumeroPrecedent = ANumero;
  AfficherValeurs(publication, nom);
  Disposer();
}

// Fills both panels but gives text values only to the one of the current mode. CocherSansEvenement
// is used for the buttons because their click handlers write to the stored publication or switch
// the mode, which a mere display must not do.
void TFrameParametresPublication::AfficherValeurs(const TypeParametresPublication& APublication, const String&) {
  CocherSansEvenement(*RBUneCarteReseau, FUneCarte);
  CocherSansEvenement(*RBPlusieursCartesReseau, !FUneCarte);
  const size_t nb = APublication.AdressesIPLocale.size();
  const String premiere = nb == 0 ? String() : APublication.AdressesIPLocale.front();
  Edit1CRAdresseIP->SetCaption(FUneCarte ? premiere : String());
  Edit1CRPort->SetCaption(FUneCarte ? APublication.PortTcpEcoute : String());
  Edit1CRNom->SetCaption(FUneCarte ? APublication.NomMachineLocal : String());
  EditPCRNom->SetCaption(FUneCarte ? String() : APublication.NomMachineLocal);
  EditPCRPortEcoute->SetCaption(FUneCarte ? String() : APublication.PortTcpEcoute);
  // An empty listening address stands for all addresses. With A and B stored and B as listening
  // address, the single-address button is checked; with A alone, the other one is, since there is
  // nothing to choose from.
  const bool toutes = APublication.AdresseIPEcoute.empty() || nb <= 1;
  CocherSansEvenement(*RBPCRToutesLesAdresses, toutes);
  CocherSansEvenement(*RBPCRUniquementAdresse, !toutes);
  RemplirCombo(APublication);

  RBUneCarteReseau->SetEnabled(FEditable);
  RBPlusieursCartesReseau->SetEnabled(FEditable);
  const bool une = FEditable && FUneCarte, plusieurs = FEditable && !FUneCarte;
  // The address and the name turn read-only with Lance(), the port with EnService(). une and
  // plusieurs cannot both be true, so these fields are never enabled in both panels at once.
  Activer(*Edit1CRAdresseIP, une, Lance());
  Activer(*Edit1CRPort, une, EnService());
  Activer(*Edit1CRNom, une, Lance());
  Activer(*EditPCRNom, plusieurs, Lance());
  Activer(*EditPCRPortEcoute, plusieurs, EnService());
  RBPCRUniquementAdresse->SetEnabled(plusieurs && !EnService() && nb > 1);
  RBPCRToutesLesAdresses->SetEnabled(plusieurs && !EnService());
  CBPCRUniquementAdresse->SetEnabled(RBPCRUniquementAdresse->Enabled() && EstCoche(*RBPCRUniquementAdresse));
  ActualiserListe();
  AfficherChamps(APublication);
}

// The items are added in the order of AdressesIPLocale, because AdresseEcouteClick uses the
// combo's index as an index into that list. With A, B, C stored and C listened on, index 2 is
// selected; a listening address that is empty or not in the list leaves index 0. One-card mode
// leaves the combo empty.
void TFrameParametresPublication::RemplirCombo(const TypeParametresPublication& APublication) {
  CBPCRUniquementAdresse->Clear();
  if (FUneCarte) return;
  const std::vector<String>& adresses = APublication.AdressesIPLocale;
  for (const String& adresse : adresses) CBPCRUniquementAdresse->AddItem(adresse);
  if (adresses.empty()) return;
  CBPCRUniquementAdresse->SetItemIndex(0);
  for (size_t i = 0; i < adresses.size(); ++i)
    if (adresses[i] == APublication.AdresseIPEcoute) CBPCRUniquementAdresse->SetItemIndex(static_cast<int>(i));
}

// The element is bound and the enabled state set before SetContenu, since the content gives no row
// to a disabled list. One-card mode disables the list; a launched or non-editable element gets the
// read-only option alone, without creation, cell editing or deletion.
void TFrameParametresPublication::ActualiserListe() {
  LierContenuAdresses(*FContenuAdresses);
  ListeAdresses->SetEnabled(FEditable && !FUneCarte);
  const uint32_t options = Lance() || !FEditable ? uint32_t(OptSelecLectureSeule)
                                                 : uint32_t(OptSelecCreation | OptSelecModificationCellule | OptSelecMultiple |
                                                            OptSelecToucheSuppr | OptSelecBoutonPoubelle);
  ListeAdresses->SetContenu(FContenuAdresses, options);
}

void TFrameParametresPublication::AfficherPortEcoute(const TypeParametresPublication& APublication) {
  (FUneCarte ? Edit1CRPort : EditPCRPortEcoute)->SetCaption(APublication.PortTcpEcoute);
}

// Returns what JournaliserActionFenetre answers, and callers test that value as the outcome of the
// change, so the answer has to carry AReussi through. This lets them write the change, its journal
// line and the refusal test in one expression.
bool TFrameParametresPublication::Journaliser(bool AReussi, const String& AChamp, const String& AValeur) {
  return JournaliserActionFenetre(AReussi, Format(FrameParametresPublication_RS_JModification.Texte(), {NomJournal(), AChamp, AValeur}));
}

bool TFrameParametresPublication::Journaliser(bool AReussi, const String& AChamp, const String& AAncien, const String& AValeur) {
  return JournaliserActionFenetre(
      AReussi, Format(FrameParametresPublication_RS_JModificationDepuis.Texte(), {NomJournal(), AChamp, AAncien, AValeur}));
}

// Switches to one card and reduces the stored data to match. Any open entry is closed first,
// before the fields it may sit on are emptied, and FUneCarte changes before ActualiserListe, which
// reads it.
void TFrameParametresPublication::UneCarteClick() {
  TSingletonGestionSaisies::SortirSiEnSaisie(false);
  FUneCarte = true;
  // The two mode buttons sit on different panels, so the other one is unchecked by hand, without
  // running its handler.
  CocherSansEvenement(*RBPlusieursCartesReseau, false);
  EditPCRNom->Vider();
  EditPCRPortEcoute->Vider();
  RBPCRToutesLesAdresses->SetEnabled(false);
  RBPCRUniquementAdresse->SetEnabled(false);
  CBPCRUniquementAdresse->Clear();
  CBPCRUniquementAdresse->SetEnabled(false);
  TypeParametresPublication publication = Publication();
  // With no stored address nothing is written. With A, B, C stored, writing A alone drops B and C
  // from the store, and PlusieursCartesClick does not bring them back.
  if (!publication.AdressesIPLocale.empty()) {
    // One card: it listens on all addresses and keeps its first one.
    Journaliser(ModifierAdresseIpEcoute(String()), FrameParametresPublication_RS_JAdresseEcoute.Texte(), String());
    Journaliser(ModifierAdressesIpLocales({publication.AdressesIPLocale.front()}), FrameParametresPublication_RS_JAdressesLocales.Texte(),
                publication.AdressesIPLocale.front());
    // Read again because either change may have been refused: the fields below then show what is
    // really stored.
    publication = Publication();
  }
  Edit1CRAdresseIP->SetCaption(publication.AdressesIPLocale.empty() ? String() : publication.AdressesIPLocale.front());
  Edit1CRPort->SetCaption(publication.PortTcpEcoute);
  Edit1CRNom->SetCaption(publication.NomMachineLocal);
  Activer(*Edit1CRAdresseIP, !EnService(), Lance());
  Activer(*Edit1CRPort, !EnService(), EnService());
  Activer(*Edit1CRNom, !EnService(), Lance());
  BasculerChampsMode(true, publication);
  ActualiserListe();
  ApresChangementEcoute();
}

// Stores no change of its own: the addresses and the listening address stay as they were until the
// user edits them, and ApresChangementEcoute is not called. It empties the one-card fields, fills
// the others from the stored publication and refreshes the list.
void TFrameParametresPublication::PlusieursCartesClick() {
  TSingletonGestionSaisies::SortirSiEnSaisie(false);
  FUneCarte = false;
  CocherSansEvenement(*RBUneCarteReseau, false);
  Edit1CRAdresseIP->Vider();
  Edit1CRPort->Vider();
  Edit1CRNom->Vider();
  const TypeParametresPublication publication = Publication();
  EditPCRNom->SetCaption(publication.NomMachineLocal);
  EditPCRPortEcoute->SetCaption(publication.PortTcpEcoute);
  Activer(*EditPCRNom, !EnService(), Lance());
  Activer(*EditPCRPortEcoute, !EnService(), EnService());
  RBPCRUniquementAdresse->SetEnabled(!EnService() && publication.AdressesIPLocale.size() > 1);
  RBPCRToutesLesAdresses->SetEnabled(!EnService());
  RemplirCombo(publication);
  if (publication.AdresseIPEcoute.empty()) CocherSansEvenement(*RBPCRToutesLesAdresses, true);
  CBPCRUniquementAdresse->SetEnabled(EstCoche(*RBPCRUniquementAdresse) && RBPCRUniquementAdresse->Enabled());
  BasculerChampsMode(false, publication);
  ActualiserListe();
}

// Serves the two radio buttons and, with AParCombo true, the combo box. The state of the controls
// decides what is stored, an empty text meaning all addresses.
void TFrameParametresPublication::AdresseEcouteClick(bool AParCombo) {
  TSingletonGestionSaisies::SortirSiEnSaisie(false);
  const bool uniquement = EstCoche(*RBPCRUniquementAdresse);
  CBPCRUniquementAdresse->SetEnabled(uniquement);
  if (uniquement && CBPCRUniquementAdresse->Visible()) CBPCRUniquementAdresse->SetFocus();
  const TypeParametresPublication publication = Publication();
  const int index = CBPCRUniquementAdresse->ItemIndex();
  String adresse;
  // The combo shows the addresses in stored order, so its index picks from the list just read
  // again; with A and B, index 1 gives B. The bounds are tested because an empty selection gives
  // -1 and the stored list may have become shorter since the combo was filled.
  if (uniquement && index >= 0 && index < static_cast<int>(publication.AdressesIPLocale.size()))
    adresse = publication.AdressesIPLocale[static_cast<size_t>(index)];
  if (!Journaliser(ModifierAdresseIpEcoute(adresse), FrameParametresPublication_RS_JAdresseEcoute.Texte(), adresse)) {
    AfficherErreur(FrameParametresPublication_RS_EchecAdresse.Texte(), FrameParametresPublication_RS_ModificationImpossible.Texte());
    CocherSansEvenement(AParCombo ? *RBPCRToutesLesAdresses : *RBPCRUniquementAdresse, true);
  }
  ApresChangementEcoute();
}

// ATexte receives the new text only when true is returned; a cancelled or unchanged entry leaves
// it alone, so callers neither store nor journal anything. The entry works on a copy for that
// reason.
bool TFrameParametresPublication::SaisirTexte(TChampClique& AChamp, String& ATexte, bool AVideAnnule) {
  // A true answer stops here: the click that ended an open entry does not start another.
  if (TSingletonGestionSaisies::SortirSiEnSaisie(false)) return false;
  std::u16string texte = ATexte;
  TypeToucheDeValidation touche = TypeToucheDeValidation::tvAucune;
  if (!SaisirTexteSurPlace(&AChamp, AChamp.ClientRect(), KLongueurMaxTexte, true, AVideAnnule, nullptr, touche, texte, nullptr, true) ||
      texte == ATexte)
    return false;
  ATexte = texte;
  return true;
}

void TFrameParametresPublication::SaisirAdresseUneCarte() {
  const TypeParametresPublication avant = Publication();
  String texte = avant.AdressesIPLocale.empty() ? String() : avant.AdressesIPLocale.front();
  // AVideAnnule is false because an empty text is meaningful here: it stores an empty address
  // list.
  if (!SaisirTexte(*Edit1CRAdresseIP, texte, false)) return;
  // Spaces go before the tests, so a text made only of spaces counts as empty and clears the
  // address.
  texte = SansEspaces(texte);
  if (!texte.empty() && TIPAddress::TryParse(texte)) {
    AfficherErreur(FrameParametresPublication_RS_AdresseInvalide.Texte());
  } else if (!Journaliser(ModifierAdressesIpLocales(texte.empty() ? std::vector<String>() : std::vector<String>{texte}),
                          FrameParametresPublication_RS_JAdressesLocales.Texte(), texte)) {
    AfficherErreur(FrameParametresPublication_RS_EchecAdresse.Texte(), FrameParametresPublication_RS_ModificationImpossible.Texte());
  }
  const TypeParametresPublication apres = Publication();
  Edit1CRAdresseIP->SetCaption(apres.AdressesIPLocale.empty() ? String() : apres.AdressesIPLocale.front());
  ApresChangementEcoute();
}

// Serves the port field of both modes, which is why the field is a parameter. The previous port is
// kept apart, both to detect an entry that changes nothing and to journal the change as old then
// new value.
void TFrameParametresPublication::SaisirPortEcoute(TChampClique& AChamp) {
  const String ancien = Publication().PortTcpEcoute;
  String port = ancien;
  if (!SaisirPort(port, PP_TCP, &AChamp, AChamp.ClientRect(), !AvertirPortReserve()) || port == ancien) return;
  if (!Journaliser(ModifierPortTcpEcoute(port), FrameParametresPublication_RS_JPortEcoute.Texte(), ancien, port))
    AfficherErreur(MessageEchecPortEcoute(), FrameParametresPublication_RS_ModificationImpossible.Texte());
  AChamp.SetCaption(Publication().PortTcpEcoute);
  ApresChangementEcoute();
}

// nom is the stored name on the way in and the entered one after SaisirTexte. The field is filled
// from the store again afterwards, so a refused name disappears from it.
void TFrameParametresPublication::SaisirNomMachine(TChampClique& AChamp) {
  String nom = Publication().NomMachineLocal;
  if (!SaisirTexte(AChamp, nom)) return;
  if (!Journaliser(ModifierNomMachineLocale(nom), FrameParametresPublication_RS_JNomPoste.Texte(), nom))
    AfficherErreur(FrameParametresPublication_RS_EchecNomPoste.Texte(), FrameParametresPublication_RS_ModificationImpossible.Texte());
  AChamp.SetCaption(Publication().NomMachineLocal);
  ApresChangementEcoute();
}
