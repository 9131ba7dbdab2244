/*
 * Shows a report's pages before they are printed or generated: the current page as a picture in a
 * scroll box, the thumbnails beside it, a tool bar above and the send buttons below. FormCreate
 * builds the controls; AffecterRapport is to come before the window is shown, because DoShow takes
 * size, captions and permissions from the report. Changes of page or zoom pass through
 * AllerALaPage and SetZoom to DessinerPageCourante, which redraws and brings buttons and labels in
 * line with FPageCourante and FZoom. Sending launches the report and turns its outcome into the
 * modal result.
 */
#include "reports/apercu/FicheApercuImp.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "application/messages/MessagesSimples.h"
#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/controles/EntreeSynthetique.h"
#include "platform/vcl/descriptions/ClasseIntegree.h"
#include "platform/vcl/standard/Image.h"
#include "platform/vcl/standard/Panel.h"
#include "reports/apercu/FicheApercuImpConfiguration.h"
#include "reports/apercu/PlacementApercu.h"
#include "reports/impression/ConvertisseurUnitesImp.h"
#include "reports/impression/ExceptionsImpression.h"
#include "reports/moteur/Metafile.h"
#include "reports/moteur/Rapport.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/fenetres/KvFlatBoutonImage.h"
#include "ui/controls/saisie/KvbsSkinEdits.h"
#include "ui/controls/saisie/KvbsSkinListes.h"
#include "ui/controls/skins/GestionSkin.h"
#include "ui/controls/skins/KvbsSkinData.h"
#include "ui/lists/skinliste/KvSkinListe.h"

RESOURCESTRING(FicheApercuImp_RS_AvantImpression, u"Aperçu avant impression");
RESOURCESTRING(FicheApercuImp_RS_AvantGeneration, u"Aperçu avant génération");
RESOURCESTRING(FicheApercuImp_RS_ZoomPlus, u"Zoom +");
RESOURCESTRING(FicheApercuImp_RS_ZoomMoins, u"Zoom -");
RESOURCESTRING(FicheApercuImp_RS_Ajuster, u"Ajuster");
RESOURCESTRING(FicheApercuImp_RS_AjusterLargeur, u"Ajuster sur la largeur");
RESOURCESTRING(FicheApercuImp_RS_TailleReelle, u"Taille réelle");
RESOURCESTRING(FicheApercuImp_RS_PremierePage, u"Première page");
RESOURCESTRING(FicheApercuImp_RS_PagePrecedente, u"Page précédente");
RESOURCESTRING(FicheApercuImp_RS_PageSuivante, u"Page suivante");
RESOURCESTRING(FicheApercuImp_RS_DernierePage, u"Dernière page");
RESOURCESTRING(FicheApercuImp_RS_Configurer, u"Configurer");
RESOURCESTRING(FicheApercuImp_RS_Fermer, u"Fermer");
RESOURCESTRING(FicheApercuImp_RS_Imprimer, u"Imprimer");
RESOURCESTRING(FicheApercuImp_RS_ImprimerMailer, u"Imprimer/Mailer");
RESOURCESTRING(FicheApercuImp_RS_Generer, u"Générer");
RESOURCESTRING(FicheApercuImp_RS_Page, u"Page");
RESOURCESTRING(FicheApercuImp_RS_Sur, u"sur");
RESOURCESTRING(FicheApercuImp_RS_SaisieInvalide, u"Saisie invalide");
RESOURCESTRING(FicheApercuImp_RS_EntierAttendu, u"Nombre entier attendu !");

namespace {

// The window as stored with its form: resizable, a maximise button, maximised by a double click
// on its title; its keys seen before its controls.
constexpr const char* KDescriptionApercu =
    "object FicheApercuImp: TFicheApercuImp\n"
    "  ClientWidth = 800\n"
    "  ClientHeight = 560\n"
    "  Constraints.MinWidth = 480\n"
    "  Constraints.MinHeight = 300\n"
    "  KeyPreview = True\n"
    "  Caption = 'Aperçu avant impression'\n"
    "  Aide = False\n"
    "  Configuration = False\n"
    "  Maximiser = True\n"
    "  Fermer = True\n"
    "  Resizeable = True\n"
    "  DblClickTitreMaximiser = True\n"
    "  OnCreate = FormCreate\n"
    "end\n";

constexpr int KHauteurPalette = 28;
constexpr int KHauteurPaletteBouton = 34;
constexpr int KLargeurMiniatures = 132;
constexpr int KHauteurStatuts = 36;
constexpr int KMargeImage = 10;
// Beyond this side the page's picture is not made: the zoom steps down instead.
constexpr int KCoteImageMax = 16384;
// The system's colour of an active caption, behind the current page's number.
constexpr TColor KCouleurTitreActif = 0xD1B499;
// The numeric keypad's + and - keys.
constexpr uint16_t VK_ADD = 0x6B, VK_SUBTRACT = 0x6D;
// TColor keeps blue in the high byte and red in the low one, so 0x0000FF is red.
constexpr TColor KCouleurDebugCadre = 0xC0C0C0, KCouleurDebugPage = 0x000000, KCouleurDebugFeuille = 0x0000FF;

// The scroll box of the page: the wheel goes to the window, which decides.
class TScrollBoxApercu : public TKvbsSkinScrollBox {
 public:
  TScrollBoxApercu(TWinControl* AParent, TFicheApercuImp& AFiche) : TKvbsSkinScrollBox(AParent), FFiche(AFiche) {}
  void WndProc(TMessage& AMessage) override {
    if (AMessage.Msg == WM_MOUSEWHEEL) {
      // The window zooms, changes page or scrolls by itself; going on to the base class would let
      // the box handle the same wheel turn again.
      FFiche.WndProc(AMessage);
      return;
    }
    TKvbsSkinScrollBox::WndProc(AMessage);
  }

 private:
  // Borrowed: the window must outlive the box.
  TFicheApercuImp& FFiche;
};

// The width and height are only a starting size; the alignment then stretches the panel along its
// side, or over the space left for alClient.
TPanel* PanelSimple(TWinControl* AParent, const std::u16string& ANom, TAlign AAlign, int ALargeur, int AHauteur) {
  TPanel* panel = ControleApercu<TPanel>(AParent, ANom, 0, 0, ALargeur, AHauteur);
  panel->BevelOuter = TBevelCut::bvNone;
  panel->SetParentColor(true);
  panel->SetAlign(AAlign);
  return panel;
}

// The integer of a text, or none.
std::optional<Integer> Entier(const String& ATexte) {
  Integer valeur = 0;
  if (!TryStrToInt(ATexte, valeur)) return std::nullopt;
  return valeur;
}

// Blanks and tabs off both ends.
String SansBlancs(const String& ATexte) {
  const auto blanc = [](char16_t c) { return c == u' ' || c == u'\t'; };
  // For " 75 " debut stops at 1 and fin at 3, which leaves "75". A text of blanks only brings
  // debut up to fin and gives an empty string.
  std::size_t debut = 0, fin = ATexte.size();
  while (debut < fin && blanc(ATexte[debut])) ++debut;
  while (fin > debut && blanc(ATexte[fin - 1])) --fin;
  return ATexte.substr(debut, fin - debut);
}

}  // namespace

const TClasseDescriptible& TFicheApercuImp::Classe() {
  return ClasseDescriptionIntegree<TFicheApercuImp, TKvSkinFormArrondie>(u"TFicheApercuImp", KDescriptionApercu);
}

TFicheApercuImp::TFicheApercuImp(TWinControl* AParent) : TKvSkinFormArrondie(AParent) {
  // The description names its OnCreate handler as text; publishing the method under that same name
  // is what lets the two be joined.
  FMethodes.Publier(u"FormCreate", TNotifyEvent([this](TWinControl* S) { FormCreate(S); }));
}

// The handler captures this window. Cleared first, it cannot be called by a resize that comes
// while the controls are being destroyed.
TFicheApercuImp::~TFicheApercuImp() { OnResize = nullptr; }

std::unique_ptr<TFicheApercuImp> CreerFicheApercuImp() {
  const auto fabrique = [](TWinControl*) -> std::unique_ptr<TWinControl> { return CreerForme<TFicheApercuImp>(); };
  return CreerFicheSkinnee<TFicheApercuImp>(fabrique);
}

// ---- Construction ----

void TFicheApercuImp::FormCreate(TWinControl*) {
  CreerPaletteOutil();
  CreerPaletteBouton();
  CreerMiniatures();
  PanelScroll = PanelSimple(this, u"PanelScroll", TAlign::alClient, 400, 400);
  // Made by hand because its constructor needs the window. The next line gives it to PanelScroll,
  // so the member pointer only borrows it.
  ScrollBox1 = new TScrollBoxApercu(PanelScroll, *this);
  PanelScroll->Posseder(std::unique_ptr<TWinControl>(ScrollBox1));
  ScrollBox1->Name = u"ScrollBox1";
  ScrollBox1->SetAlign(TAlign::alClient);
  Image1 = ControleApercu<TImage>(ScrollBox1, u"Image1", 0, 0, 10, 10);
  // The drag is followed in screen coordinates: the picture itself moves under the mouse, so a
  // point relative to it would shift at each step.
  Image1->OnMouseDown = [this](TWinControl*, TMouseButton ABouton, TShiftState, int X, int Y) {
    if (ABouton != TMouseButton::mbLeft) return;
    FGlissement = true;
    FDernierPointSouris = Image1->ClientToScreen(TPoint{X, Y});
  };
  Image1->OnMouseMove = [this](TWinControl*, TShiftState, int X, int Y) {
    if (FGlissement) GlisserVue(Image1->ClientToScreen(TPoint{X, Y}));
    MettreAJourCurseur();
  };
  Image1->OnMouseUp = [this](TWinControl*, TMouseButton ABouton, TShiftState, int, int) {
    if (ABouton == TMouseButton::mbLeft) FGlissement = false;
  };
  // Reached before the focused control thanks to KeyPreview. Zeroing the key keeps an edit that
  // has the focus from receiving it too.
  OnKeyDown = [this](TWinControl*, uint16_t& AKey, TShiftState AEtat) {
    if ((AEtat & ssCtrl) == 0 || (AKey != VK_ADD && AKey != VK_SUBTRACT)) return;
    if (AKey == VK_ADD) ZoomPlus(); else ZoomMoins();
    AKey = 0;
  };
  OnClose = [this](TCustomForm*, TCloseAction&) { FormClose(); };
}

void TFicheApercuImp::CreerPaletteOutil() {
  PaletteOutil = PanelSimple(this, u"PaletteOutil", TAlign::alTop, Width(), KHauteurPalette);
  int x = 6;
  // Each call places its button at x and moves x on by 22, so the order of the calls is the order
  // on screen: the first two buttons stand at 6 and 28, and EditPage follows at 50.
  const auto bouton = [this, &x](const std::u16string& ANom, std::function<void()> AAction) {
    TKvFlatBoutonImage* b = ControleApercu<TKvFlatBoutonImage>(PaletteOutil, ANom, x, 5, 18, 18);
    b->OnClick = [AAction = std::move(AAction)](TWinControl*) { AAction(); };
    x += 22;
    return b;
  };
  // The value is validated on leaving the field as well as on Enter, hence the same function
  // copied into both handlers. Enter is consumed, so that it does nothing else in the window.
  const auto edit = [this, &x](const std::u16string& ANom, int ALargeur, std::function<void()> AValider) {
    TKvbsSkinEdit* e = ControleApercu<TKvbsSkinEdit>(PaletteOutil, ANom, x, 3, ALargeur, 21);
    e->OnExit = [AValider](TWinControl*) { AValider(); };
    e->OnKeyDown = [AValider](TWinControl*, uint16_t& AKey, TShiftState) {
      if (AKey != VK_RETURN) return;
      AKey = 0;
      AValider();
    };
    x += ALargeur + 4;
    return e;
  };
  BoutonPremierePage = bouton(u"BoutonPremierePage", [this] { AllerALaPage(1, true); });
  BoutonPagePrec = bouton(u"BoutonPagePrec", [this] {
    // On the first page nothing happens, not even a redraw; the next-page button does likewise on
    // the last one.
    if (FPageCourante > 1) AllerALaPage(FPageCourante - 1, true);
  });
  EditPage = edit(u"EditPage", 72, [this] { ValiderPageSaisie(); });
  BoutonPageSuiv = bouton(u"BoutonPageSuiv", [this] {
    if (FPageCourante < NombrePages()) AllerALaPage(FPageCourante + 1, true);
  });
  BoutonDernierePage = bouton(u"BoutonDernierePage", [this] { AllerALaPage(NombrePages(), true); });
  PanelSeparation1 = ControleApercu<TPanel>(PaletteOutil, u"PanelSeparation1", x + 2, 4, 2, 20);
  PanelSeparation1->BevelOuter = TBevelCut::bvNone;
  x += 10;
  BoutonZoomAjuste = bouton(u"BoutonZoomAjuste", [this] { SetZoom(CalculerZoomPage()); });
  BoutonZoom100 = bouton(u"BoutonZoom100", [this] { SetZoom(100); });
  BoutonZoomLargeur = bouton(u"BoutonZoomLargeur", [this] { SetZoom(CalculerZoomLargeur()); });
  // One group, so that at most one of the three is down, and possibly none. FormResize reads which
  // one is down to know how the zoom follows the window.
  for (TKvFlatBoutonImage* b : {BoutonZoomAjuste, BoutonZoom100, BoutonZoomLargeur}) {
    b->GroupIndex = 1;
    b->SetAllowAllUp(true);
  }
  BoutonZoomMoins = bouton(u"BoutonZoomMoins", [this] { ZoomMoins(); });
  EditZoom = edit(u"EditZoom", 52, [this] { ValiderZoomSaisi(); });
  BoutonZoomPlus = bouton(u"BoutonZoomPlus", [this] { ZoomPlus(); });
}

void TFicheApercuImp::CreerPaletteBouton() {
  PaletteBouton = PanelSimple(this, u"PaletteBouton", TAlign::alBottom, Width(), KHauteurPaletteBouton);
  BoutonFermer = ControleApercu<TKvbsSkinButton>(PaletteBouton, u"BoutonFermer", 0, 6, 75, 23);
  BoutonFermer->OnClick = [this](TWinControl*) { Close(); };
  PanelImprimer = ControleApercu<TPanel>(PaletteBouton, u"PanelImprimer", 0, 0, 87, KHauteurPaletteBouton);
  PanelImprimer->BevelOuter = TBevelCut::bvNone;
  PanelImprimer->SetParentColor(true);
  BoutonImprimer = ControleApercu<TKvbsSkinButton>(PanelImprimer, u"BoutonImprimer", 0, 6, 75, 23);
  BoutonImprimer->ModalResult = mrOk;
  BoutonImprimer->OnClick = [this](TWinControl* S) { BoutonApercuOuImprimerClick(S); };
  // Placed at 87, just outside the panel of that width: it only comes into view when DoShow widens
  // the panel.
  BoutonOutilImpression = ControleApercu<TKvFlatBoutonImage>(PanelImprimer, u"BoutonOutilImpression", 87, 8, 18, 18);
  BoutonOutilImpression->OnClick = [this](TWinControl* S) { BoutonOutilImpressionClick(S); };
  PaletteBouton->OnResize = [this](TWinControl*) { DisposerPaletteBouton(); };
}

void TFicheApercuImp::DisposerPaletteBouton() {
  // Rightmost the send panel, then the closing button.
  const int droite = PaletteBouton->ClientRect().Width() - 6;
  // Laid out from the right: with a palette 800 wide and a panel of 117, droite is 794, the panel
  // starts at 677 and the closing button, 75 wide, at 602.
  PanelImprimer->SetBounds(droite - PanelImprimer->Width(), 0, PanelImprimer->Width(), KHauteurPaletteBouton);
  BoutonFermer->SetBounds(PanelImprimer->Left() - BoutonFermer->Width(), 6, BoutonFermer->Width(), 23);
}

void TFicheApercuImp::CreerMiniatures() {
  PanelImagesMiniatures = PanelSimple(this, u"PanelImagesMiniatures", TAlign::alLeft, KLargeurMiniatures, 400);
  PanelStatuts = PanelSimple(PanelImagesMiniatures, u"PanelStatuts", TAlign::alBottom, KLargeurMiniatures, KHauteurStatuts);
  // PanelZoom takes the upper 18 of the 36 pixels and PanelPage the rest.
  PanelZoom = PanelSimple(PanelStatuts, u"PanelZoom", TAlign::alTop, KLargeurMiniatures, KHauteurStatuts / 2);
  PanelPage = PanelSimple(PanelStatuts, u"PanelPage", TAlign::alClient, KLargeurMiniatures, KHauteurStatuts / 2);
  for (TPanel* p : {PanelZoom, PanelPage}) p->Alignment = TAlignment::taLeftJustify;
  ListeMiniatures = ControleApercu<TKvSkinListe>(PanelImagesMiniatures, u"ListeMiniatures", 0, 0, KLargeurMiniatures, 300);
  ListeMiniatures->SetAlign(TAlign::alClient);
  TQuilloStringList& grille = ListeMiniatures->Liste();
  grille.SetFixedRows(0);
  ListeMiniatures->SetScrollBars(TScrollStyle::ssVertical);
  ListeMiniatures->AjouterColonneProcedures(
      u"Miniature", KLargeurMiniatures - 24, u"", nullptr,
      [this](TQuilloStringList* L, int, int ARow, TRect R, TListQuilloDrawState) { ListeMiniaturesDrawCell(L, ARow, R); },
      nullptr, nullptr);
  grille.SurSelection = [this](TWinControl*) { SurSelectionMiniature(); };
  // The row selected at the press is remembered, because dragging before the release may change
  // the selection.
  grille.OnMouseDown = [this](TWinControl*, TMouseButton, TShiftState, int, int) {
    FLigneMiniatureAppui = ListeMiniatures->Liste().PremiereLigneSelectionnee();
  };
  grille.OnMouseUp = [this](TWinControl*, TMouseButton, TShiftState, int, int) {
    // The remembered row is selected again; 0 means that none was. The focus then goes to the page
    // rather than staying in the list.
    if (FLigneMiniatureAppui > 0) ListeMiniatures->Liste().AffecterSelection({FLigneMiniatureAppui});
    if (ScrollBox1->CanFocus()) ScrollBox1->SetFocus();
  };
}

// ---- State ----

void TFicheApercuImp::AffecterRapport(TRapport* ARapport) {
  // A report without pages is ignored and the one already assigned stays.
  if (ARapport == nullptr || ARapport->NombrePagesApercu() < 1) return;
  FRapport = ARapport;
  FPageCourante = 1;
  // This pair is the range to print, the whole report until the settings dialog changes it. It
  // does not follow the page on view.
  FPremierePage = 1;
  FDernierePage = ARapport->NombrePagesApercu();
}

Integer TFicheApercuImp::NombrePages() const { return FRapport != nullptr ? FRapport->NombrePagesApercu() : 0; }

void TFicheApercuImp::SetZoom(Integer AZoom) {
  // Clamped before the cast: 300 put straight into a Byte would become 44. KZoomMax must itself
  // fit in a Byte.
  FZoom = static_cast<Byte>(std::clamp<Integer>(AZoom, KZoomMin, KZoomMax));
  // The thumbnails do not depend on the zoom, so they are not refilled.
  DessinerPageCourante(false);
}

// Less than one step from the maximum, the zoom goes to the maximum itself instead of passing it.
void TFicheApercuImp::ZoomPlus() { SetZoom(FZoom > KZoomMax - KPasZoom ? KZoomMax : FZoom + KPasZoom); }

// Below two steps it goes straight to KZoomMin; from there up, the subtraction leaves at least one
// step.
void TFicheApercuImp::ZoomMoins() { SetZoom(FZoom < 2 * KPasZoom ? KZoomMin : FZoom - KPasZoom); }

void TFicheApercuImp::AllerALaPage(Integer APage, bool AAvecMiniatures) {
  // The upper limit is applied first, so that 1 wins when there are no pages. With 5 pages, 12
  // gives 5 and -3 gives 1; with none, any request gives 1.
  FPageCourante = std::max<Integer>(1, std::min(APage, NombrePages()));
  DessinerPageCourante(AAvecMiniatures);
}

TPrinterOrientation TFicheApercuImp::OrientationRapport() const {
  return FRapport != nullptr ? FRapport->Options().Orientation : poPortrait;
}

TColor TFicheApercuImp::CouleurLight() const {
  // The cast only allows the call from a const method. Without a skin the window's own colour
  // serves.
  TKvbsSkinData* skin = const_cast<TFicheApercuImp*>(this)->GetKvSkinData();
  return skin != nullptr ? skin->SkinJeuxCouleurs().CouleurLight : Color();
}

// ---- Showing and closing ----

void TFicheApercuImp::DoShow() {
  // The form's OnShow; its size comes from the main window below, not from scaling to the monitor.
  TForm::DoShow();
  TCibleRapport* cible = FRapport != nullptr ? FRapport->CibleRapport() : nullptr;
  // Without a report nothing forbids the output, but both click handlers then return at once for
  // want of a target.
  const bool sortiePermise = FRapport == nullptr || !FRapport->Options().InterdireSortie;
  BoutonImprimer->SetEnabled(sortiePermise);
  BoutonOutilImpression->SetEnabled(sortiePermise);
  switch (TypeCible) {
    case impCibleImprimante:
    case impCibleMail: SetCaption(FicheApercuImp_RS_AvantImpression); break;
    case impCiblePDF:
    case impCiblePublication:
    case impCibleMaileva: SetCaption(FicheApercuImp_RS_AvantGeneration); break;
    default: break;
  }
  // The size from the main window's, then the placement saved for the orientation.
  const bool paysage = OrientationRapport() == poLandscape;
  const double facteur = paysage ? 0.85 : 0.95;
  TCustomForm* principale = TCustomForm::MainForm();
  // Left empty when there is no main window or when this window is the main one; the primary
  // screen then takes its place.
  TRect cadre = principale != nullptr && principale != this ? principale->BoundsRect() : TRect{};
  if (cadre.Width() <= 0 || cadre.Height() <= 0) {
    const TGeometrieEcrans ecrans = GeometrieEcransCourante(nullptr);
    cadre = Rect(ecrans.EcranPrincipal.Left, ecrans.EcranPrincipal.Top, ecrans.EcranPrincipal.Right, ecrans.EcranPrincipal.Bottom);
  }
  // A main window of 1920 x 1040 gives 1632 x 884 in landscape, cut to 1098 x 739. Set before the
  // placement is restored, because the centring below relies on this size.
  SetBounds(Left(), Top(), std::min(int(std::floor(cadre.Width() * facteur)), paysage ? 1098 : 839),
            std::min(int(std::floor(cadre.Height() * facteur)), paysage ? 739 : 889));
  {
    // The orientation is part of the key, so portrait and landscape each keep their own placement.
    // FormClose must save under the same names.
    TPlacementForme placement(*this, u"TFicheApercuImp");
    std::unique_ptr<TPlacementForme> placementPrincipale;
    if (principale != nullptr && principale != this) placementPrincipale = std::make_unique<TPlacementForme>(*principale, u"");
    // Without a saved placement (nor the registry to hold one), centred over the main window.
    if (!RestaurerPlacementFiche(placement, GeometrieEcransCourante(placementPrincipale.get()), PositionCentreFichePrincipale,
                                 {u"Print"}, paysage ? u"poLandscape" : u"poPortrait"))
      SetBounds(cadre.Left + (cadre.Width() - Width()) / 2, cadre.Top + (cadre.Height() - Height()) / 2, Width(), Height());
  }
  const struct {
    TKvFlatBoutonImage* Bouton;
    const char16_t* Image;
    const TResourceString& Hint;
  } images[] = {{BoutonZoomPlus, u"ImpZoom+", FicheApercuImp_RS_ZoomPlus},
                {BoutonZoomMoins, u"ImpZoom-", FicheApercuImp_RS_ZoomMoins},
                {BoutonZoomAjuste, u"ImpAjuster", FicheApercuImp_RS_Ajuster},
                {BoutonZoomLargeur, u"ImpZoomLargeur", FicheApercuImp_RS_AjusterLargeur},
                {BoutonZoom100, u"Imp100%", FicheApercuImp_RS_TailleReelle},
                {BoutonPremierePage, u"ImpPagePremiere", FicheApercuImp_RS_PremierePage},
                {BoutonPagePrec, u"ImpPagePrecedente", FicheApercuImp_RS_PagePrecedente},
                {BoutonPageSuiv, u"ImpPageSuivante", FicheApercuImp_RS_PageSuivante},
                {BoutonDernierePage, u"ImpPageDerniere", FicheApercuImp_RS_DernierePage},
                {BoutonOutilImpression, u"ImpParametres", FicheApercuImp_RS_Configurer}};
  for (const auto& i : images) {
    i.Bouton->ChargerImageRessource(i.Image);
    i.Bouton->SetHint(i.Hint.Texte());
  }
  BoutonFermer->SetCaption(FicheApercuImp_RS_Fermer);
  PanelImprimer->Show();
  // Settled before the panel is measured below, since its width counts this button only when it is
  // visible.
  BoutonOutilImpression->SetVisible(TypeCible == impCibleImprimante && cible != nullptr &&
                                    !cible->Options().UnDocumentParRessource);
  if (TypeCible == impCibleImprimante) {
    BoutonImprimer->SetCaption(FicheApercuImp_RS_Imprimer);
    BoutonImprimer->SetHint(FicheApercuImp_RS_Imprimer.Texte());
  } else if (TypeCible == impCibleMail) {
    BoutonImprimer->SetCaption(FicheApercuImp_RS_ImprimerMailer);
  } else if (TypeCible == impCiblePDF || TypeCible == impCiblePublication || TypeCible == impCibleMaileva) {
    BoutonImprimer->SetCaption(FicheApercuImp_RS_Generer);
  }
  if (TKvbsSkinData* skin = GetKvSkinData()) {
    PanelSeparation1->SetColor(skin->SkinJeuxCouleurs().CouleurMoyen2);
    ListeMiniatures->Liste().SetCouleurFond(skin->SkinJeuxCouleurs().CouleurLight);
  }
  // A button of 75 gives 87; with the settings button, 18 wide and placed at 87, the panel reaches
  // 117. The palette is then laid out again, as its right alignment depends on this width.
  int largeur = BoutonImprimer->Width() + 12;
  if (BoutonOutilImpression->Visible()) {
    BoutonOutilImpression->SetBounds(BoutonImprimer->Left() + BoutonImprimer->Width() + 12, BoutonOutilImpression->Top(),
                                     BoutonOutilImpression->Width(), BoutonOutilImpression->Height());
    largeur += BoutonOutilImpression->Width() + 12;
  }
  PanelImprimer->SetBounds(PanelImprimer->Left(), 0, largeur, KHauteurPaletteBouton);
  DisposerPaletteBouton();
  // The window opens fitted to the page and, with this button down, stays so when it is resized.
  BoutonZoomAjuste->SetDown(true);
  // Assigned directly, as SetZoom would draw once without the thumbnails and the next line would
  // draw all over again.
  FZoom = static_cast<Byte>(CalculerZoomPage());
  DessinerPageCourante(true);
  // Connected at the end of the first show, so that the size changes made above do not each
  // recompute the zoom and redraw.
  if (!FResizeConnecte) {
    FResizeConnecte = true;
    OnResize = [this](TWinControl*) { FormResize(); };
  }
}

void TFicheApercuImp::FormResize() {
  // With none of the three buttons down the zoom stays as it is, and nothing is redrawn.
  Integer zoom = FZoom;
  if (BoutonZoomAjuste->Down()) zoom = CalculerZoomPage();
  else if (BoutonZoom100->Down()) zoom = 100;
  else if (BoutonZoomLargeur->Down()) zoom = CalculerZoomLargeur();
  if (zoom != FZoom) SetZoom(zoom);
}

void TFicheApercuImp::FormClose() {
  TPlacementForme placement(*this, u"TFicheApercuImp");
  SauverPlacementFiche(placement, {u"Print"}, OrientationRapport() == poLandscape ? u"poLandscape" : u"poPortrait");
}

// ---- Zoom and drawing ----

TPoint TFicheApercuImp::MargesEcran() const {
  TConvertisseurUnitesImp* convertisseur = ConvertisseurImpCourant();
  TCibleRapport* cible = FRapport != nullptr ? FRapport->CibleRapport() : nullptr;
  if (convertisseur == nullptr || cible == nullptr) return TPoint{0, 0};
  // The margins are held in printer pixels and converted for each axis on its own. They are not
  // scaled by the zoom, so callers add them to the page after scaling it.
  const TMarges& marges = cible->Options().MargesNonImprimable;
  return TPoint{convertisseur->PixelsEnPixelsEcranX(marges.GaucheEnPixels()),
                convertisseur->PixelsEnPixelsEcranY(marges.HautEnPixels())};
}

Integer TFicheApercuImp::CalculerZoom(bool AAvecHauteur) const {
  TConvertisseurUnitesImp* convertisseur = ConvertisseurImpCourant();
  const TMetafile* page = FRapport != nullptr ? FRapport->GetPageApercu(FPageCourante) : nullptr;
  // Without a page to measure the current zoom comes back, so a caller that applies it changes
  // nothing.
  if (convertisseur == nullptr || page == nullptr || page->MMWidth() <= 0 || page->MMHeight() <= 0) return FZoom;
  const TPoint m = MargesEcran();
  const long double largeur = convertisseur->PixelsEcranXEnMillimetres(ScrollBox1->Width() - 2 * m.X - 1);
  const long double hauteur = convertisseur->PixelsEcranYEnMillimetres(ScrollBox1->Height() - 2 * m.Y - 1);
  // MMWidth is in hundredths of a millimetre. For 200 x 250 mm of room and a page of 21000 x
  // 29700, the width gives 0.952 and the height 0.841; the smaller one, in whole percent, is 84,
  // and 83 is returned.
  long double rapport = largeur * 100 / page->MMWidth();
  if (AAvecHauteur) rapport = std::min(rapport, hauteur * 100 / page->MMHeight());
  const Integer c = static_cast<Integer>(std::floor(rapport * 100));
  return std::clamp<Integer>(c - 1, KZoomMin, KZoomMax);
}

Integer TFicheApercuImp::CalculerZoomPage() const { return CalculerZoom(true); }

Integer TFicheApercuImp::CalculerZoomLargeur() const { return CalculerZoom(false); }

void TFicheApercuImp::DessinerPageCourante(bool AAvecMiniatures) {
  // Moving the picture and the scroll bars may call back here; FEnDessin drops such a nested call.
  // It is set only once the picture has its size, so the retry at a smaller zoom still gets
  // through.
  if (FRapport == nullptr || FEnDessin) return;
  TConvertisseurUnitesImp* convertisseur = ConvertisseurImpCourant();
  const TMetafile* page = FRapport->GetPageApercu(FPageCourante);
  if (convertisseur == nullptr || page == nullptr) return;
  const TPoint m = MargesEcran();
  // The page at its size at this zoom, from (10, 10): "Taille réelle" shows it at its real size.
  FRectPage = Bounds(KMargeImage, KMargeImage, convertisseur->MillimetresEnPixelsEcranX(page->MMWidth() / 10000.0L * FZoom),
                     convertisseur->MillimetresEnPixelsEcranY(page->MMHeight() / 10000.0L * FZoom));
  // The page moves in by the margins and the sheet extends by them on every side. With margins of
  // 5, a page from 10 to 400 goes to 15 to 405, on a sheet from 10 to 410.
  FRectPage = Rect(FRectPage.Left + m.X, FRectPage.Top + m.Y, FRectPage.Right + m.X, FRectPage.Bottom + m.Y);
  const TRect feuille = Rect(FRectPage.Left - m.X, FRectPage.Top - m.Y, FRectPage.Right + m.X, FRectPage.Bottom + m.Y);
  const int largeur = feuille.Right + KMargeImage, hauteur = feuille.Bottom + KMargeImage;
  // A picture too large for the memory: the zoom steps down.
  bool tropGrande = largeur > KCoteImageMax || hauteur > KCoteImageMax;
  // The side limit is tested before anything is allocated; a smaller picture may still lack
  // memory, and is treated the same way.
  if (!tropGrande) {
    try {
      Image1->Picture().SetSize(largeur, hauteur);
    } catch (const std::bad_alloc&) {
      tropGrande = true;
    }
  }
  if (tropGrande) {
    // FZoom itself is lowered, so the labels show the zoom really drawn. The call repeats until
    // the picture fits; at KZoomMin it gives up and leaves the rest as it was.
    if (FZoom > KZoomMin) {
      FZoom = static_cast<Byte>(std::max<int>(KZoomMin, FZoom - KPasZoom));
      DessinerPageCourante(false);
    }
    return;
  }
  FEnDessin = true;
  // The picture's place in the scroll box: centred when smaller, from the top (left) when larger.
  const int boiteL = ScrollBox1->ClientRect().Width(), boiteH = ScrollBox1->ClientRect().Height();
  const bool large = largeur >= boiteL, haute = hauteur >= boiteH;
  // A direction in which the picture fits goes back to 0, otherwise an earlier scroll would still
  // shift it.
  ScrollBox1->ScrollTo(large ? ScrollBox1->HorzScrollPosition() : 0, haute ? ScrollBox1->VertScrollPosition() : 0);
  // A picture 600 wide in a box of 800 starts at 100; one wider than the box, scrolled by 120,
  // starts at -120.
  Image1->SetBounds(large ? -ScrollBox1->HorzScrollPosition() : (boiteL - largeur) / 2,
                    haute ? -ScrollBox1->VertScrollPosition() : (boiteH - hauteur) / 2, largeur, hauteur);
  // Comes after the new bounds, from which the scroll range follows.
  ScrollBox1->MettreAJourDefilement();

  TCanvas& c = Image1->Picture().Canvas();
  const TColor fond = CouleurLight();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = fond;
  c.FillRect(Rect(0, 0, largeur, hauteur));
  c.Brush.Color = clWindow;
  c.FillRect(feuille);
  page->DessinerEtire(c, FRectPage);
  c.Brush.Color = fond;
  // The strips to the right of the sheet and below it are painted again after the page, covering
  // what the page may have drawn beyond its sheet.
  c.FillRect(Rect(feuille.Right + 1, 0, feuille.Right + KMargeImage + 1, feuille.Bottom + KMargeImage));
  c.FillRect(Rect(0, feuille.Bottom + 1, feuille.Right + KMargeImage, feuille.Bottom + KMargeImage + 1));
  if (FRapport->Options().DebugTrace) {
    const std::pair<TRect, TColor> cadres[] = {{Rect(0, 0, largeur, hauteur), KCouleurDebugCadre},
                                               {FRectPage, KCouleurDebugPage},
                                               {feuille, KCouleurDebugFeuille}};
    for (const auto& [r, couleur] : cadres) {
      // FrameRect draws with the brush, not the pen.
      c.Brush.Color = couleur;
      c.FrameRect(r);
    }
  }
  Image1->Picture().LibererCanvas();
  Image1->Invalidate();
  if (AAvecMiniatures) RemplirMiniatures();
  MettreAJourCurseur();
  const Integer nombre = NombrePages();
  BoutonPageSuiv->SetEnabled(FPageCourante < nombre);
  BoutonDernierePage->SetEnabled(FPageCourante < nombre);
  BoutonPagePrec->SetEnabled(FPageCourante > 1);
  BoutonPremierePage->SetEnabled(FPageCourante > 1);
  EditZoom->SetText(IntToStr(FZoom) + u"%");
  // The field holds the word as well as the number; ValiderPageSaisie takes the word off again.
  EditPage->SetText(FicheApercuImp_RS_Page.Texte() + u" " + IntToStr(FPageCourante));
  PanelZoom->SetCaption(u" " + IntToStr(FZoom) + u"%");
  PanelPage->SetCaption(u" " + FicheApercuImp_RS_Page.Texte() + u" " + IntToStr(FPageCourante) + u" " +
                        FicheApercuImp_RS_Sur.Texte() + u" " + IntToStr(nombre));
  // The buttons need a whole step ahead of them; the keys and the wheel still reach the limit
  // itself.
  BoutonZoomPlus->SetEnabled(FZoom <= KZoomMax - KPasZoom);
  BoutonZoomMoins->SetEnabled(FZoom >= 2 * KPasZoom);
  FEnDessin = false;
}

void TFicheApercuImp::MettreAJourCurseur() {
  // Either bar may not exist yet. The moving cursor appears when a bar is visible, which is also
  // when GlisserVue has something to move.
  const bool barre = (ScrollBox1->VScrollBar() != nullptr && ScrollBox1->VScrollBar()->Visible()) ||
                     (ScrollBox1->HScrollBar() != nullptr && ScrollBox1->HScrollBar()->Visible());
  Image1->SetCursor(barre ? crSizeAll : crDefault);
}

// ---- Thumbnails ----

void TFicheApercuImp::RemplirMiniatures() {
  // Clearing and setting the selection below can call SurSelectionMiniature; the flag keeps that
  // from changing the page and drawing again in the middle of the filling.
  FRemplissageMiniatures = true;
  TQuilloStringList& grille = ListeMiniatures->Liste();
  grille.ViderSelection();
  ListeMiniatures->InitialiserNbLignes(NombrePages(), 0, 0);
  const int largeur = std::max(1, ListeMiniatures->GetLargeurColIdealeParNom(u"Miniature"));
  grille.SetLargeurColParNom(u"Miniature", largeur);
  // Rows as high as the column is wide: the square cell takes a portrait or a landscape page
  // alike.
  grille.SetDefaultRowHeight(largeur);
  // Selected rows are numbered from 1, like the pages, so no conversion is needed.
  grille.AffecterSelection({FPageCourante});
  grille.RendreSelectionVisible();
  FRemplissageMiniatures = false;
}

void TFicheApercuImp::SurSelectionMiniature() {
  if (FRemplissageMiniatures) return;
  const int ligne = ListeMiniatures->Liste().PremiereLigneSelectionnee();
  // Asks for no refill: filling the list from its own selection event would clear the selection
  // just made. A row of 0 means nothing is selected.
  if (ligne > 0) AllerALaPage(ligne, false);
}

void TFicheApercuImp::ListeMiniaturesDrawCell(TQuilloStringList* AListe, int ARow, const TRect& ARect) {
  TCanvas& c = *AListe->CanvasCourant();
  // Rows to draw are numbered from 0, unlike selected rows: without a fixed row, row 0 is page 1.
  const Integer numero = ARow - AListe->FixedRows() + 1;
  const TMetafile* page = FRapport != nullptr ? FRapport->GetPageApercu(numero) : nullptr;
  const bool courante = numero == FPageCourante;
  const TColor fond = courante ? AListe->CouleurSelection() : CouleurLight();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = fond;
  c.FillRect(ARect);
  if (page != nullptr && page->Width() > 0 && page->Height() > 0) {
    const int hauteurTexte = c.TextHeight(u"X");
    const TRect interieur = Rect(ARect.Left + 5, ARect.Top + hauteurTexte, ARect.Right - 5, ARect.Bottom - 5);
    // The smaller ratio keeps the whole page in view and its proportions. A page of 800 x 1600 in
    // 100 x 100 gives 0.0625, so 50 x 100, centred with 25 free on each side.
    const double echelle = std::min(double(interieur.Width()) / page->Width(), double(interieur.Height()) / page->Height());
    const int l = int(page->Width() * echelle), h = int(page->Height() * echelle);
    const int x = interieur.Left + (interieur.Width() - l) / 2, y = interieur.Top + (interieur.Height() - h) / 2;
    const TRect feuille = Rect(x, y, x + l, y + h);
    c.Brush.Color = clWhite;
    c.FillRect(feuille);
    TCibleRapport* cible = FRapport->CibleRapport();
    // The margins shrink with the page: 64 pixels of a page 800 wide drawn 50 wide become 4.
    const int mx = cible != nullptr ? int(cible->Options().MargesNonImprimable.GaucheEnPixels() * double(l) / page->Width()) : 0;
    const int my = cible != nullptr ? int(cible->Options().MargesNonImprimable.HautEnPixels() * double(h) / page->Height()) : 0;
    page->DessinerEtire(c, Rect(feuille.Left + mx, feuille.Top + my, feuille.Right - mx, feuille.Bottom - my));
  }
  // A page that cannot be obtained still shows its number; one with an empty size shows none.
  if (page == nullptr || (page->Width() > 0 && page->Height() > 0)) {
    c.Brush.Color = courante ? KCouleurTitreActif : CouleurLight();
    c.TextOut(ARect.Left + 2, ARect.Top, IntToStr(numero));
  }
}

// ---- Typed values ----

void TFicheApercuImp::SignalerSaisieInvalide(TKvbsSkinEdit& AEdit, const String& AMessage) {
  // The message quotes the field as typed, so a caller that restores the text must do it
  // afterwards.
  AfficherErreur(AEdit.Text() + u" : " + AMessage, FicheApercuImp_RS_SaisieInvalide);
  if (AEdit.CanFocus()) AEdit.SetFocus();
}

void TFicheApercuImp::ValiderZoomSaisi() {
  String texte = EditZoom->Text();
  const std::size_t pourcent = texte.find(u'%');
  // Cut at the percent sign: "75 %" leaves "75 ", whose blank goes next. A text without the sign
  // is taken whole.
  if (pourcent != String::npos) texte = texte.substr(0, pourcent);
  const std::optional<Integer> zoom = Entier(SansBlancs(texte));
  if (!zoom) {
    SignalerSaisieInvalide(*EditZoom, FicheApercuImp_RS_EntierAttendu);
    return;
  }
  // A whole number out of range is brought to the nearest limit rather than refused, and the
  // redraw writes the zoom actually used back into the field.
  SetZoom(*zoom);
}

void TFicheApercuImp::ValiderPageSaisie() {
  String texte = EditPage->Text();
  const String mot = FicheApercuImp_RS_Page.Texte();
  // "Page 12" leaves " 12", trimmed below; "12" alone is accepted too. A text shorter than the
  // word simply compares unequal.
  if (texte.compare(0, mot.size(), mot) == 0) texte = texte.substr(mot.size());
  // Nine digits stay below the 2147483647 of a 32-bit integer. "1234567890123" becomes
  // "567890123", which AllerALaPage then brings down to the last page.
  if (texte.size() > 9) texte = texte.substr(texte.size() - 9);
  const std::optional<Integer> page = Entier(Trim(texte));
  if (!page) {
    SignalerSaisieInvalide(*EditPage, FicheApercuImp_RS_EntierAttendu);
    // Unlike the zoom, a refused page number is replaced by the current one.
    EditPage->SetText(mot + u" " + IntToStr(FPageCourante));
    return;
  }
  AllerALaPage(*page, true);
}

// ---- Mouse ----

void TFicheApercuImp::WndProc(TMessage& AMessage) {
  if (AMessage.Msg == WM_MOUSEWHEEL) {
    // The halves are signed: on a screen to the left of the main one, 0xFF38 must read as -200,
    // not 65336. The wheel's turn is read the same way, negative when it rolls towards the user.
    const TPoint ecran{int16_t(LOWORD(AMessage.LParam)), int16_t(HIWORD(AMessage.LParam))};
    MoletteSouris(int16_t(HIWORD(AMessage.WParam)), (AMessage.WParam & MK_CONTROL) != 0 ? TShiftState(ssCtrl) : TShiftState(0), ecran);
    AMessage.Result = 1;
    return;
  }
  TKvSkinFormArrondie::WndProc(AMessage);
}

void TFicheApercuImp::MoletteSouris(int ATour, TShiftState AEtat, TPoint AEcran) {
  if ((AEtat & ssCtrl) != 0) {
    if (ATour > 0) ZoomPlus(); else if (ATour < 0) ZoomMoins();
    return;
  }
  // The message gives the mouse in screen coordinates, so the panel is brought to them before the
  // comparison.
  const TRect panneau = Bounds(PanelImagesMiniatures->ClientToScreen(TPoint{0, 0}).X,
                               PanelImagesMiniatures->ClientToScreen(TPoint{0, 0}).Y, PanelImagesMiniatures->Width(),
                               PanelImagesMiniatures->Height());
  if (panneau.Contient(AEcran)) {
    if (ATour <= 0 && FPageCourante < NombrePages()) AllerALaPage(FPageCourante + 1, true);
    else if (ATour > 0 && FPageCourante > 1) AllerALaPage(FPageCourante - 1, true);
    // Over the thumbnails the wheel only changes page; at the first or last one it stops here
    // instead of scrolling the page view.
    return;
  }
  // Rolling away gives a positive turn and must lower the position: one notch of 120 moves the
  // view up by 120.
  if (TbsSkinScrollBar* barre = ScrollBox1->VScrollBar(); barre != nullptr && barre->Visible())
    barre->SetPosition(barre->Position() - ATour);
}

void TFicheApercuImp::GlisserVue(TPoint AEcran) {
  // The view follows the hand: from a position of 100, a mouse going from 500 to 530 gives 70. The
  // upper limit is held at 0 or more, as std::clamp needs its bounds in order, and a direction
  // without a visible bar keeps its position.
  int x = ScrollBox1->HorzScrollPosition(), y = ScrollBox1->VertScrollPosition();
  if (TbsSkinScrollBar* barre = ScrollBox1->HScrollBar(); barre != nullptr && barre->Visible())
    x = std::clamp(x + FDernierPointSouris.X - AEcran.X, 0, std::max(0, barre->Max() - barre->PageSize() + 1));
  if (TbsSkinScrollBar* barre = ScrollBox1->VScrollBar(); barre != nullptr && barre->Visible())
    y = std::clamp(y + FDernierPointSouris.Y - AEcran.Y, 0, std::max(0, barre->Max() - barre->PageSize() + 1));
  ScrollBox1->ScrollTo(x, y);
  // Each move counts from the one before, not from the start of the drag.
  FDernierPointSouris = AEcran;
}

// ---- Sending ----

void TFicheApercuImp::BoutonApercuOuImprimerClick(TWinControl*) {
  TCibleRapport* cible = FRapport != nullptr ? FRapport->CibleRapport() : nullptr;
  if (cible == nullptr) return;
  // The target takes its settings before the report is launched.
  cible->ConfigurerCible();
  FRapport->AfficherProgression();
  // Stands outside the try, so the progress display is hidden on every way out: after a normal
  // end, after a handled error and when the exception goes on.
  struct TMasquage {
    TRapport& Rapport;
    ~TMasquage() { Rapport.MasquerProgression(); }
  } masquage{*FRapport};
  try {
    // Mail and publication let go of the preview and receive no page range here; the other targets
    // are limited to the chosen pages.
    if (TypeCible == impCibleMail || TypeCible == impCiblePublication)
      cible->LibererApercu();
    else
      FRapport->SetRangePage(FPremierePage, FDernierePage);
    // mrNone keeps the window open when the launch reports no success.
    SetModalResult(FRapport->Lancer() ? mrOk : mrNone);
  } catch (const Exception& E) {
    // Set before the error is handled, so the window is cancelled even when the exception is
    // passed on to the caller.
    SetModalResult(mrCancel);
    if (!TExceptionImpression::Traiter(E)) throw;
  }
}

void TFicheApercuImp::BoutonOutilImpressionClick(TWinControl*) {
  TCibleRapport* cible = FRapport != nullptr ? FRapport->CibleRapport() : nullptr;
  // Null for options of another kind than a printer's, in which case there is nothing to
  // configure.
  auto* options = cible != nullptr ? dynamic_cast<TOptionsCibleImprimante*>(&cible->Options()) : nullptr;
  if (options == nullptr) return;
  std::unique_ptr<TFicheApercuImpConfiguration> dialogue = CreerFicheApercuImpConfiguration();
  if (TKvbsSkinData* skin = GetKvSkinData()) dialogue->SetKvSkinData(skin);
  // A reference into the dialog, filled before it is shown and read after; it is valid only as
  // long as the dialog exists.
  TDocumentImprime& document = dialogue->DocumentImprime();
  document.FNombrePage = NombrePages();
  document.FPageCourante = FPageCourante;
  document.FNombreCopie = options->NbCopies;
  if (MontrerConfiguration) MontrerConfiguration(*dialogue); else dialogue->ShowModal();
  // Kept even when the user does not print from the dialog, so the next press of the print button
  // uses this range.
  FPremierePage = document.FPremierePage;
  FDernierePage = document.FDernierePage;
  // A new number of copies reaches the target at once, as the method may end below without
  // printing.
  if (document.FNombreCopie != options->NbCopies) {
    options->NbCopies = document.FNombreCopie;
    cible->ConfigurerCible();
  }
  // Copied out first, because the reset on the next line destroys the document it is read from.
  const bool imprimer = document.FImprimerDepuisConfig;
  dialogue.reset();
  if (!imprimer) return;
  BoutonApercuOuImprimerClick(BoutonImprimer);
  // The window closes: OK once printed, cancelled otherwise.
  if (ModalResult() == mrNone) SetModalResult(mrCancel);
}
