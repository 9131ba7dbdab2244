/*
 * Dresses dialogs as message boxes and settles when each may appear. A creation function makes the
 * box, then CreerMessage runs the dialog's own steps, the virtual look and picture steps of the
 * kind, and last the fitting to the content. Afficher goes through the process-wide queue, either
 * at once or after a wait, so that the queue can tell which boxes are on screen. A box handed to
 * the queue changes owner, and the destructor removes what the queue's lists still record of the
 * box.
 */
#include "ui/controls/dialogues/KvMessages.h"

#include "application/information/InformationApplication.h"
#include "foundation/parametres/ProcessusCourant.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/Application.h"
#include "ui/controls/dialogues/PileMessagesEnAttente.h"
#include "ui/controls/skins/ImagesRessources.h"
#include "ui/controls/skins/JeuxPredefinis.h"
#include "ui/controls/skins/KvbsSkinData.h"

namespace {

const char16_t* const KvMessages_KvMessageInformation = u"Information";
const char16_t* const KvMessages_KvMessageConfiramtion = u"Confirmation";

// The mascot's picture: image 3 of the strip "Pimbolt" of 18 × 18 images.
constexpr int KCoteImagePimbolt = 18, KImagePimbolt = 3;

// Built at the first call and kept, so InitialiserMessage can hold a reference to it or to a
// skin's set alike.
const TJeuxCouleurs& Souris() {
  static const TJeuxCouleurs jeu = JeuCouleursPredefini(jpSouris);
  return jeu;
}

}  // namespace

std::u16string TitreApplication() {
  Ref<IInformationApplication> information;
  if (EssayerObtenirIInformationApplication(information) && information) return information->GetTitreApplication();
  return NomExecutableSansExtension();
}

HRESULT TKvCustomMessage::QueryInterface(const TGUID& AIid, void** AObj) {
  // Answered without counting a reference: _AddRef and _Release do nothing but return -1, and the
  // box lives as long as its owner keeps it.
  if (AIid == IGestionEmpilable::iid) {
    *AObj = static_cast<IGestionEmpilable*>(this);
    return S_OK;
  }
  return TKvCustomBoiteDeDialogue::QueryInterface(AIid, AObj);
}

TKvCustomMessage::~TKvCustomMessage() {
  // Existante, not ObtenirPileMessagesEnAttente: a box destroyed after the queue was freed must
  // not create a new one.
  if (TPileMessagesEnAttente* pile = TPileMessagesEnAttente::Existante()) pile->Oublier(this);
}

int TKvCustomMessage::Afficher(bool AModal) {
  TPileMessagesEnAttente& pile = ObtenirPileMessagesEnAttente();
  if (!FEmpilable) {
    // Not a direct ShowModal: the queue has to record this box as shown, or waiting boxes would
    // appear over it at the next idle pass.
    pile.AfficherMessage(this);
  } else if (!AModal) {
    // From here the queue holds its own unique_ptr to this box. A caller that finds Confiee true
    // must release its pointer, or the box would be freed twice.
    FConfiee = true;
    pile.MettreEnAttente(this, true);
    return mrNone;
  } else {
    // Queued without ownership: the caller keeps the box and reads its answer after the wait.
    pile.MettreEnAttente(this);
    // Waits, through the loop, until no box of the queue is visible; a box already answered but
    // whose own loop lies below this one is hidden at once.
    TKvCustomBoiteDeDialogue* visible = nullptr;
    while (pile.MessageVisible(visible)) {
      if (visible->ModalResult() != mrNone) {
        visible->Hide();
        continue;
      }
      // A stop asked meanwhile ends the wait, as it ends every modal loop.
      TApplication* application = TApplication::Instance();
      if (application == nullptr || application->Terminated()) break;
      application->HandleMessage();
    }
  }
  // A modal stackable box is itself shown here, unless the idle service did so during the wait.
  // With A and B already waiting and this box C queued third, the order is A, B, C, and the answer
  // returned below is still C's.
  if (pile.AMessagesEnAttente()) pile.AfficherMessagesEnAttente();
  return BoutonVersModalResult(BoutonClique());
}

TKvCustomMessage* TKvCustomMessage::SetEmpilable(bool AEmpilable) {
  FEmpilable = AEmpilable;
  return this;
}

void TKvCustomMessage::CreerMessage(TKvBDBoutons ABoutons, const std::u16string& ACaption, const TClasseCadre& AClassOfCadre,
                                    TKvbsSkinData* ASkinData) {
  Initialiser(ABoutons, ACaption, AClassOfCadre, nullptr, ASkinData);
  OnShow = [this](TWinControl*) { SurAffichage(); };
  InitialiserMessage();
  InitialiserImage();
  // Fitted last, once the steps above have set the borders and the band's picture.
  AjusterTailleAuCadre();
}

bool TKvCustomMessage::BoutonFermerTitre() const { return PanelTitre()->Bouton(TBoutonTitre::Fermer); }

void TKvCustomMessage::SetBoutonFermerTitre(bool AValeur) {
  PanelTitre()->SetBouton(TBoutonTitre::Fermer, AValeur);
  PanelTitre()->Disposer();
}

// The look shared by the kinds. Overrides call this first and then set their own band colour and
// FEmpilable; in the reverse order both would be overwritten here.
void TKvCustomMessage::InitialiserMessage() {
  TKvCustomPanelTitre& titre = *PanelTitre();
  titre.SetBouton(TBoutonTitre::Fermer, false);
  TFont police = titre.Font;
  police.Size = 9;
  police.Style = fsBold;
  police.Color = clBlack;
  titre.SetFont(police);
  TKvCustomPanelArrondi& client = *PanelClient();
  client.SetParentColor(false);
  client.SetColor(clWhite);
  client.Arrondi().SetParentRayonCourbure(true);
  client.Arrondi().SetParentCoinsArrondis(true);
  client.SetBorderWidth(6);
  Arrondi().SetBordure(true);
  Arrondi().SetLargeurBordure(3);
  KvSkinInformations().OnInitialiseSkinData = [this](TKvbsSkinData* ASkin) { SkinDataMessageAppliquee(ASkin); };
  TKvbsSkinData* skin = KvSkinInformations().GetKvSkinData();
  const TJeuxCouleurs& jeu = skin != nullptr ? skin->SkinJeuxCouleurs() : Souris();
  SetCouleurTitre(jeu.CouleurClaire);
  AppliquerCouleurEtContour(jeu.CouleurLight);
  Arrondi().GetCouleurBordure()->CouleurActive = jeu.CouleurFoncee;
  Arrondi().GetCouleurBordure()->CouleurInactive = jeu.CouleurFoncee;
  // A SetEmpilable call made before CreerMessage is lost here; callers make it afterwards.
  FEmpilable = false;
}

void TKvCustomMessage::SkinDataMessageAppliquee(TKvbsSkinData* ASkinData) {
  if (ASkinData == nullptr) return;
  AppliquerCouleurEtContour(ASkinData->SkinJeuxCouleurs().CouleurLight);
  // The outline keeps the dark grey of "Souris", whatever the skin.
  Arrondi().GetCouleurBordure()->CouleurActive = Souris().CouleurFoncee;
  Arrondi().GetCouleurBordure()->CouleurInactive = Souris().CouleurFoncee;
  PlacerBoutons();
}

void TKvCustomMessage::SurAffichage() { FocusBoutonParDefaut(); }

void TKvCustomMessage::FocusBoutonParDefaut() {
  // An exact comparison: Fermer gets the focus when it is the sole button (1 << 10 = 1024). The
  // set Yes and No is 2 | 8 = 10 and focuses Yes; a set with OK alone, 64, matches neither test
  // and the focus is left as it is.
  if (Boutons() == BD(KvBFermer)) DonnerFocusBouton(KvBFermer);
  else if (Contient(Boutons(), KvBYes)) DonnerFocusBouton(KvBYes);
}

void TKvMessagesInformations::CreerAvecTitre(const std::u16string& ACaption, const TClasseCadre& AClassOfCadre,
                                             TKvbsSkinData* ASkinData) {
  CreerMessage(BD(KvBFermer), ACaption, AClassOfCadre, ASkinData);
  // Has to follow CreerMessage, whose InitialiserMessage step switches the title close button off.
  SetBoutonFermerTitre(true);
}

void TKvMessagesInformations::FocusBoutonParDefaut() { DonnerFocusBouton(KvBFermer); }

void TKvInformation::InitialiserMessage() {
  TKvMessagesInformations::InitialiserMessage();
  SetCouleurTitre(KCouleurInformation);
  FEmpilable = true;
}

void TKvInformation::InitialiserImage() {
  PanelTitre()->SetImage(ChargerImageRessource(TClasseGraphique::Png, u"MessageInformationIcone"), true);
}

void TKvConfirmation::InitialiserMessage() {
  TKvCustomMessage::InitialiserMessage();
  SetCouleurTitre(KCouleurConfirmation);
  FEmpilable = false;
}

void TKvConfirmation::InitialiserImage() {
  PanelTitre()->SetImage(ChargerImageRessource(TClasseGraphique::Png, u"MessageConfirmationIcone"), true);
}

void TKvQuestionErreur::InitialiserMessage() {
  TKvConfirmation::InitialiserMessage();
  SetCouleurTitre(KCouleurErreur);
}

void TKvQuestionErreur::InitialiserImage() {
  PanelTitre()->SetImage(ChargerImageRessource(TClasseGraphique::Png, u"MessageErreurIcone"), true);
}

void TKvPimbolt::InitialiserMessage() {
  TKvMessagesInformations::InitialiserMessage();
  SetCouleurTitre(KCouleurPimbolt);
  FEmpilable = false;
}

void TKvPimbolt::InitialiserImage() {
  TBitmap bande = ChargerImageRessource(TClasseGraphique::Bitmap, u"Pimbolt");
  TBitmap image(KCoteImagePimbolt, KCoteImagePimbolt);
  // Image 3 spans x = 54 to 71, so the strip must be at least (3 + 1) × 18 = 72 pixels wide. With
  // a narrower one the band is given no picture.
  if (bande.Width() >= (KImagePimbolt + 1) * KCoteImagePimbolt) {
    BitBlt(image.Canvas(), 0, 0, KCoteImagePimbolt, KCoteImagePimbolt, bande.Canvas(), KImagePimbolt * KCoteImagePimbolt, 0, SRCCOPY);
    image.LibererCanvas();
    bande.LibererCanvas();
    image.Transparent = true;
    image.TransparentColor = clFuchsia;
    PanelTitre()->SetImage(image);
  }
  Resize();
}

std::unique_ptr<TKvInformation> CreerInformation(const TClasseCadre& AClassOfCadre, TKvbsSkinData* ASkinData) {
  auto boite = std::make_unique<TKvInformation>();
  boite->CreerAvecTitre(std::u16string(KvMessages_KvMessageInformation) + u" - " + TitreApplication(), AClassOfCadre, ASkinData);
  return boite;
}

std::unique_ptr<TKvConfirmation> CreerConfirmation(TKvBDBoutons ABoutons, const TClasseCadre& AClassOfCadre, TKvbsSkinData* ASkinData) {
  auto boite = std::make_unique<TKvConfirmation>();
  boite->CreerMessage(ABoutons, std::u16string(KvMessages_KvMessageConfiramtion) + u" - " + TitreApplication(), AClassOfCadre,
                      ASkinData);
  return boite;
}

std::unique_ptr<TKvPimbolt> CreerPimbolt(const std::u16string& ACaption, const TClasseCadre& AClassOfCadre, TKvbsSkinData* ASkinData) {
  auto boite = std::make_unique<TKvPimbolt>();
  boite->CreerAvecTitre(ACaption, AClassOfCadre, ASkinData);
  return boite;
}
