/*
 * Shows a small window holding a selection list with its buttons and returns the chosen line
 * numbers. Creer builds and skins the form, then Selectionner fills the list, lays out and places
 * the window, and waits for a result either modally or with its own message loop. The list does
 * the selecting and reports back to the form through SelectionModifiee, ValidationEffectuee,
 * EditionEnCours and DemanderTaille. The wait ends when one of these, a button or a loss of
 * activation sets ModalResult.
 */
#include "import/ecrans/KvSelec.h"

#include <algorithm>

#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/support/ResourceString.h"
#include "import/ecrans/OutilsEcrans.h"
#include "import/ecrans/ReglesEcransImport.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/controles/Messages.h"
#include "platform/vcl/controles/Moniteurs.h"
#include "platform/vcl/descriptions/ClasseIntegree.h"
#include "platform/vcl/standard/Edit.h"
#include "platform/vcl/standard/Panel.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/skins/GestionSkin.h"
#include "ui/lists/grille/QuilloStringList.h"
#include "ui/lists/skinliste/KvSkinListe.h"

RESOURCESTRING(KvSelec_RS_Annuler, u"Annuler");
RESOURCESTRING(KvSelec_RS_Valider, u"Valider");
RESOURCESTRING(KvSelec_RS_Fermer, u"Fermer");

using namespace ecrans_import;

namespace {

// The window as stored with the form.
constexpr const char* KDescriptionSelec =
    "object KvSelec: TKvSelec\n"
    "  ClientWidth = 165\n"
    "  ClientHeight = 50\n"
    "  Constraints.MinWidth = 165\n"
    "  Constraints.MinHeight = 50\n"
    "  KeyPreview = True\n"
    "  Caption = 'Choix'\n"
    "  Aide = False\n"
    "  Configuration = False\n"
    "  Maximiser = False\n"
    "  Fermer = True\n"
    "end\n";

// Used around the panels and between them, so widths lose it twice and the total height counts it
// three times.
constexpr int KMarge = 3;
constexpr int KHauteurBoutons = 29;

// The monitor whose bounds hold the point, -1 when none.
int MoniteurContenant(TPoint APoint) {
  // Monitors are tried in order and the first match wins; a point between or outside the screens
  // gives -1, which Placer handles with its fallbacks.
  IMoniteurs& moniteurs = Moniteurs();
  for (int i = 0; i < moniteurs.MonitorCount(); ++i)
    if (moniteurs.Monitors(i).BoundsRect.Contient(APoint)) return i;
  return -1;
}

}  // namespace

// A missing list or a line outside it gives an empty text, so the grid may ask for more lines than
// the list holds.
void TContenuSelecStrings::GetTexteCellule(TListeSelec*, int, int Ligne, TypeFondCellule&, std::u16string& Texte) {
  Texte = FListe != nullptr && Ligne >= 0 && Ligne < static_cast<int>(FListe->size()) ? (*FListe)[static_cast<std::size_t>(Ligne)]
                                                                                       : std::u16string();
}

TKvSelec::TKvSelec(TWinControl* AParent) : TKvSkinFormArrondie(AParent) {}

TKvSelec::~TKvSelec() {
  // The list reports to its host while it goes: it goes first.
  FListe.reset();
}

const TClasseDescriptible& TKvSelec::Classe() {
  return ClasseDescriptionIntegree<TKvSelec, TKvSkinFormArrondie>(u"TKvSelec", KDescriptionSelec);
}

std::unique_ptr<TKvSelec> TKvSelec::Creer(const String& ATitre, std::optional<TRect> AAncre) {
  auto fabrique = [](TWinControl*) -> std::unique_ptr<TWinControl> {
    // The controls are created inside the factory, so the form never comes back without the list
    // that Selectionner relies on.
    auto fiche = CreerForme<TKvSelec>();
    fiche->CreerControles();
    return fiche;
  };
  std::unique_ptr<TKvSelec> fiche = CreerFicheSkinnee<TKvSelec>(fabrique);
  fiche->SetFormStyle(TFormStyle::fsStayOnTop);
  fiche->SetCaption(ATitre);
  // The anchor is kept for Placer, because the window's final size is known only once its content
  // is set. Without anchor, the form is centred on the main one.
  fiche->FAncre = AAncre;
  fiche->Position = AAncre ? TPosition::poDesigned : TPosition::poMainFormCenter;
  fiche->SetClientWidth(fiche->Constraints().MinWidth);
  return fiche;
}

// The positions given here are provisional; Disposer recomputes them from the size of the list.
void TKvSelec::CreerControles() {
  PanelPrincipal = Ajouter<TPanel>(*this, u"PanelPrincipal", KMarge, KMarge, 159, 10);
  PanelPrincipal->BevelOuter = TBevelCut::bvNone;
  PanelBoutons = Ajouter<TPanel>(*this, u"PanelBoutons", KMarge, 16, 159, KHauteurBoutons);
  PanelBoutons->BevelOuter = TBevelCut::bvNone;
  BoutonCustom = Ajouter<TKvbsSkinButton>(*PanelBoutons, u"BoutonCustom", 0, 3, 75, 23);
  BoutonCustom->SetVisible(false);
  BoutonFermer = Ajouter<TKvbsSkinButton>(*PanelBoutons, u"BoutonFermer", 0, 3, 75, 23);
  BoutonFermer->SetCaption(KvSelec_RS_Annuler.Texte());
  BoutonFermer->ModalResult = mrCancel;
  BoutonFermer->Cancel = true;
  BoutonValider = Ajouter<TKvbsSkinButton>(*PanelBoutons, u"BoutonValider", 78, 3, 75, 23);
  BoutonValider->SetCaption(KvSelec_RS_Valider.Texte());
  // The button does not close the window itself: it asks the list to validate, and
  // ValidationEffectuee sets the result.
  BoutonValider->OnClick = [this](TWinControl*) {
    if (FListe) FListe->Valider();
  };
  // Created last, as it needs its parent panel and reports to this form, whose callbacks use the
  // buttons.
  FListe = TListeSelec::Nouvelle(PanelPrincipal, this);
}

// Returns the chosen lines in ascending order. An empty result can mean a cancelled choice, or an
// immediate return with the window still open, so the caller cannot tell these apart from the
// value alone.
std::vector<int> TKvSelec::Selectionner(Ref<TContenuSelec> AContenu, int ANbItems, int AMode, Byte AOptions,
                                        const std::vector<int>& APreselection) {
  FOptions = AOptions;
  FMode = AMode;
  uint32_t options = 0;
  if (AMode == KvSelecCoches) options |= OptSelecCoches;
  if (AMode == KvSelecAffichage) options |= OptSelecLectureSeule;
  Resizeable = (AOptions & KvSelecRedimensionnable) != 0;
  FListe->SetContenuSimple(AContenu, ANbItems, APreselection, options, ClientWidth() - 2 * KMarge);
  FListe->AjusterAffichage(0, false);

  // At show: the least width, the buttons, the place.
  int largeurMin = BoutonFermer->Width() + BoutonValider->Width() + 6;
  // With buttons 75 wide the least width is 156, and 246 when the third button is shown.
  if (BoutonCustom->Visible()) largeurMin += BoutonCustom->Width() + 15;
  TSizeConstraints contraintes = Constraints();
  contraintes.MinWidth = largeurMin;
  SetConstraints(contraintes);
  if (SansValidation()) {
    BoutonValider->SetVisible(false);
    BoutonFermer->SetCaption(KvSelec_RS_Fermer.Texte());
  }
  // Order matters: the layout fixes the window's size, which Placer needs to fit it beside the
  // anchor.
  Disposer();
  ActualiserValider();
  Placer();

  // Clears the result of an earlier use, which would otherwise end the waiting loop at once.
  SetModalResult(mrNone);
  int resultat = mrNone;
  if ((AOptions & KvSelecModal) != 0) {
    resultat = ShowModal();
  } else {
    Show();
    if (FListe->CanFocus()) FListe->ListeChoix().Liste().SetFocus();
    if ((AOptions & KvSelecRetourImmediat) != 0) return {};
    // Non-modal wait: messages are handled here until a result is set or the application ends. In
    // the latter case the result is not mrOk, so nothing is returned.
    TApplication* application = TApplication::Instance();
    while (ModalResult() == mrNone && application != nullptr && !application->Terminated()) application->HandleMessage();
    resultat = application != nullptr && application->Terminated() ? 3 : ModalResult();
    Hide();
  }
  if (resultat != mrOk) return {};
  TLignesSelec lignes = FListe->GetLignesSelectionnees();
  std::sort(lignes.begin(), lignes.end());
  return lignes;
}

void TKvSelec::Disposer() {
  if (!FListe) return;
  // The list is widened to the least width less both margins: 246 gives 240. It is never narrowed
  // here.
  const int largeurListe = std::max(FListe->Width(), Constraints().MinWidth - 2 * KMarge);
  if (largeurListe != FListe->Width()) FListe->SetBounds(0, 0, largeurListe, FListe->Height());
  PanelPrincipal->SetBounds(KMarge, KMarge, FListe->Width(), FListe->Height());
  SetClientWidth(PanelPrincipal->Width() + 2 * KMarge);
  // For a list 200 high: 200 + 29 + 3 × 3 = 238.
  SetClientHeight(PanelPrincipal->Height() + PanelBoutons->Height() + 3 * KMarge);
  PanelBoutons->SetBounds(KMarge, ClientHeight() - PanelBoutons->Height() - KMarge, ClientWidth() - 2 * KMarge,
                          PanelBoutons->Height());
  // The buttons at the right of their panel.
  int x = PanelBoutons->Width();
  // Placed from right to left, and a hidden button takes no room. In a panel 159 wide with buttons
  // of 75, BoutonValider goes to 84 and BoutonFermer to 6.
  for (TKvbsSkinButton* bouton : {BoutonValider, BoutonFermer, BoutonCustom}) {
    if (!bouton->Visible()) continue;
    x -= bouton->Width();
    bouton->SetBounds(x, 3, bouton->Width(), bouton->Height());
    x -= 3;
  }
}

void TKvSelec::Placer() {
  if (!FAncre) return;
  const TRect ancre = *FAncre;
  // The anchor's lower right corner picks the monitor, then its upper left one, then the window's
  // own monitor if both lie off screen.
  int moniteur = MoniteurContenant(TPoint{ancre.Right, ancre.Bottom});
  if (moniteur < 0) moniteur = MoniteurContenant(TPoint{ancre.Left, ancre.Top});
  if (moniteur < 0) moniteur = MonitorFromWindow(*this);
  if (moniteur >= 0) {
    const TRect zone = Moniteurs().Monitors(moniteur).WorkareaRect;
    const TRect r = PlacerPresDeLAncre(ancre, Width(), Height(), zone);
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
  }
  // The anchor serves once: a later Selectionner leaves the window where it is.
  FAncre.reset();
}

void TKvSelec::ActualiserValider() {
  // An edit in progress blocks validation even if the selection is valid.
  const bool validable = !FEdition && FListe && FListe->SelectionValidable();
  BoutonValider->SetEnabled(validable);
}

void TKvSelec::SelectionModifiee(TListeSelec*) {
  ActualiserValider();
  // Focus is left alone while the window is still hidden, as during the preselection. Afterwards
  // it goes to the validation button, or to the form when that button cannot take it.
  if (!Visible()) return;
  if (BoutonValider->Enabled() && BoutonValider->Visible() && BoutonValider->CanFocus())
    BoutonValider->SetFocus();
  else if (CanFocus())
    SetFocus();
}

void TKvSelec::ValidationEffectuee(TListeSelec*, int Resultat) {
  // 0 confirms and 1 ends the choice without lines; any other value leaves the window open.
  if (Resultat == 0) SetModalResult(mrOk);
  else if (Resultat == 1) SetModalResult(3);
}

void TKvSelec::EditionEnCours(TListeSelec*, bool EnCours) {
  FEdition = EnCours;
  BoutonCustom->SetEnabled(!EnCours);
  BoutonFermer->SetEnabled(!EnCours);
  ActualiserValider();
}

// May be called while the list is being created, so it uses the Liste argument, and Disposer
// returns early as long as FListe is not set.
void TKvSelec::DemanderTaille(TListeSelec* Liste, int Largeur, int Hauteur) {
  Liste->SetBounds(0, 0, Largeur, Hauteur);
  if (PanelBoutons != nullptr) Disposer();
}

void TKvSelec::WndProc(TMessage& AMessage) {
  switch (AMessage.Msg) {
    case WM_ACTIVATE:
      // Another window activated: the choice ends, unless the window stays or is modal.
      if (AMessage.WParam == 0 && Visible() && (FOptions & (KvSelecModal | KvSelecResteOuverte)) == 0 && ModalResult() == mrNone)
        SetModalResult(mrCancel);
      break;
    case WM_CHAR: {
      // A character typed outside an edit and the list goes to the list's grid (its search).
      TWinControl* actif = ActiveControl();
      bool dansListe = false;
      // Climbs from the active control through its parents, to find out whether the focus is
      // anywhere inside the list.
      for (TWinControl* c = actif; c != nullptr && !dansListe; c = c->Parent()) dansListe = c == FListe.get();
      if (!FTransmission && dynamic_cast<TCustomEdit*>(actif) == nullptr && !dansListe && FListe) {
        // Guards against re-entry: if the forwarded character comes back to this window, it takes
        // the normal path instead of being sent again.
        FTransmission = true;
        FListe->ListeChoix().Liste().Perform(WM_CHAR, AMessage.WParam, AMessage.LParam);
        FTransmission = false;
        return;
      }
      break;
    }
    case WM_MOUSEWHEEL:
      if (FListe) {
        // The wheel scrolls the list even when another control has the focus, and the message
        // stops here.
        FListe->TraiterMoletteSouris(AMessage);
        return;
      }
      break;
    default:
      break;
  }
  TKvSkinFormArrondie::WndProc(AMessage);
}
