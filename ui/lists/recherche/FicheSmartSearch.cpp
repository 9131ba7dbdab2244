/*
 * Shows a modal search window over a list of items and hands back the one chosen. The window is
 * built from a text description registered with its class; the event names in that text are tied
 * to the methods the constructor publishes. RechercherDansListe drives it all: it has the skin
 * service create the form, copies the caller's settings and items into the search edit, runs the
 * form and reads the selection from the edit. The form itself handles the prompt, the title image
 * and the Enter and Escape keys.
 */
#include "ui/lists/recherche/FicheSmartSearch.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/support/ResourceString.h"
#include "ui/controls/skins/GestionSkin.h"
#include "ui/controls/skins/ImagesRessources.h"

RESOURCESTRING(Fiche_SmartSearch_RS_Titre, u"Outil de recherche");
RESOURCESTRING(Fiche_SmartSearch_RS_Invite, u"<Taper ici les mots de votre recherche >");

namespace {

DECLARE_OBTENIR(IGestionSkin)

const TClasseDescriptible& ClasseSmartSearch() {
  // The static initialiser runs once, at the first call, so the class is registered a single time.
  static const TClasseDescriptible classe = [] {
    TClasseDescriptible c{u"TKvbsSkinSmartSearch", &ClasseWinControl(),
                          [](TWinControl* AParent) -> std::unique_ptr<TWinControl> { return std::make_unique<TKvbsSkinSmartSearch>(AParent); },
                          {}};
    using T = TKvbsSkinSmartSearch;
    // The properties a description may set on the edit. Both fonts receive each font value, and
    // the height is stored as negative whatever its sign: 14 and -14 both give -14.
    c.Proprietes = {
        Propriete<T>(u"DropDownItemHeight", [](T& e, const TValeurLue& v, auto&) { e.SetDropDownItemHeight(ValeurEntiere(v)); }),
        Propriete<T>(u"DropDownCount", [](T& e, const TValeurLue& v, auto&) { e.SetDropDownCount(ValeurEntiere(v)); }),
        Propriete<T>(u"ResolvePosition", [](T& e, const TValeurLue& v, auto&) { e.ResolvePosition = ValeurBooleenne(v); }),
        Propriete<T>(u"SkinDataName", [](T& e, const TValeurLue& v, auto&) { e.SetSkinDataName(ValeurChaine(v)); }),
        // The pack edit paints with its skin font or this one.
        Propriete<T>(u"Font.Name", [](T& e, const TValeurLue& v, auto&) { e.DefaultFont.Name = e.Font.Name = ValeurChaine(v); }),
        Propriete<T>(u"Font.Height", [](T& e, const TValeurLue& v, auto&) { e.DefaultFont.Size = e.Font.Size = -std::abs(ValeurEntiere(v)); }),
    };
    RegisterClass(c);
    return c;
  }();
  return classe;
}

// The window as stored with the form: 533 × 26 of client, the edit filling it within margins.
constexpr const char* KDescription =
    "object FicheSmartSearch: TFicheSmartSearch\n"
    "  ClientWidth = 533\n"
    "  ClientHeight = 26\n"
    "  Constraints.MinWidth = 100\n"
    "  Constraints.MinHeight = 60\n"
    "  KeyPreview = True\n"
    "  Position = poScreenCenter\n"
    "  Caption = 'Outil de recherche'\n"
    "  Aide = False\n"
    "  Configuration = False\n"
    "  Maximiser = False\n"
    "  Fermer = True\n"
    "  BorderWidth = 4\n"
    "  Font.Name = 'Tahoma'\n"
    "  OnCreate = FicheSmartSearchCreate\n"
    "  OnKeyDown = KvSkinFormArrondieKeyDown\n"
    "  object SmartSearch: TKvbsSkinSmartSearch\n"
    "    Align = alClient\n"
    "    SkinDataName = 'edit'\n"
    "    Font.Name = 'Arial'\n"
    "    Font.Height = -14\n"
    "    DropDownItemHeight = 20\n"
    "    DropDownCount = 4\n"
    "    ResolvePosition = True\n"
    "    OnMouseDown = OnSmartSearchMouseDown\n"
    "  end\n"
    "end\n";

}  // namespace

const TClasseDescriptible& TFicheSmartSearch::Classe() {
  static const TClasseDescriptible classe = [] {
    // The description names the edit's class, so that class is registered before the description.
    ClasseSmartSearch();
    EnregistrerDescriptionIntegree(u"TFicheSmartSearch", KDescription);
    return TClasseDescriptible{u"TFicheSmartSearch", &TKvSkinFormArrondie::Classe(), {}, {}};
  }();
  return classe;
}

TFicheSmartSearch::TFicheSmartSearch(TWinControl* AParent) : TKvSkinFormArrondie(AParent) {
  // These names must match the handler names in KDescription exactly, since the text is the link
  // between event and method.
  FMethodes.Publier(u"FicheSmartSearchCreate", TNotifyEvent([this](TWinControl* S) { FicheSmartSearchCreate(S); }));
  FMethodes.Publier(u"OnSmartSearchMouseDown", TMouseEvent([this](TWinControl* S, TMouseButton B, TShiftState E, int X, int Y) {
                      OnSmartSearchMouseDown(S, B, E, X, Y);
                    }));
  FMethodes.Publier(u"KvSkinFormArrondieKeyDown",
                    TKeyEvent([this](TWinControl* S, uint16_t& K, TShiftState E) { KvSkinFormArrondieKeyDown(S, K, E); }));
}

// Finds the edit by type among the direct children, and returns null if there is none.
TKvbsSkinSmartSearch* TFicheSmartSearch::SmartSearch() const {
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* edit = dynamic_cast<TKvbsSkinSmartSearch*>(Controls(i))) return edit;
  return nullptr;
}

void TFicheSmartSearch::FicheSmartSearchCreate(TWinControl*) {
  PremierClic = true;
  const TBitmap image = ChargerImageRessource(TClasseGraphique::Png, u"SystemeRechercher");
  // Keeps the first sixth of the image's width: a strip 96 wide gives a title image of 16, the
  // narrower bitmap clipping the rest. The minimum of 1 covers an image less than six pixels wide.
  const int largeur = std::max(1, image.Width() / 6);
  TBitmap titre(largeur, std::max(1, image.Height()));
  titre.Canvas().Draw(0, 0, image);
  SetImage(titre);
}

void TFicheSmartSearch::OnSmartSearchMouseDown(TWinControl*, TMouseButton, TShiftState, int, int) {
  // The first click empties the prompt; later clicks leave the typed text alone.
  if (!PremierClic) return;
  PremierClic = false;
  if (TKvbsSkinSmartSearch* edit = SmartSearch()) edit->AffecterTexte(u"");
}

void TFicheSmartSearch::KvSkinFormArrondieKeyDown(TWinControl*, uint16_t& AKey, TShiftState) {
  // KeyPreview in the description lets the form see these keys before the edit does.
  if (AKey == VK_RETURN) SetModalResult(mrOk);
  else if (AKey == VK_ESCAPE) SetModalResult(mrCancel);
}

void InitialiserParametresRecherche(TSmartSearchSettings& ASettings) {
  // Resetting the whole structure first also drops callbacks and sizes left from an earlier use.
  ASettings = TSmartSearchSettings{};
  ASettings.FCaption = Fiche_SmartSearch_RS_Titre;
  ASettings.FInitText = Fiche_SmartSearch_RS_Invite;
}

// Returns the modal result. AResultat is overwritten in both cases: the selection after mrOk, an
// empty item otherwise.
int RechercherDansListe(const std::vector<TItemRecherche>& AItems, const TRect& ARect, TItemRecherche& AResultat,
                        const TSmartSearchSettings& ASettings) {
  Ref<IGestionSkin> gestion = ObtenirIGestionSkin();
  std::unique_ptr<TWinControl> composant =
      gestion->CreerFiche([](TWinControl*) -> std::unique_ptr<TWinControl> { return CreerForme<TFicheSmartSearch>(); });
  auto* fiche = dynamic_cast<TFicheSmartSearch*>(composant.get());
  TKvbsSkinSmartSearch* edit = fiche != nullptr ? fiche->SmartSearch() : nullptr;
  // One test covers both a form of another type and a form without its edit.
  if (edit == nullptr) throw EDescription("Fenêtre de recherche sans zone de recherche");
  edit->AffecterTexte(ASettings.FInitText);
  fiche->Resizeable = true;
  // Replaces the centred position of the description, so that the caller's rectangle decides where
  // the window opens.
  fiche->Position = TPosition::poDefault;
  fiche->SetCaption(ASettings.FCaption);
  edit->OnItemSelected = ASettings.FOnItemSelected;
  edit->OnDropDownDrawItem = ASettings.FOnDropDownDrawItem;
  // The caller's row height and count replace the 20 and 4 of the description.
  edit->SetDropDownItemHeight(ASettings.FDropDownItemHeight);
  edit->SetDropDownCount(ASettings.FDropDownCount);
  edit->Items = AItems;
  fiche->SetBounds(ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
  const int resultat = fiche->ShowModal();
  // The selection is copied out here because the form and its edit are destroyed on return.
  AResultat = resultat == mrOk ? TItemRecherche{edit->TexteSelectionne, edit->ObjetSelectionne} : TItemRecherche{};
  return resultat;
}
