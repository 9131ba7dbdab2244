/*
 * Lets an administrator edit the client/server security settings: ranges of privileged, controlled
 * and application addresses, the filtering rules and a protection level from 1 to 4. The controls
 * and FTable together are the state; there is no separate copy of the settings, and each hand-over
 * rebuilds the whole text from both. InitialiserFrame builds the controls, loads the stored text
 * and attaches FNotification only after a complete read, so filling the screen hands nothing over.
 * From then on each edit calls FNotification, which sends the text through SetParametres and
 * journals what differs from FTexteApplique. The lists hold no addresses themselves: their columns
 * draw from FTable through callbacks, by row number and address type. While the server is active,
 * Actualiser makes the screen read-only.
 */
#include "admin/securite/FicheParametreSecuriteClientServeur.h"

#include <algorithm>
#include <initializer_list>

#include "admin/securite/PlagesParametresSecurite.h"
#include "application/messages/MessagesSimples.h"
#include "comm/securite/ParametreSecuriteClientServeur.h"
#include "comm/serveur/Serveur.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "platform/vcl/standard/Label.h"
#include "platform/vcl/standard/Panel.h"
#include "ui/controls/boutons/KvCheckBox.h"
#include "ui/controls/boutons/KvGroupBox.h"
#include "ui/controls/boutons/KvPuceTitre.h"
#include "ui/controls/boutons/KvbsSkinCtrls.h"
#include "ui/controls/fenetres/AjoutControle.h"
#include "ui/controls/fenetres/PanelTitre.h"
#include "ui/lists/grille/RoutinesSaisie.h"
#include "ui/lists/grille/RoutinesTexte.h"
#include "ui/lists/skinliste/KvSkinListe.h"
#include "web/journaux/fenetre/JournalisationFenetre.h"

RESOURCESTRING(ParametreSecurite_RS_Titre, u"Paramètres de sécurité");
RESOURCESTRING(ParametreSecurite_RS_AdressesPrivilegiees, u"Adresses privilégiées");
RESOURCESTRING(ParametreSecurite_RS_AdressesControlees, u"Adresses contrôlées");
RESOURCESTRING(ParametreSecurite_RS_ParInterdiction, u"Gérer les adresses par interdiction");
RESOURCESTRING(ParametreSecurite_RS_ParAutorisation, u"Gérer les adresses par autorisation");
RESOURCESTRING(ParametreSecurite_RS_FiltrageApplications, u"Filtrage des applications");
RESOURCESTRING(ParametreSecurite_RS_ConnecterServeur, u"Connecter SV Serveur uniquement depuis :");
RESOURCESTRING(ParametreSecurite_RS_InterdireAdressesPour, u"Interdire ces adresses pour");
RESOURCESTRING(ParametreSecurite_RS_ConnecterNet, u"Connecter SV.net uniquement depuis :");
RESOURCESTRING(ParametreSecurite_RS_ConnecterServiceWeb, u"Connecter SVServiceWeb uniquement :");
RESOURCESTRING(ParametreSecurite_RS_ControleAdresses, u"Contrôle des adresses IP non privilégiées");
RESOURCESTRING(ParametreSecurite_RS_NiveauFaible, u"Niveau faible");
RESOURCESTRING(ParametreSecurite_RS_NiveauMoyen, u"Niveau moyen");
RESOURCESTRING(ParametreSecurite_RS_NiveauEleve, u"Niveau élevé");
// The sentences from here to the limitation line only describe a level to the user. The screen
// hands over the level's number alone, so changing a duration or a count in the wording changes no
// behaviour.
RESOURCESTRING(ParametreSecurite_RS_AucuneProtection, u"Aucune protection des identifiants et mots de passe");
RESOURCESTRING(ParametreSecurite_RS_AucuneJournalisation, u"Aucune journalisation de la saturation du serveur");
RESOURCESTRING(ParametreSecurite_RS_AucuneLimitation,
               u"Aucune protection contre les tentatives de saturation du serveur (dénis de service)");
RESOURCESTRING(ParametreSecurite_RS_Protection, u"Protection des identifiants et mots de passe des utilisateurs");
RESOURCESTRING(ParametreSecurite_RS_Blocage5Essais, u"1 minute de blocage après 5 essais");
RESOURCESTRING(ParametreSecurite_RS_Blocage3Essais, u"1 minute de blocage après 3 essais");
RESOURCESTRING(ParametreSecurite_RS_Blocage5Minutes, u"5 minutes de blocage après 3 essais");
RESOURCESTRING(ParametreSecurite_RS_Journalisation30,
               u"Journalisation de la saturation du serveur et des dernières connexions toutes les 30 minutes");
RESOURCESTRING(ParametreSecurite_RS_Journalisation10,
               u"Journalisation de la saturation du serveur et des dernières connexions toutes les 10 minutes");
RESOURCESTRING(ParametreSecurite_RS_Limitation, u"Limitation du nombre de tentatives de connexion UDP par seconde");
RESOURCESTRING(ParametreSecurite_RS_De, u"De");
RESOURCESTRING(ParametreSecurite_RS_A, u"A");
RESOURCESTRING(ParametreSecurite_RS_NouvelleAdresse, u"Nouvelle adresse");
RESOURCESTRING(ParametreSecurite_RS_AdresseInvalide, u"Adresse invalide");
// The two %s are filled by position from EditerAdresse: the start address first, then the end
// address. A translation has to keep that order.
RESOURCESTRING(ParametreSecurite_RS_PlageInversee,
               u"La plage %s - %s est refusée : l'adresse de fin doit suivre l'adresse de début.");
RESOURCESTRING(ParametreSecurite_RS_CreationImpossible, u"Création impossible !");
RESOURCESTRING(ParametreSecurite_RS_ModificationImpossible, u"Modification impossible !");
RESOURCESTRING(ParametreSecurite_RS_JModification, u"Modification des paramètres de sécurité : %s");

namespace {

constexpr int KHauteurTitreParametres = 24;
// The three address groups share this height and sit at top 4. QuilloPanelConteneurResize puts the
// level group at 262 + 10 = 272, so it ends at 272 + 128 = 400 inside the container panel. A
// taller group moves the level group down with it.
constexpr int KHauteurGroupes = 262;
constexpr int KHauteurNiveau = 128;
constexpr int KLargeurColonne = 100;
constexpr int KLargeurSlider = 240;
// TColor stores blue in the high byte and red in the low one, hence 255 for red and 16711680
// (0xFF0000) for blue. KRougePlage serves twice: for forbidden ranges and for the name of level 1
// when it is selected.
constexpr TColor KRougePlage = 255, KVert = 32768, KBleu = 16711680, KGris = 8421504;

// The title and the three lines of a level (1 .. 4).
struct TDescriptionNiveau {
  // DescriptionNiveau fills these by position in brace lists. As all four are String, swapping two
  // fields would still compile and would put the sentences on the wrong labels.
  String Titre, Protection, Journalisation, Limitation;
};

// Levels 2 to 4 share the same protection and limitation sentences and differ in the part in
// brackets: the number at the end of the limitation goes 200, 100, 50 as the level rises. Level 3
// is the default branch, so a number outside 1 .. 4 is described as the medium level instead of
// leaving the labels empty.
TDescriptionNiveau DescriptionNiveau(Integer ANiveau) {
  const String p = ParametreSecurite_RS_Protection;
  const String l = ParametreSecurite_RS_Limitation;
  switch (ANiveau) {
    case 1:
      return {NomNiveau(1), ParametreSecurite_RS_AucuneProtection, ParametreSecurite_RS_AucuneJournalisation,
              ParametreSecurite_RS_AucuneLimitation};
    case 2:
      return {ParametreSecurite_RS_NiveauFaible, p + u" (" + String(ParametreSecurite_RS_Blocage5Essais) + u")",
              ParametreSecurite_RS_Journalisation30, l + u" (200)"};
    case 4:
      return {ParametreSecurite_RS_NiveauEleve, p + u" (" + String(ParametreSecurite_RS_Blocage5Minutes) + u")",
              ParametreSecurite_RS_Journalisation10, l + u" (50)"};
    default:
      return {ParametreSecurite_RS_NiveauMoyen, p + u" (" + String(ParametreSecurite_RS_Blocage3Essais) + u")",
              ParametreSecurite_RS_Journalisation30, l + u" (100)"};
  }
}

// Works on a copy of the font and assigns it once, so style and colour change together. The style
// is replaced, not added to: passing 0 is how AfficherNiveau takes the bold off a level that is no
// longer selected.
void ChangerStyle(TWinControl& AControle, unsigned AStyle, TColor ACouleur) {
  TFont police = AControle.Font;
  police.Style = AStyle;
  police.Color = ACouleur;
  AControle.SetFont(police);
}

// An address as one number, first byte highest.
Cardinal ValeurAdresse(const String& AAdresse) {
  const auto o = TClassBlackListageClientServeur::DecomposerAdresseIp(AAdresse);
  return (Cardinal(o[0]) << 24) | (Cardinal(o[1]) << 16) | (Cardinal(o[2]) << 8) | Cardinal(o[3]);
}

// Answers false when no server interface can be obtained or the reference is empty, so the screen
// is then editable as with a stopped server. The order of the tests matters: EstActif is reached
// only with a usable reference.
bool EstServeurActif() {
  Ref<IServeur> serveur;
  return EssayerObtenirIServeur(serveur) && serveur && serveur->EstActif();
}

}  // namespace

TFicheParametreSecuriteClientServeur::TFicheParametreSecuriteClientServeur(TWinControl* AParent) : TKvSkinFrame(AParent) {}

TFicheParametreSecuriteClientServeur::~TFicheParametreSecuriteClientServeur() {
  // No change is handed over while the controls go.
  FNotification = nullptr;
}

std::unique_ptr<TWinControl> CreerFicheParametreSecuriteClientServeur(TWinControl* AOwner) {
  return CreerKvFrame<TFicheParametreSecuriteClientServeur>(AOwner);
}

// The order counts: the table and the controls must exist before ChargerTexte, which writes into
// both, and FNotification must stay empty until the loading is over.
void TFicheParametreSecuriteClientServeur::InitialiserFrame() {
  FTable = std::make_unique<TXiEnregistrementParametreSecuriteClientServeur>();
  CreerControles();
  // A new screen: level 3, interdiction mode, no filtering.
  RadioButtonadresseinterdiction->SetCheckedSansEvenement(true);
  // The labels are set by a direct call as well, so that they are right whether or not SetValue
  // triggers the slider's OnChange. These values matter beyond the first display: ChargerTexte
  // starts from what the controls show, so they are the starting settings handed to the reading.
  TrackBarNiveauSecurite->SetValue(3);
  AfficherNiveau(3);
  ActiverSelonFiltre();
  FNotification = nullptr;
  String texte;
  try {
    texte = ObtenirIAdminParametresSecuriteClientServeur()->GetParametres();
  } catch (const std::exception& e) {
    AfficherErreur(Utf8Decode(e.what()), ParametreSecurite_RS_Titre);
  }
  ChargerTexte(texte);
  // A text that could not be read whole is never written back over the stored one.
  if (FTexteLu) FNotification = [this] { SurModificationParametreSecuriteClientServeur(); };
  // Last on purpose: ChargerTexte ends by enabling lists and rules from the filter box alone,
  // without looking at the server. Actualiser then lays the read-only state of an active server
  // over that.
  Actualiser();
}

// Many sizes given here, such as the width of 10 for the groups, are placeholders that the call to
// QuilloPanelConteneurResize at the end replaces. The controls must all be created before that
// call, as it uses them without testing for null.
void TFicheParametreSecuriteClientServeur::CreerControles() {
  QuilloPanelTitre = AjouterControle<TKvSkinPanelTitre>(*this, 0, 0, Width(), KHauteurTitreParametres);
  QuilloPanelTitre->SetAlign(TAlign::alTop);
  QuilloPanelTitre->SetBouton(TBoutonTitre::Fermer, false);
  QuilloPanelTitre->SetBouton(TBoutonTitre::Aide, true);
  QuilloPanelTitre->SetIdentifiantAide(u"MFicheParametresSecurite");
  QuilloPanelTitre->SetCaption(u" " + String(ParametreSecurite_RS_Titre));

  QuilloPanelConteneur = AjouterControle<TPanel>(*this, 0, KHauteurTitreParametres, Width(), Height() - KHauteurTitreParametres);
  QuilloPanelConteneur->SetAlign(TAlign::alClient);
  QuilloPanelConteneur->BevelOuter = TBevelCut::bvNone;
  QuilloPanelConteneur->SetParentColor(true);
  TPanel& conteneur = *QuilloPanelConteneur;

  GroupBoxPrivilegiees = AjouterControle<TKvSkinGroupBox>(conteneur, 0, 0, 10, KHauteurGroupes);
  GroupBoxPrivilegiees->SetCaption(ParametreSecurite_RS_AdressesPrivilegiees);
  QuilloStringListAdressesPrivilegieesClient = CreerListe(GroupBoxPrivilegiees, ParametreSecuriteClientServeur_AdressePrivilegiee);

  GroupBoxAddressesControlees = AjouterControle<TKvSkinGroupBox>(conteneur, 0, 0, 10, KHauteurGroupes);
  GroupBoxAddressesControlees->SetCaption(ParametreSecurite_RS_AdressesControlees);
  RadioButtonadresseinterdiction = AjouterControle<TKvSkinRadioButton>(*GroupBoxAddressesControlees, 8, 4, 230, 18);
  RadioButtonadresseinterdiction->SetCaption(ParametreSecurite_RS_ParInterdiction);
  RadioButtonadresseautorisation = AjouterControle<TKvSkinRadioButton>(*GroupBoxAddressesControlees, 8, 24, 230, 18);
  RadioButtonadresseautorisation->SetCaption(ParametreSecurite_RS_ParAutorisation);
  // The type given here is only the starting one. This list serves both modes: ActiverSelonFiltre
  // switches it between forbidden and controlled addresses according to the radio button.
  QuilloStringListAdresseInterditeCLient = CreerListe(GroupBoxAddressesControlees, ParametreSecuriteClientServeur_AdresseInderdite);

  GroupBoxAdresseServeur = AjouterControle<TKvSkinCheckBoxGroupBox>(conteneur, 0, 0, 10, KHauteurGroupes);
  GroupBoxAdresseServeur->SetCaption(ParametreSecurite_RS_FiltrageApplications);
  LabelAutoriserserveur = AjouterControle<TKvSkinPuceTitre>(*GroupBoxAdresseServeur, 6, 4, 230, 16);
  LabelAutoriserserveur->SetCaption(ParametreSecurite_RS_ConnecterServeur);
  QuilloStringListSaisissezIPPosteServeur = CreerListe(GroupBoxAdresseServeur, ParametreSecuriteClientServeur_AdresseServeur);
  Labelinterdirecesadressespour = AjouterControle<TKvSkinPuceTitre>(*GroupBoxAdresseServeur, 6, 150, 230, 16);
  Labelinterdirecesadressespour->SetCaption(String(ParametreSecurite_RS_InterdireAdressesPour) + u" :");
  CheckBoxsolvaraNetPourServeurClient = CreerRegle(GroupBoxAdresseServeur, u"SVClient");
  CheckBoxsolvaraNetPourServeurServeurhttp = CreerRegle(GroupBoxAdresseServeur, u"SV.net");
  CheckBoxsolvaraNetPourServeurInterdireServiceweb = CreerRegle(GroupBoxAdresseServeur, u"SVServiceWeb");

  // The filtering of SV.net and SVServiceWeb on their own: kept in the text, never shown.
  GroupBoxadressesolvaranet = AjouterControle<TKvSkinCheckBoxGroupBox>(conteneur, 0, 0, 10, KHauteurGroupes);
  GroupBoxadressesolvaranet->SetCaption(ParametreSecurite_RS_FiltrageApplications);
  Labelautorisersolvaranet = AjouterControle<TKvSkinPuceTitre>(*GroupBoxadressesolvaranet, 6, 4, 230, 16);
  Labelautorisersolvaranet->SetCaption(ParametreSecurite_RS_ConnecterNet);
  QuilloStringListSaisissezIPPosteNet = CreerListe(GroupBoxadressesolvaranet, ParametreSecuriteClientServeur_AdresseServeurHttp);
  Labelautoriserserviceweb = AjouterControle<TKvSkinPuceTitre>(*GroupBoxadressesolvaranet, 6, 120, 230, 16);
  Labelautoriserserviceweb->SetCaption(ParametreSecurite_RS_ConnecterServiceWeb);
  QuilloStringListSaisissezIPPosteServiceweb =
      CreerListe(GroupBoxadressesolvaranet, ParametreSecuriteClientServeur_AdresseServiceWeb);
  CheckBoxsolvaraNetInterdireClient = CreerRegle(GroupBoxadressesolvaranet, u"SVClient");
  CheckBoxServicewebInterdireClient = CreerRegle(GroupBoxadressesolvaranet, u"SVClient");
  GroupBoxadressesolvaranet->Hide();

  GroupBoxNiveauSecurite = AjouterControle<TKvSkinGroupBox>(conteneur, 0, KHauteurGroupes + 6, 10, KHauteurNiveau);
  GroupBoxNiveauSecurite->SetCaption(ParametreSecurite_RS_ControleAdresses);
  TKvSkinGroupBox& niveau = *GroupBoxNiveauSecurite;
  // One step is 240 / 4 = 60 pixels, so the level names are centred at 46, 106, 166 and 226. The
  // slider created below starts at 16 + 30 - 10 = 36 and is 200 wide, ending at 236: it passes the
  // centres of the first and last names by 10 pixels on each side, which keeps its ends under
  // them.
  const int pas = KLargeurSlider / 4;
  TLabel** noms[4] = {&QuilloPanelTexteNiveauDesactive, &QuilloPanelTexteNiveauFaible, &QuilloPanelTexteNiveauMoyen,
                      &QuilloPanelTexteNiveauEleve};
  const String libelles[4] = {NomNiveau(1), NomNiveau(2), NomNiveau(3), NomNiveau(4)};
  for (int i = 0; i < 4; ++i) {
    TLabel* nom = AjouterControle<TLabel>(niveau, 16 + i * pas, 10, pas, 16);
    nom->AutoSize = false;
    nom->Alignment = TAlignment::taCenter;
    nom->SetTransparent(true);
    nom->SetCaption(libelles[i]);
    *noms[i] = nom;
  }
  TrackBarNiveauSecurite = AjouterControle<TKvbsSkinSlider>(niveau, 16 + pas / 2 - 10, 30, KLargeurSlider - pas + 20, 28);
  // The range is set before the handler is attached. A change fired at this point would reach
  // AfficherNiveau, which writes to description labels that are created only further down.
  TrackBarNiveauSecurite->SetRange(1, 4);
  TrackBarNiveauSecurite->OnChange = [this](TWinControl*) { ChangerLeNiveauDeSecurite(); };
  LabelTitreTexteNiveauSecurite = AjouterControle<TLabel>(niveau, KLargeurSlider + 40, 6, 480, 16);
  ChangerStyle(*LabelTitreTexteNiveauSecurite, fsBold, clBlack);
  LabelProtectionDesIdentifiants = AjouterControle<TLabel>(niveau, KLargeurSlider + 40, 28, 480, 16);
  LabeljournalisationSaturation = AjouterControle<TLabel>(niveau, KLargeurSlider + 40, 48, 480, 16);
  LabelLimitationDuNombreDeTentative = AjouterControle<TLabel>(niveau, KLargeurSlider + 40, 68, 480, 16);
  for (TLabel* ligne : {LabelTitreTexteNiveauSecurite, LabelProtectionDesIdentifiants, LabeljournalisationSaturation,
                        LabelLimitationDuNombreDeTentative})
    ligne->SetTransparent(true);

  // Both filter boxes share one handler because FiltreCoche combines them; the handler does not
  // need to know which one was clicked.
  GroupBoxAdresseServeur->SetOnCBClick([this](TWinControl*) { GroupBoxAdresseServeurCBClick(); });
  GroupBoxadressesolvaranet->SetOnCBClick([this](TWinControl*) { GroupBoxAdresseServeurCBClick(); });
  // Applied on the mouse's release only: a change made with the keyboard waits for the next one.
  for (TKvCustomCBRB* boite : std::initializer_list<TKvCustomCBRB*>{
           RadioButtonadresseinterdiction, RadioButtonadresseautorisation, CheckBoxsolvaraNetPourServeurClient,
           CheckBoxsolvaraNetPourServeurServeurhttp, CheckBoxsolvaraNetPourServeurInterdireServiceweb,
           CheckBoxsolvaraNetInterdireClient, CheckBoxServicewebInterdireClient})
    boite->OnMouseUp = [this](TWinControl*, TMouseButton, TShiftState, int, int) { SurModificationCheckBox(); };

  // The handler is attached only now that every control it moves exists; the direct call that
  // follows gives the first layout without waiting for a resize.
  QuilloPanelConteneur->OnResize = [this](TWinControl*) { QuilloPanelConteneurResize(); };
  QuilloPanelConteneurResize();
}

// Builds a list without columns or data and records it in FListes with its address type. The
// columns come from ActualiserListes, which has to run before the list can show or take an
// address.
TKvSkinListe* TFicheParametreSecuriteClientServeur::CreerListe(TWinControl* AParent, Cardinal AType) {
  TKvSkinListe* liste = AjouterControle<TKvSkinListe>(*AParent, 6, 4, 10, 10);
  TQuilloStringList& grille = liste->Liste();
  grille.SetFixedCols(0);
  // Two fixed rows stand above the data: the title and the creation row. A row count of 2 is
  // therefore an empty list, and ActualiserListes adds one row for each range.
  grille.SetFixedRows(2);
  grille.SetDefaultRowHeight(18);
  grille.SetRowCount(2);
  grille.LibelleCreationCourt = ParametreSecurite_RS_NouvelleAdresse;
  grille.SetQuilloOptions(AvecCreation | AvecSuppression);
  liste->SetScrollBars(TScrollStyle::ssVertical);
  liste->SurSuppression = [this, liste](TWinControl*) { SupprimerPlage(liste); };
  // One range a creation: the row is rebuilt once its entry is over.
  liste->SurTerminerCreation = [](TWinControl*) { return false; };
  // Second half of a creation. EditerAdresse only stores the range and raises FPlageAjoutee; the
  // rebuild waits until here because it empties the columns, including the one whose edit
  // procedure would still be running. The flag is lowered first, so one added range leads to one
  // rebuild and one hand-over. An abandoned or refused entry only loses its pending start address.
  liste->SurTerminerEdition = [this](TWinControl*) {
    FAdressePendante.clear();
    if (!FPlageAjoutee) return;
    FPlageAjoutee = false;
    ActualiserListes();
    if (FNotification) FNotification();
  };
  // Takes the first free slot. Actualiser and ActualiserListes later use the list of every slot
  // without testing for null, so the size of FListes must match the number of CreerListe calls
  // made by CreerControles; a new list needs a new slot.
  for (TListeAdresses& l : FListes) {
    if (l.Liste != nullptr) continue;
    l = {liste, AType};
    break;
  }
  return liste;
}

TKvSkinCheckBox* TFicheParametreSecuriteClientServeur::CreerRegle(TWinControl* AParent, const String& ACaption) {
  TKvSkinCheckBox* boite = AjouterControle<TKvSkinCheckBox>(*AParent, 14, 0, 200, 18);
  boite->SetCaption(ACaption);
  return boite;
}

// Splits the width into three columns with gaps of 8 and gives the remainder of the division to
// the last one. A width of 1001 gives 985 / 3 = 328 for the first two, placed at 0 and 336, and
// 1001 - 656 - 16 = 329 for the third at 672. Below 300 the layout stops shrinking, so the widths
// stay positive.
void TFicheParametreSecuriteClientServeur::QuilloPanelConteneurResize() {
  const int largeur = std::max(QuilloPanelConteneur->Width(), 300);
  const int groupe = (largeur - 16) / 3;
  GroupBoxPrivilegiees->SetBounds(0, 4, groupe, KHauteurGroupes);
  GroupBoxAddressesControlees->SetBounds(groupe + 8, 4, groupe, KHauteurGroupes);
  GroupBoxAdresseServeur->SetBounds(2 * groupe + 16, 4, largeur - 2 * groupe - 16, KHauteurGroupes);
  GroupBoxadressesolvaranet->SetBounds(GroupBoxAdresseServeur->Left(), 4, GroupBoxAdresseServeur->Width(), KHauteurGroupes);
  GroupBoxNiveauSecurite->SetBounds(0, KHauteurGroupes + 10, largeur, KHauteurNiveau);
  auto placer = [](TKvSkinListe* AListe, TWinControl* AGroupe, int ATop, int AHauteur) {
    AListe->SetBounds(6, ATop, std::max(40, AGroupe->ClientRect().Width() - 12), AHauteur);
  };
  // One client height serves two groups because both are given KHauteurGroupes. The first list
  // starts at 4 and is client - 10 high, the second starts at 48, below the radio buttons, and is
  // client - 54 high: both end at client - 6.
  const int client = GroupBoxPrivilegiees->ClientRect().Height();
  placer(QuilloStringListAdressesPrivilegieesClient, GroupBoxPrivilegiees, 4, client - 10);
  placer(QuilloStringListAdresseInterditeCLient, GroupBoxAddressesControlees, 48, client - 54);
  placer(QuilloStringListSaisissezIPPosteServeur, GroupBoxAdresseServeur, 24, 122);
  placer(QuilloStringListSaisissezIPPosteNet, GroupBoxadressesolvaranet, 24, 90);
  placer(QuilloStringListSaisissezIPPosteServiceweb, GroupBoxadressesolvaranet, 140, 60);
  // The three rules are stacked at 172, 192 and 212, below the caption at 150. The two rules of
  // the hidden group have fixed places of their own.
  int haut = 172;
  for (TKvSkinCheckBox* boite : {CheckBoxsolvaraNetPourServeurClient, CheckBoxsolvaraNetPourServeurServeurhttp,
                                 CheckBoxsolvaraNetPourServeurInterdireServiceweb}) {
    boite->SetBounds(14, haut, 200, 18);
    haut += 20;
  }
  CheckBoxsolvaraNetInterdireClient->SetBounds(14, 206, 200, 18);
  CheckBoxServicewebInterdireClient->SetBounds(14, 226, 200, 18);
  // Only the width changes: each line runs from its own left edge to 6 pixels before the group's
  // right edge, and never gets narrower than 40.
  for (TLabel* ligne : {LabelTitreTexteNiveauSecurite, LabelProtectionDesIdentifiants, LabeljournalisationSaturation,
                        LabelLimitationDuNombreDeTentative})
    ligne->SetBounds(ligne->Left(), ligne->Top(), std::max(40, GroupBoxNiveauSecurite->ClientRect().Width() - ligne->Left() - 6),
                     ligne->Height());
}

// ---- the text

TKvSkinCheckBox* TFicheParametreSecuriteClientServeur::Regle(int AIndice) const {
  // The position in this table is the index in TypeReglagesParametresSecurite::Regles, for reading
  // and for writing. It is not the order on the screen, where SVClient stands above SV.net.
  // Reordering the entries would attach stored rules to other boxes. AIndice is not checked and
  // must lie in 0 .. KNombreReglesApplications - 1.
  TKvSkinCheckBox* const regles[KNombreReglesApplications] = {
      CheckBoxsolvaraNetPourServeurServeurhttp, CheckBoxsolvaraNetPourServeurClient, CheckBoxsolvaraNetPourServeurInterdireServiceweb,
      CheckBoxsolvaraNetInterdireClient, CheckBoxServicewebInterdireClient};
  return regles[AIndice];
}

// Either box is enough, yet the hidden group cannot keep the filtering on by itself: ChargerTexte
// ticks a group's box only when that group is visible. Unticking the shown box therefore ends the
// filtering.
bool TFicheParametreSecuriteClientServeur::FiltreCoche() const {
  return GroupBoxAdresseServeur->CBChecked() || GroupBoxadressesolvaranet->CBChecked();
}

// Read from the controls at each call, so a handler has nothing to copy before it hands over. The
// ranges are not part of it; TexteParametres adds them from FTable.
TypeReglagesParametresSecurite TFicheParametreSecuriteClientServeur::Reglages() const {
  TypeReglagesParametresSecurite reglages;
  reglages.Niveau = TrackBarNiveauSecurite->Value();
  reglages.GererParInterdiction = RadioButtonadresseinterdiction->Checked();
  reglages.FiltrageDesApplications = FiltreCoche();
  for (int i = 0; i < KNombreReglesApplications; ++i) reglages.Regles[size_t(i)] = Regle(i)->Checked();
  return reglages;
}

String TFicheParametreSecuriteClientServeur::TexteParametres() { return ConstruireTexteParametresSecurite(Reglages(), *FTable); }

void TFicheParametreSecuriteClientServeur::ChargerTexte(const String& ATexte) {
  // The reading starts from the values the controls show now and the controls are then set from
  // the result. When the reading throws, they show whatever the settings and the table hold at
  // that moment, and FTexteLu set to false makes InitialiserFrame leave FNotification empty.
  TypeReglagesParametresSecurite reglages = Reglages();
  FTexteLu = true;
  // The text as stored becomes the reference against which the first change is described in the
  // journal.
  FTexteApplique = ATexte;
  try {
    LireTexteParametresSecurite(ATexte, reglages, *FTable);
  } catch (const std::exception& e) {
    FTexteLu = false;
    AfficherErreur(Utf8Decode(e.what()), ParametreSecurite_RS_Titre);
  }
  for (int i = 0; i < KNombreReglesApplications; ++i) CocherSansEvenement(*Regle(i), reglages.Regles[size_t(i)]);
  for (TKvSkinCheckBoxGroupBox* groupe : {GroupBoxAdresseServeur, GroupBoxadressesolvaranet})
    groupe->SetCBCheckedSansEvenement(reglages.FiltrageDesApplications && groupe->Visible());
  CocherSansEvenement(reglages.GererParInterdiction ? *RadioButtonadresseinterdiction : *RadioButtonadresseautorisation, true);
  // A level outside 1 .. 4 takes the nearest one.
  TrackBarNiveauSecurite->SetValue(std::clamp(reglages.Niveau, Integer(1), Integer(4)));
  // Takes the level back from the slider, not from the settings, so the labels follow the clamped
  // value. A stored 7 puts the slider on 4 and shows the high level; passing 7 on would put no
  // name in bold and show the sentences of the medium level.
  AfficherNiveau(TrackBarNiveauSecurite->Value());
  ActualiserListes();
  ActiverSelonFiltre();
}

// Sends the complete text at each change, even when the comparison finds no difference; only the
// journal entry depends on the comparison. The sentence for the journal is prepared before the
// call, so a failure and a success record the same wording with a different result flag.
void TFicheParametreSecuriteClientServeur::SurModificationParametreSecuriteClientServeur() {
  const String texte = TexteParametres();
  // The journal names what changed, old and new value; a hand-over that changes nothing is no
  // history.
  const String changements = DecrireModificationsParametresSecurite(FTexteApplique, texte);
  const String action = Format(ParametreSecurite_RS_JModification.Texte(), {changements});
  try {
    ObtenirIAdminParametresSecuriteClientServeur()->SetParametres(texte);
  } catch (const std::exception& e) {
    // On failure the controls keep what the user chose and FTexteApplique keeps the last accepted
    // text. The next hand-over therefore sends the refused change again, and its journal entry
    // describes it along with the new one.
    if (!changements.empty()) JournaliserActionFenetre(false, action);
    AfficherErreur(Utf8Decode(e.what()), ParametreSecurite_RS_ModificationImpossible);
    return;
  }
  // Moved forward only after SetParametres has returned, so the reference is a text that was
  // accepted.
  FTexteApplique = texte;
  if (!changements.empty()) JournaliserActionFenetre(true, action);
}

// ---- the controls' handlers

void TFicheParametreSecuriteClientServeur::AfficherNiveau(Integer ANiveau) {
  TLabel* const noms[4] = {QuilloPanelTexteNiveauDesactive, QuilloPanelTexteNiveauFaible, QuilloPanelTexteNiveauMoyen,
                           QuilloPanelTexteNiveauEleve};
  // Every name is restyled at each call, which is what clears the previous choice. At level 3 the
  // third name is bold and black and the others plain; at level 1 the first is bold and red, as
  // the only level without protection.
  for (int i = 0; i < 4; ++i) ChangerStyle(*noms[i], i + 1 == ANiveau ? unsigned(fsBold) : 0u, i == 0 && ANiveau == 1 ? KRougePlage : clBlack);
  const TDescriptionNiveau description = DescriptionNiveau(ANiveau);
  LabelTitreTexteNiveauSecurite->SetCaption(description.Titre);
  LabelProtectionDesIdentifiants->SetCaption(u"- " + description.Protection);
  LabeljournalisationSaturation->SetCaption(u"- " + description.Journalisation);
  LabelLimitationDuNombreDeTentative->SetCaption(u"- " + description.Limitation);
}

// Refreshes the labels even while FNotification is empty, so the sentences follow the slider
// during loading or after an incomplete read, without anything being handed over.
void TFicheParametreSecuriteClientServeur::ChangerLeNiveauDeSecurite() {
  AfficherNiveau(TrackBarNiveauSecurite->Value());
  if (FNotification) FNotification();
}

// The hand-over can come first because its text depends on the boxes and FTable, not on what is
// enabled or drawn. The lists are refreshed afterwards because the colour of the application
// ranges depends on the filter box: green when it is ticked, grey when it is not.
void TFicheParametreSecuriteClientServeur::GroupBoxAdresseServeurCBClick() {
  if (FNotification) FNotification();
  ActiverSelonFiltre();
  ActualiserListes();
}

void TFicheParametreSecuriteClientServeur::SurModificationCheckBox() {
  if (FNotification) FNotification();
  // Must come before ActualiserListes: after a change of mode it gives the controlled list its new
  // address type, and the row count is then taken from the ranges of that type. The ranges of the
  // other mode stay in FTable and come back when the mode is switched again.
  ActiverSelonFiltre();
  ActualiserListes();
}

void TFicheParametreSecuriteClientServeur::ActiverSelonFiltre() {
  // Sets two things: which application lists and rules can be used, from the filter boxes, and
  // which address type the controlled list stands for, from the radio button. It ignores the state
  // of the server, so Actualiser has to combine the two.
  const bool filtre = FiltreCoche();
  for (TKvSkinListe* liste :
       {QuilloStringListSaisissezIPPosteServeur, QuilloStringListSaisissezIPPosteNet, QuilloStringListSaisissezIPPosteServiceweb})
    liste->SetEnabled(filtre);
  for (int i = 0; i < KNombreReglesApplications; ++i) Regle(i)->SetEnabled(filtre);
  const Cardinal type = RadioButtonadresseinterdiction->Checked() ? ParametreSecuriteClientServeur_AdresseInderdite
                                                                   : ParametreSecuriteClientServeur_AdresseControlee;
  for (TListeAdresses& l : FListes)
    if (l.Liste == QuilloStringListAdresseInterditeCLient) l.Type = type;
}

// The place of ActiverSelonFiltre depends on the state. With an active server it runs first, so
// that the disabling below has the last word. With a stopped one it runs last, because the loop
// over the rules enables them all and those must be disabled again when the filtering is off.
void TFicheParametreSecuriteClientServeur::Actualiser() {
  const bool actif = EstServeurActif();
  if (actif) ActiverSelonFiltre();
  for (TKvCustomGroupBox* groupe : std::initializer_list<TKvCustomGroupBox*>{
           GroupBoxAdresseServeur, GroupBoxadressesolvaranet, GroupBoxPrivilegiees, GroupBoxAddressesControlees})
    groupe->SetEnabled(!actif);
  TrackBarNiveauSecurite->SetEnabled(!actif);
  RadioButtonadresseinterdiction->SetEnabled(!actif);
  RadioButtonadresseautorisation->SetEnabled(!actif);
  for (int i = 0; i < KNombreReglesApplications; ++i) Regle(i)->SetEnabled(!actif);
  for (TListeAdresses& l : FListes) {
    TQuilloStringList& grille = l.Liste->Liste();
    // Both flags are removed first and put back only when the server is stopped; the other options
    // of the grid are left as they are.
    const TQuilloOptions options = TQuilloOptions(grille.QuilloOptions() & ~(AvecCreation | AvecSuppression));
    grille.SetQuilloOptions(actif ? options : TQuilloOptions(options | AvecCreation | AvecSuppression));
    grille.Invalidate();
  }
  if (!actif) ActiverSelonFiltre();
}

// ---- the lists

Cardinal TFicheParametreSecuriteClientServeur::TypeListe(const TKvSkinListe* AListe) const {
  // Looks the type up at each call instead of fixing it in the callbacks, because the type of the
  // controlled list changes with the mode. A list that is not registered gives 0.
  for (const TListeAdresses& l : FListes)
    if (l.Liste == AListe) return l.Type;
  return 0;
}

// Turns a data row, counted from 1, into the number of its range in FTable. With three ranges, row
// 3 reads index 2 and row 4 gives 0. Callers treat 0 as "no range": DessinerPlage draws an empty
// cell and SupprimerPlage does nothing.
Cardinal TFicheParametreSecuriteClientServeur::PlageDeLigne(TKvSkinListe* AListe, int ALigne) {
  const std::vector<Cardinal> plages = FTable->PlagesDeListe(TypeListe(AListe));
  return ALigne >= 1 && ALigne <= int(plages.size()) ? plages[size_t(ALigne - 1)] : 0;
}

// Sets the row count and recreates the columns of each list; the cells are read from FTable when
// they are drawn. Any start address still waiting for its end is dropped, so this must not run
// between the two halves of an entry.
void TFicheParametreSecuriteClientServeur::ActualiserListes() {
  FAdressePendante.clear();
  for (TListeAdresses& l : FListes) {
    TKvSkinListe* liste = l.Liste;
    // Two fixed rows plus one for each range: three ranges give 5 rows.
    liste->Liste().SetRowCount(2 + int(FTable->PlagesDeListe(l.Type).size()));
    // Declared inside the loop, so the reference is held while the columns are emptied and added
    // again, and released before the next list is handled.
    Ref<IRestaurationVisibilite> restauration;
    liste->ViderColonnes(true, restauration);
    for (const char16_t* nom : {u"ColIp1", u"ColIp2"}) {
      // The four procedures are, in order: entry of an address, drawing of a data row, of the
      // creation row and of the title row. They capture the frame and the list by pointer, so they
      // are valid only as long as both exist.
      liste->AjouterColonneProcedures(
          nom, KLargeurColonne, u"",
          [this, liste](TQuilloStringList*, int ACol, int ARow, TypeToucheDeValidation&, bool& AContinuer) {
            EditerAdresse(liste, ACol, ARow, AContinuer);
          },
          [this, liste](TQuilloStringList*, int ACol, int ARow, TRect ARect, TListQuilloDrawState) {
            DessinerPlage(liste, ACol, ARow, ARect);
          },
          [this, liste](TQuilloStringList*, int ACol, int, TRect ARect, TListQuilloDrawState) { DessinerCreation(liste, ACol, ARect); },
          [this](TQuilloStringList* AListe, int ACol, int ARow, TRect ARect, TListQuilloDrawState) {
            DessinerTitre(AListe, ACol, ARow, ARect);
          });
    }
    liste->Liste().SetOrdreEdition(1, 1);
    liste->Liste().SetOrdreEdition(2, 2);
    liste->Invalidate();
  }
}

void TFicheParametreSecuriteClientServeur::DessinerTitre(TQuilloStringList* AListe, int ACol, int ARow, TRect ARect) {
  TCanvas& canvas = *AListe->CanvasCourant();
  // The creation row of a list that offers no creation is a fixed row like the title's: empty.
  if (ARow != 0) {
    EffacerEtDessinerTexte(canvas, ARect, 3, 0, String(), DT_LEFT | DT_VCENTER);
    return;
  }
  canvas.Font.Style = canvas.Font.Style | fsBold;
  EffacerEtDessinerTexte(canvas, ARect, 2, 0, ACol == 0 ? String(ParametreSecurite_RS_De) : String(ParametreSecurite_RS_A),
                         DT_CENTER | DT_VCENTER);
}

void TFicheParametreSecuriteClientServeur::DessinerCreation(TKvSkinListe* AListe, int ACol, TRect ARect) {
  TQuilloStringList& grille = AListe->Liste();
  TCanvas& canvas = *grille.CanvasCourant();
  canvas.Font.Style = canvas.Font.Style | fsBold;
  // While the end address is being typed, the first column shows the start address already
  // accepted. Outside an entry both cells of the row are drawn empty.
  const bool pendante = ACol == 0 && grille.DansBoucleEdition();
  EffacerEtDessinerTexte(canvas, ARect, 3, 0, pendante ? FAdressePendante : String(), DT_LEFT | DT_VCENTER);
}

void TFicheParametreSecuriteClientServeur::DessinerPlage(TKvSkinListe* AListe, int ACol, int ARow, TRect ARect) {
  TCanvas& canvas = *AListe->Liste().CanvasCourant();
  // Converts a grid row into a data row counted from 1: with 2 fixed rows, grid row 2 is data row
  // 1 and grid row 4 is data row 3. The test on the selection further down uses the same
  // numbering.
  const Cardinal numero = PlageDeLigne(AListe, ARow - AListe->Liste().FixedRows() + 1);
  if (numero == 0) {
    EffacerEtDessinerTexte(canvas, ARect, 3, 0, String(), DT_LEFT | DT_VCENTER);
    return;
  }
  const TypeEnregistrementParametreSecuriteClientServeur plage = FTable->Article(numero);
  TColor couleur = clBlack;
  // The colour follows the type stored with the range, not the list it is drawn in. The three
  // application types share one case, since they count only while the filtering is on and turn
  // grey otherwise.
  switch (plage.TypeAdresse) {
    case ParametreSecuriteClientServeur_AdresseControlee: couleur = KVert; break;
    case ParametreSecuriteClientServeur_AdressePrivilegiee: couleur = KBleu; break;
    case ParametreSecuriteClientServeur_AdresseInderdite: couleur = KRougePlage; break;
    case ParametreSecuriteClientServeur_AdresseServeur:
    case ParametreSecuriteClientServeur_AdresseServeurHttp:
    case ParametreSecuriteClientServeur_AdresseServiceWeb: couleur = FiltreCoche() ? KVert : KGris; break;
    default: break;
  }
  canvas.Font.Style = canvas.Font.Style | fsBold;
  // A selected row keeps the colour already set on the canvas; the type's colour is used for the
  // other rows only.
  if ((AListe->Liste().Selection().count(ARow - AListe->Liste().FixedRows() + 1)) == 0) canvas.Font.Color = couleur;
  EffacerEtDessinerTexte(canvas, ARect, 3, 0, ACol == 0 ? plage.IP1 : plage.IP2, DT_LEFT | DT_VCENTER);
}

// Runs once for each column of a creation: column 0 takes the start address, column 1 the end.
// FAdressePendante carries the start from the first call to the second, and the range enters
// FTable only when both have been accepted.
void TFicheParametreSecuriteClientServeur::EditerAdresse(TKvSkinListe* AListe, int ACol, int ARow, bool& AContinuer) {
  // Refused by default, so every early return ends the entry; only an accepted address sets it to
  // true.
  AContinuer = false;
  const bool fin = ACol == 1;
  std::u16string texte = fin ? FAdressePendante : String();
  TypeToucheDeValidation touche = TypeToucheDeValidation::tvAucune;
  if (!SaisirTexteDansListe(&AListe->Liste(), ACol, ARow, 15, true, true, nullptr, touche, texte, nullptr)) return;
  if (!TClassBlackListageClientServeur::EstAdresseIpValide(texte)) {
    FAdressePendante.clear();
    AfficherErreur(ParametreSecurite_RS_AdresseInvalide, ParametreSecurite_RS_CreationImpossible);
    return;
  }
  if (!fin) {
    FAdressePendante = texte;
    AContinuer = true;
    return;
  }
  // Copied before the member is cleared, as the value is still needed for the comparison, the
  // message and the new range. Clearing it here means a refused range leaves no start address
  // behind. Equal addresses pass the comparison below, which rejects only a start greater than the
  // end.
  const String debut = FAdressePendante;
  FAdressePendante.clear();
  // A range whose end comes before its start would match no address.
  if (ValeurAdresse(debut) > ValeurAdresse(texte)) {
    AfficherErreur(Format(String(ParametreSecurite_RS_PlageInversee), {debut, texte}), ParametreSecurite_RS_CreationImpossible);
    return;
  }
  // The type is that of the list at this moment, so an address typed in the controlled list is
  // stored as forbidden or as controlled according to the mode in use.
  FTable->Ajouter({debut, texte, TypeListe(AListe), ParametreSecuriteClientServeur_Aucune});
  FPlageAjoutee = true;
  AContinuer = true;
}

// The row is translated into a range number before anything changes, since row numbers shift once
// the range is gone. With no usable selection the number is 0 and neither the table nor the stored
// text is touched.
void TFicheParametreSecuriteClientServeur::SupprimerPlage(TKvSkinListe* AListe) {
  const Cardinal numero = PlageDeLigne(AListe, AListe->Liste().GetLigneSelectionnee(1));
  if (numero == 0) return;
  FTable->Supprimer(numero);
  // The selection is kept by row number. Without this, deleting row 2 of three would leave row 2
  // selected, which is now the former third range, and a second deletion would remove it.
  AListe->Liste().DeselectionnerTout();
  ActualiserListes();
  if (FNotification) FNotification();
}
