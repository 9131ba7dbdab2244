/*
 * Displays the update client's parameters and sends each change back to it as a complete record.
 * InitialiserFrame creates the controls of both layouts, and KvSkinFrameCreate then picks the
 * layout and places the time box. Initialiser must run before a handler does, since it supplies
 * the client they use. AfficherParametres fills the controls from a record and LireControles does
 * the reverse, taking from FHeureFixe, FDerniereVersion and FHeureMaj what the controls of the
 * current layout do not hold.
 */
#include "internet/majclient/ecrans/FrameConfigMaj.h"

#include <cmath>
#include <memory>

#include "application/messages/MessagesSimples.h"
#include "foundation/support/DateTime.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/controles/EtatClavier.h"
#include "platform/vcl/controles/Messages.h"
#include "internet/majclient/ecrans/OutilsEcrans.h"
#include "ui/lists/grille/RoutinesSaisie.h"
#include "web/visionneuse/FicheModaleJournalEvenements.h"

RESOURCESTRING(FrameConfigMaj_RS_gbMajAutomatique, u"Activer la mise à jour automatique");
RESOURCESTRING(FrameConfigMaj_RS_rbMajHeureFixe, u"Mettre à jour silencieusement à heure fixe");
RESOURCESTRING(FrameConfigMaj_RS_rbMajDesQuePossible, u"Mettre à jour silencieusement dès que possible");
RESOURCESTRING(FrameConfigMaj_RS_btnRechercherMaj, u"Rechercher les mises à jour maintenant");
RESOURCESTRING(FrameConfigMaj_RS_btnJournal, u"Voir le journal du service de mise à jour");
RESOURCESTRING(FrameConfigMaj_RS_NonConnecte_S, u"%s ne parvient pas à accéder au service de mise à jour.");
RESOURCESTRING(FrameConfigMaj_RS_SansInternet_S,
               u"%s est connecté au service de mise à jour, mais ce dernier ne parvient pas à accéder à internet.");
RESOURCESTRING(FrameConfigMaj_RS_Connecte_S, u"%s est connecté au service de mise à jour.");
RESOURCESTRING(FrameConfigMaj_RS_MajDemarrageApplication_S, u"Mettre à jour à chaque démarrage de %s");
RESOURCESTRING(FrameConfigMaj_RS_MajConnexion, u"Mettre à jour à chaque connexion");
RESOURCESTRING(FrameConfigMaj_RS_MeilleureVersion_S,
               u"Il existe une mise à jour plus récente : %s, nous vous recommandons de l'installer.");

namespace {

constexpr int KLargeurConfigMaj = 460;
constexpr int KMarge = 8;
constexpr int KHauteurCase = 22;
constexpr int KHauteurGroupe = 70;
constexpr int KHauteurBoutons = 34;
constexpr int KLargeurHeure = 46;
constexpr int KHauteurHeure = 18;

// GetKeyState sets the high bit while a key is down, which makes the result negative; the low
// toggle bit does not affect the test.
bool Enfoncee(int AVk) { return GetKeyState(AVk) < 0; }

TKvSkinPanel* PanelSansBordConfigMaj(TWinControl* AParent, int AHauteur) {
  auto* panel = CreerEnfantEnHautSvcMaj<TKvSkinPanel>(AParent, AHauteur);
  panel->BevelOuter = TBevelCut::bvNone;
  return panel;
}

// Without an application object the answer is false, so a search made in that case still refreshes
// the version line.
bool ApplicationTermineConfigMaj() {
  TApplication* application = TApplication::Instance();
  return application != nullptr && application->Terminated();
}

}  // namespace

TFrameConfigMaj::TFrameConfigMaj(TWinControl* AParent) : TKvSkinFrame(AParent) {}

TFrameConfigMaj::~TFrameConfigMaj() = default;

// Both layouts are created whichever is used, because AfficherParametres sets the state of all
// these controls and merely hides those that do not apply.
void TFrameConfigMaj::InitialiserFrame() {
  SetBounds(Left(), Top(), KLargeurConfigMaj, Height());
  SetBorderWidth(KMarge);
  LabelConnecte = CreerEnfantEnHautSvcMaj<TLabel>(this, KHauteurCase);
  LabelConnecte->WordWrap = true;

  gbMajAutomatique = CreerEnfantEnHautSvcMaj<TKvSkinCheckBoxGroupBox>(this, KHauteurGroupe);
  gbMajAutomatique->SetOnCBClick([this](TWinControl* S) { SurModifMajAutomatique(S); });
  rbMajHeureFixe = CreerEnfantSvcMaj<TKvSkinRadioButton>(gbMajAutomatique);
  rbMajHeureFixe->SetBounds(KMarge, 4, 300, KHauteurCase - 4);
  rbMajDesQuePossible = CreerEnfantSvcMaj<TKvSkinRadioButton>(gbMajAutomatique);
  rbMajDesQuePossible->SetBounds(KMarge, 4 + KHauteurCase, 300, KHauteurCase - 4);
  for (TKvSkinRadioButton* rb : {rbMajHeureFixe, rbMajDesQuePossible}) {
    rb->GroupeIndex = 0;
    rb->SetAutoSize(true);
    rb->OnClick = [this](TWinControl* S) { SurModifMajAutomatique(S); };
  }

  PanelMajHeureFixe = PanelSansBordConfigMaj(this, KHauteurCase);
  cbMajHeureFixe = CreerEnfantSvcMaj<TKvSkinCheckBox>(PanelMajHeureFixe);
  cbMajHeureFixe->SetBounds(0, 2, 300, KHauteurCase - 4);
  cbMajDesQuePossible = CreerEnfantEnHautSvcMaj<TKvSkinCheckBox>(this, KHauteurCase);
  cbMajDemarrage = CreerEnfantEnHautSvcMaj<TKvSkinCheckBox>(this, KHauteurCase);
  for (TKvSkinCheckBox* cb : {cbMajHeureFixe, cbMajDesQuePossible, cbMajDemarrage})
    cb->OnClick = [this](TWinControl* S) { SurModifMajAutomatique(S); };
  cbMajHeureFixe->SetAutoSize(true);

  PanelBoutons = PanelSansBordConfigMaj(this, KHauteurBoutons);
  btnRechercherMaj = CreerEnfantSvcMaj<TKvbsSkinButton>(PanelBoutons);
  btnJournal = CreerEnfantSvcMaj<TKvbsSkinButton>(PanelBoutons);
  btnRechercherMaj->OnClick = [this](TWinControl* S) { btnRechercherMajClick(S); };
  btnJournal->OnClick = [this](TWinControl* S) { btnJournalClick(S); };

  // The frame is only a provisional parent: KvSkinFrameCreate moves the time box beside the
  // fixed-hour control of the chosen layout.
  edHeureMaj = CreerEnfantSvcMaj<TKvbsSkinPanelEdit>(this);
  TFont gras = edHeureMaj->Font;
  gras.Style = fsBold;
  edHeureMaj->SetFont(gras);
  edHeureMaj->OnClick = [this](TWinControl* S) { edHeureMajClick(S); };

  LabelMeilleureVersion = CreerEnfantEnHautSvcMaj<TLabel>(this, KHauteurCase);
  LabelMeilleureVersion->WordWrap = true;
  TFont rouge = LabelMeilleureVersion->Font;
  rouge.Name = u"Arial";
  rouge.Color = clRed;
  LabelMeilleureVersion->SetFont(rouge);

  // Comes last because it captions, measures and moves the controls created above.
  KvSkinFrameCreate();
}

void TFrameConfigMaj::KvSkinFrameCreate() {
  // The keys are read once, here, so releasing them later does not change the layout. Alt must be
  // up: Ctrl+Shift+Alt gives the simple layout.
  FModeExpert = Enfoncee(VK_SHIFT) && Enfoncee(VK_CONTROL) && !Enfoncee(VK_MENU);
  gbMajAutomatique->SetCaption(FrameConfigMaj_RS_gbMajAutomatique);
  // The same caption as the group box, since both controls stand for osmMajAutomatique, each in
  // its own layout.
  cbMajDesQuePossible->SetCaption(FrameConfigMaj_RS_gbMajAutomatique);
  rbMajHeureFixe->SetCaption(FrameConfigMaj_RS_rbMajHeureFixe);
  cbMajHeureFixe->SetCaption(FrameConfigMaj_RS_rbMajHeureFixe);
  rbMajDesQuePossible->SetCaption(FrameConfigMaj_RS_rbMajDesQuePossible);
  btnRechercherMaj->SetCaption(FrameConfigMaj_RS_btnRechercherMaj);
  btnJournal->SetCaption(FrameConfigMaj_RS_btnJournal);
  // The captions must already be set, as the ideal widths used here depend on them.
  btnRechercherMaj->SetBounds(0, 4, btnRechercherMaj->LargeurIdeale(), 25);
  btnJournal->SetBounds(btnRechercherMaj->Left() + btnRechercherMaj->Width() + KMarge, 4, btnJournal->LargeurIdeale(), 25);
  // Wide enough for both buttons.
  const int largeur = btnJournal->Left() + btnJournal->Width() + KMarge + 2 * BorderWidth();
  // With ideal widths of 240 and 220, the second button starts at 248 and ends at 468; adding the
  // margin of 8 and two borders of 8 gives 492, so the frame grows from 460 to 492. With 220 and
  // 200 the sum is 452 and the width stays.
  if (Width() < largeur) SetBounds(Left(), Top(), largeur, Height());
  // Both candidates size themselves to their caption, so their right edge is where the text ends
  // and the time box can follow it. Sharing the candidate's parent also makes the box disappear
  // with it when that parent is hidden.
  TWinControl* reference = FModeExpert ? static_cast<TWinControl*>(rbMajHeureFixe) : cbMajHeureFixe;
  edHeureMaj->SetParent(reference->Parent());
  edHeureMaj->SetBounds(reference->Left() + reference->Width(), reference->Top() + 2, KLargeurHeure, KHauteurHeure);
}

// The order matters: the application name goes into the captions, the connection attempt precedes
// the display of its state, AfficherParametres sets FDerniereVersion before it is tested, and the
// height is computed once the texts and visible controls are settled.
void TFrameConfigMaj::Initialiser(Ref<IClientSvcMaj> AClient) {
  FClient = std::move(AClient);
  FNomApplication = FClient->GetInformationApplication()->GetTitreApplication();
  FClient->Connecter();
  AfficherLigneConnexion();
  AfficherParametres(FClient->GetParametres());
  // When the latest-version option is off and no version is known, the search button is hidden and
  // the journal button takes its place on the left.
  if (!FDerniereVersion && FClient->GetDerniereVersionConnue().Numeros.empty()) {
    btnJournal->SetBounds(btnRechercherMaj->Left(), btnJournal->Top(), btnJournal->Width(), btnJournal->Height());
    btnRechercherMaj->Hide();
  }
  AfficherMeilleureVersion();
  AjusterHauteur();
}

// The tests go from the worst state to the best, and the service is asked about its download
// access only once the client is connected. Both buttons are disabled only when there is no
// connection; without internet they remain usable.
void TFrameConfigMaj::AfficherLigneConnexion() {
  TFont police = LabelConnecte->Font;
  if (!FClient->EstConnecte()) {
    police.Color = KCouleurNonConnecte;
    LabelConnecte->SetCaption(Format(FrameConfigMaj_RS_NonConnecte_S.Texte(), {FNomApplication}));
    btnRechercherMaj->SetEnabled(false);
    btnJournal->SetEnabled(false);
  } else if (!FClient->ServiceTelechargementAccessible()) {
    police.Color = KCouleurSansInternet;
    LabelConnecte->SetCaption(Format(FrameConfigMaj_RS_SansInternet_S.Texte(), {FNomApplication}));
  } else if (FModeExpert) {
    police.Color = KCouleurConnecte;
    LabelConnecte->SetCaption(Format(FrameConfigMaj_RS_Connecte_S.Texte(), {FNomApplication}));
  } else {
    // In the simple layout a working connection needs no message, so the line is hidden.
    LabelConnecte->SetCaption(String());
    LabelConnecte->Hide();
  }
  LabelConnecte->SetFont(police);
}

void TFrameConfigMaj::AfficherParametres(const TypeParamClientSvcMajV1& AParametres) {
  FHeureFixe = AParametres.OptionsMaj.Contient(osmMajHeureFixe);
  FDerniereVersion = AParametres.OptionsMaj.Contient(osmDerniereVersion);
  const bool automatique = AParametres.OptionsMaj.Contient(osmMajAutomatique);

  // Exactly one of the first three is visible: the group box in the expert layout, otherwise the
  // fixed-hour panel or the single check box, depending on the stored choice.
  gbMajAutomatique->SetVisible(FModeExpert);
  PanelMajHeureFixe->SetVisible(FHeureFixe && !FModeExpert);
  cbMajDesQuePossible->SetVisible(!FHeureFixe && !FModeExpert);
  cbMajDemarrage->SetVisible(FModeExpert || (FHeureFixe && FDerniereVersion));

  // The controls are set without their events: SurModifMajAutomatique would otherwise read a
  // half-filled frame and save the result as the new parameters.
  gbMajAutomatique->SetCBCheckedSansEvenement(automatique);
  rbMajHeureFixe->SetCheckedSansEvenement(FHeureFixe);
  rbMajDesQuePossible->SetCheckedSansEvenement(!FHeureFixe);
  cbMajHeureFixe->SetCheckedSansEvenement(automatique);
  cbMajDesQuePossible->SetCheckedSansEvenement(automatique);

  cbMajDemarrage->SetCaption(FDerniereVersion ? Format(FrameConfigMaj_RS_MajDemarrageApplication_S.Texte(), {FNomApplication})
                                              : FrameConfigMaj_RS_MajConnexion.Texte());
  FHeureMaj = AParametres.HeureMaj;
  AfficherHeure();
  // Set even when the box is hidden, because LireControles reads it in both layouts; the stored
  // value thus survives a change made elsewhere in the frame.
  cbMajDemarrage->SetCheckedSansEvenement(AParametres.MajDemarrage);
  ActualiserEtats();
}

// The hour is kept in minutes and TDateTime counts in days of 1440 minutes: 90 / 1440 = 0.0625,
// shown as "01:30".
void TFrameConfigMaj::AfficherHeure() {
  edHeureMaj->SetCaption(FormatDateTime(u"hh:nn", TDateTime(FHeureMaj) / 1440.0));
}

// The time can be edited only while automatic update is on and the fixed hour is chosen. The
// simple layout without a fixed hour has no dependent control, so nothing is done for it.
void TFrameConfigMaj::ActualiserEtats() {
  if (FModeExpert) {
    const bool actif = gbMajAutomatique->CBChecked();
    rbMajHeureFixe->SetEnabled(actif);
    rbMajDesQuePossible->SetEnabled(actif);
    edHeureMaj->SetEnabled(actif && rbMajHeureFixe->Checked());
  } else if (FHeureFixe) {
    edHeureMaj->SetEnabled(cbMajHeureFixe->Checked());
  }
}

// The record is rebuilt from nothing, so an option not included here is lost at the next save. In
// the simple layout with a fixed hour, unchecking the box yields osmMajHeureFixe without
// osmMajAutomatique and keeps the hour, which brings the same choice back when the box is checked
// again.
TypeParamClientSvcMajV1 TFrameConfigMaj::LireControles() const {
  TypeParamClientSvcMajV1 parametres;
  if (FModeExpert) {
    if (gbMajAutomatique->CBChecked()) parametres.OptionsMaj.Inclure(osmMajAutomatique);
    if (rbMajHeureFixe->Checked()) parametres.OptionsMaj.Inclure(osmMajHeureFixe);
  } else if (FHeureFixe) {
    parametres.OptionsMaj.Inclure(osmMajHeureFixe);
    if (cbMajHeureFixe->Checked()) parametres.OptionsMaj.Inclure(osmMajAutomatique);
  } else if (cbMajDesQuePossible->Checked()) {
    parametres.OptionsMaj.Inclure(osmMajAutomatique);
  }
  // No control edits this option; it is carried over from the parameters last displayed.
  if (FDerniereVersion) parametres.OptionsMaj.Inclure(osmDerniereVersion);
  parametres.HeureMaj = FHeureMaj;
  parametres.MajDemarrage = cbMajDemarrage->Checked();
  return parametres;
}

// Also called after a search, hence the emptied caption when the known version is not newer than
// the running one: an earlier recommendation must not stay on screen.
void TFrameConfigMaj::AfficherMeilleureVersion() {
  Ref<IInformationApplication> information = FClient->GetInformationApplication();
  const TypeVersion meilleure = FClient->GetDerniereVersionConnue();
  if (meilleure > information->GetVersion())
    LabelMeilleureVersion->SetCaption(
        Format(FrameConfigMaj_RS_MeilleureVersion_S.Texte(), {information->TitreAvecVersion(meilleure, 4, nullptr, 1)}));
  else
    LabelMeilleureVersion->SetCaption(String());
}

// LabelMeilleureVersion is the lowest control, so its bottom edge plus the border gives the
// height.
void TFrameConfigMaj::AjusterHauteur() {
  SetBounds(Left(), Top(), Width(), LabelMeilleureVersion->Top() + LabelMeilleureVersion->Height() + BorderWidth());
}

void TFrameConfigMaj::SurModifMajAutomatique(TWinControl*) {
  ActualiserEtats();
  FClient->SetParametres(LireControles());
}

void TFrameConfigMaj::edHeureMajClick(TWinControl*) {
  TDateTime heure = TDateTime(FHeureMaj) / 1440.0;
  TypeToucheDeValidation touche = TypeToucheDeValidation::tvAucune;
  std::u16string texte;
  // When the entry returns false, neither the displayed hour nor the client's parameters change.
  if (!SaisirHeureDansControle(edHeureMaj, u':', true, true, nullptr, touche, heure, texte)) return;
  edHeureMaj->SetCaption(texte);
  // Rounded, not truncated: 430 minutes (07:10) converted to a fraction of a day and back may come
  // out just under 430, and truncation would store 429.
  FHeureMaj = static_cast<Integer>(std::lround(heure * 1440.0));
  FClient->SetParametres(LireControles());
}

void TFrameConfigMaj::btnRechercherMajClick(TWinControl*) {
  try {
    FClient->RechercherMiseAJour();
    // The search can end with the application terminating; the frame is then left as it is.
    if (!ApplicationTermineConfigMaj()) AfficherMeilleureVersion();
  } catch (const EAbort&) {
  } catch (const Exception& e) {
    // EAbort is caught before this handler and ends the search silently; with the two in the
    // opposite order it would be reported here as an error.
    AfficherErreur(e.Message());
  }
}

// Unlike the layout, the keys are read at each click: Ctrl and Alt without Shift add the "TRACE"
// category to "HIST", in either layout.
void TFrameConfigMaj::btnJournalClick(TWinControl*) {
  TArrayString categories{u"HIST"};
  if (Enfoncee(VK_CONTROL) && Enfoncee(VK_MENU) && !Enfoncee(VK_SHIFT)) categories.push_back(u"TRACE");
  AfficherJournalEvenements(Ref<ISourceJournalEvenements>(FClient.get()), categories, true);
}
