/*
 * Builds a title band out of child controls and keeps them arranged. Setters that affect geometry
 * change a field or create a child, then end in Disposer, which recomputes the buttons, picture,
 * caption and band height in one guarded pass. Mouse input arrives either through WndProc, which
 * hands clicks to the child under the point, or through GererSurvol, which tracks one hovered
 * child and drives two timers that show and hide its hint. The skinned bands replace the picture
 * loading and add colours and fonts when their skin is initialised. At start-up the band classes
 * are registered so that stored descriptions can create them.
 */
#include "ui/controls/fenetres/PanelTitre.h"

#include <algorithm>

#include "foundation/objets/DictionnaireExtensions.h"
#include "platform/vcl/descriptions/ClasseDescriptible.h"
#include "platform/vcl/standard/ClassesStandard.h"
#include "platform/vcl/standard/GestionBulles.h"
#include "ui/controls/fenetres/Pimbolt.h"
#include "ui/controls/skins/DessinerObjet.h"
#include "ui/controls/skins/ImagesRessources.h"
#include "ui/controls/skins/KvbsSkinData.h"

namespace {

// The step of 26 is the 18-pixel button plus an 8-pixel gap. The minimum height of 22 leaves 2
// pixels above and below a button placed at the top offset of 2.
constexpr int KCoteBouton = 18, KPasBouton = 26, KHauteurMinimale = 22, KLargeurBulleTitre = 250;
constexpr TColor KGrisFonceSouris = 0x737373;

// The toggle group of each fixed button (0: none).
constexpr int KGroupes[KNombreBoutonsTitre] = {0, 5, 0, 0, 0, 1, 3, 2, 4, 1};

// Gives an empty reference when no help service is published, so callers test the result before
// using it.
Ref<IPimbolt> ServiceAide() {
  Ref<IPimbolt> service;
  TSingletonDictionnaireExtensions::TryGetParTypeInfo(service);
  return service;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TEllipsisLabel

TEllipsisLabel::TEllipsisLabel(TWinControl* AParent) : TLabel(AParent) {}

// Disposer compares this width with the band's to decide whether the caption overflows, so it
// ignores wrapping and the label's current size.
int TEllipsisLabel::LargeurUneLigne() const { return TKvRetaillageObjet::LargeurTexteSelonPolice(Font, Caption()); }

// Measures the caption wrapped at AWidth and drops whole words from the end until the text plus
// the ellipsis is no taller than AHeight. "Gestion des notes" is tried in turn as "Gestion des…",
// "Gestion…" and finally "…".
std::u16string TEllipsisLabel::TexteAffiche(int AWidth, int AHeight) const {
  // A one-pixel bitmap supplies a canvas to measure on, since no paint canvas is at hand here.
  // Nothing is drawn on it.
  TBitmap surface(1, 1);
  TCanvas& canvas = surface.Canvas();
  canvas.Font = Font;
  auto hauteur = [&](const std::u16string& ATexte) {
    // The width is at least 1 because Disposer can give the caption a width of zero.
    TRect r = Rect(0, 0, std::max(1, AWidth), 0);
    // DT_CALCRECT makes DrawText return the height the text needs without drawing. DT_NOPREFIX
    // must match Paint, or an "&" would be measured differently from how it is drawn.
    return DrawText(canvas, ATexte, r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  };
  std::u16string texte = Caption();
  if (hauteur(texte) <= AHeight) return texte;
  // Words go from the end until the rest and the ellipsis fit.
  while (!texte.empty()) {
    const size_t espace = texte.find_last_of(u' ');
    // With no space left the text becomes empty, which ends the outer loop after one last try with
    // the ellipsis alone. Each pass shortens the text, so the loop terminates.
    texte = espace == std::u16string::npos ? std::u16string() : texte.substr(0, espace);
    while (!texte.empty() && texte.back() == u' ') texte.pop_back();
    if (hauteur(texte + u"\u2026") <= AHeight) return texte + u"\u2026";
  }
  // Reached when even the ellipsis is taller than AHeight; it is returned all the same, so a cut
  // caption still shows a mark.
  return u"\u2026";
}

void TEllipsisLabel::Paint(TCanvas& ACanvas) {
  // A transparent label skips the base painting so that the band's colour or gradient stays
  // visible behind the text.
  if (!Transparent()) TWinControl::Paint(ACanvas);
  ACanvas.Font = Font;
  ACanvas.Brush.Style = TBrushStyle::bsClear;
  TRect r = ClientRect();
  const unsigned alignement = Alignment == TAlignment::taCenter ? DT_CENTER : Alignment == TAlignment::taRightJustify ? DT_RIGHT : DT_LEFT;
  // Wrapped text is shortened beforehand by TexteAffiche, word by word over several lines. The
  // single-line case leaves the shortening to DrawText through DT_END_ELLIPSIS.
  if (WordWrap) DrawText(ACanvas, TexteAffiche(r.Width(), r.Height()), r, alignement | DT_WORDBREAK | DT_NOPREFIX);
  else DrawText(ACanvas, Caption(), r, alignement | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
}

void TEllipsisLabel::WndProc(TMessage& AMessage) {
  TLabel::WndProc(AMessage);
  // Runs after the base handler so that the bounds are computed once it has dealt with the font
  // change.
  if (AMessage.Msg == CM_FONTCHANGED) AdjustBounds();
}

// ---------------------------------------------------------------------------------------------
// TKvCustomPanelTitre

const char16_t* TKvCustomPanelTitre::NomImage(TBoutonTitre ABouton) {
  // BasculeCours falls to the default. Its null name is what makes both versions of
  // ChargerImageBouton return without touching that button.
  switch (ABouton) {
    case TBoutonTitre::Fermer: return u"CroixPourFermetureFenetre";
    case TBoutonTitre::PleinEcran: return u"PleinEcranPourBandeauTitre";
    case TBoutonTitre::Maximiser: return u"FenetreTailleMaximiser";
    case TBoutonTitre::Configuration: return u"OutilsPourBandeauTitre";
    case TBoutonTitre::Aide: return u"Pimbolt";
    case TBoutonTitre::Punaise: return u"PunaisePourBandeauTitre";
    case TBoutonTitre::Contact: return u"ContactPourBandeauTitre";
    case TBoutonTitre::Photo: return u"PhotoPourBandeauTitre";
    case TBoutonTitre::Assistant: return u"AssistantSaisieAppreciation";
    default: return nullptr;
  }
}

TKvCustomPanelTitre::TKvCustomPanelTitre(TWinControl* AParent)
    : TKvCustomPanelArrondi(AParent), FTransmetteur(std::make_unique<TKvTransmetteurActivation>(this)) {
  // The border, font and colour are set before the caption label exists. A layout request raised
  // by these calls stops at Disposer's test on FLegende.
  SetBorderWidth(0);
  TFont police;
  police.Name = u"Arial";
  police.Size = 8;
  police.Style = fsBold;
  police.Color = clWhite;
  SetFont(police);
  SetColor(KGrisFonceSouris);
  FLegende = std::make_unique<TEllipsisLabel>(this);
  FLegende->AutoSize = true;
  // The label follows the band's font, so SetFont on the band is enough to restyle the caption.
  FLegende->SetParentFont(true);
  FLegende->SetTransparent(true);
  FLegende->WordWrap = true;
  // The caption covers much of the band, so its mouse events are raised again as the band's own,
  // with the band as sender. The band's handler is looked up at each event and may therefore be
  // assigned later.
  FLegende->OnMouseDown = [this](TWinControl*, TMouseButton ABouton, TShiftState AEtat, int X, int Y) {
    if (OnMouseDown) OnMouseDown(this, ABouton, AEtat, X, Y);
  };
  FLegende->OnClick = [this](TWinControl*) {
    if (OnClick) OnClick(this);
  };
  FLegende->OnDblClick = [this](TWinControl*) {
    if (OnDblClick) OnDblClick(this);
  };
  const TGestionBulles* bulles = TGestionBulles::Instance();
  FMinuterieAffichage.SetEnabled(false);
  // Without a hint manager the delay before a hint is 500 milliseconds.
  FMinuterieAffichage.SetInterval(bulles != nullptr ? bulles->HintPause : 500);
  // The timer stops itself before acting, so each hover gives at most one balloon until
  // GererSurvol starts it again.
  FMinuterieAffichage.SetOnTimer([this] {
    FMinuterieAffichage.SetEnabled(false);
    AfficherBulle();
  });
  FMinuterieMasquage.SetEnabled(false);
  // The display time is capped at 2500 milliseconds: a HintHidePause of 5000 gives 2500, one of
  // 1000 stays 1000.
  FMinuterieMasquage.SetInterval(std::min(bulles != nullptr ? bulles->HintHidePause : 2500, 2500));
  FMinuterieMasquage.SetOnTimer([this] {
    FMinuterieMasquage.SetEnabled(false);
    LibererBulle();
  });
}

TKvCustomPanelTitre::~TKvCustomPanelTitre() {
  // Set before any child goes, so that a resize or font message raised during the teardown cannot
  // start a layout over half-destroyed children.
  EnDestruction = true;
  FSurvole = nullptr;
  // The balloon was given a pointer to the hovered child, so it is released before the buttons and
  // the picture.
  FBulle.reset();
  FBoutonsPerso.clear();
  FRestaurer.reset();
  for (auto& bouton : FBoutons) bouton.reset();
  FControleImage.reset();
  FLegende.reset();
}

const std::u16string& TKvCustomPanelTitre::Caption() const { return FLegende->Caption(); }

void TKvCustomPanelTitre::SetCaption(const std::u16string& AValeur) {
  FLegende->SetCaption(AValeur);
  Disposer();
}

// Keeps the source bitmap in FImage, so that a later change of transparent colour can rebuild the
// displayed one. An empty bitmap removes the picture control, and the caption moves back to the
// left edge at the next layout.
void TKvCustomPanelTitre::SetImage(const TBitmap& AImage, bool APng) {
  FImage = AImage;
  if (FImage.Empty()) {
    // Must come before the reset: FSurvole is a plain pointer and would otherwise still point to
    // the destroyed control.
    OublierSurvole(FControleImage.get());
    FControleImage.reset();
  } else {
    TBitmap bitmap;
    if (APng) InitTransparentBitmap(AImage, bitmap, FImageTransparentColor);
    else bitmap = AImage;
    // Pixels of FImageTransparentColor let the band show through, for an ordinary bitmap as well
    // as for a flattened PNG.
    bitmap.Transparent = true;
    bitmap.TransparentColor = FImageTransparentColor;
    if (!FControleImage) {
      FControleImage = std::make_unique<TImage>(this);
      FControleImage->Transparent = true;
    }
    FControleImage->SetPicture(bitmap);
    // The position is kept here and only the size is forced; Disposer then sets the final place.
    FControleImage->SetBounds(FControleImage->Left(), FControleImage->Top(), KCoteBouton, KCoteBouton);
  }
  Disposer();
}

void TKvCustomPanelTitre::SetImageTransparentColor(TColor AValeur) {
  FImageTransparentColor = AValeur;
  // Passes a copy because SetImage assigns to FImage, which would otherwise also be its own
  // source.
  if (!FImage.Empty()) SetImage(TBitmap(FImage));
}

bool TKvCustomPanelTitre::Bouton(TBoutonTitre ABouton) const {
  // The maximise button counts as on only when its restore twin exists too, in line with
  // CreerBouton, which makes both or neither.
  if (ABouton == TBoutonTitre::Maximiser) return FBoutons[size_t(ABouton)] && FRestaurer;
  return FBoutons[size_t(ABouton)] != nullptr;
}

// Turning a button off destroys it, so pointers obtained from BoutonControle or BoutonRestaurer
// are invalid afterwards. Asking for the present state does nothing, which keeps an existing
// button and its settings.
void TKvCustomPanelTitre::SetBouton(TBoutonTitre ABouton, bool AValeur) {
  if (AValeur == Bouton(ABouton)) return;
  auto& bouton = FBoutons[size_t(ABouton)];
  if (AValeur) {
    CreerBouton(ABouton);
  } else {
    // The hover state is cleared while the control still exists; the same is done below for the
    // restore button.
    OublierSurvole(bouton.get());
    bouton.reset();
    if (ABouton == TBoutonTitre::Maximiser) {
      OublierSurvole(FRestaurer.get());
      FRestaurer.reset();
    }
  }
  Disposer();
}

// Makes the button, connects its click to CliqueBouton and loads its picture. It leaves the button
// at the left edge, so the caller must run Disposer afterwards, as SetBouton does.
void TKvCustomPanelTitre::CreerBouton(TBoutonTitre ABouton) {
  auto creer = [this, ABouton] {
    auto bouton = std::make_unique<TKvFlatBoutonImage>(this);
    bouton->SetTransparent(true);
    bouton->GroupIndex = KGroupes[size_t(ABouton)];
    // A non-zero group makes the button a toggle. AllowAllUp lets a second click release it,
    // leaving its group with no button down.
    bouton->SetAllowAllUp(bouton->GroupIndex != 0);
    bouton->SetBounds(0, 0, KCoteBouton, KCoteBouton);
    return bouton;
  };
  auto& bouton = FBoutons[size_t(ABouton)];
  try {
    bouton = creer();
    if (ABouton == TBoutonTitre::Maximiser) {
      FRestaurer = creer();
      // The restore button starts hidden because Disposer puts it on the same spot as the maximise
      // button. AfficherBoutonMaximiser swaps the two.
      FRestaurer->Hide();
      // Both halves of the pair report the same action, so OnMaximiserClick has to tell from the
      // window's state which way to go.
      FRestaurer->OnClick = [this](TWinControl*) { CliqueBouton(TBoutonTitre::Maximiser); };
    }
    // The state may have been set before the button existed, so it is copied in here. The same
    // holds for the help hint on the next line.
    if (ABouton == TBoutonTitre::BasculeCours) bouton->SetDown(!FAfficherCoursSelection);
    if (ABouton == TBoutonTitre::Aide) bouton->SetHint(FHintBoutonAide);
    bouton->OnClick = [this, ABouton](TWinControl*) { CliqueBouton(ABouton); };
    // Virtual: a skinned band looks in its skin first. The size is set again afterwards, so the
    // button is 18 by 18 whatever the loading did to it.
    ChargerImageBouton(ABouton);
    bouton->SetBounds(bouton->Left(), bouton->Top(), KCoteBouton, KCoteBouton);
    if (FRestaurer) FRestaurer->SetBounds(0, 0, KCoteBouton, KCoteBouton);
  } catch (...) {
    // A button half made goes.
    bouton.reset();
    if (ABouton == TBoutonTitre::Maximiser) FRestaurer.reset();
    // The failure still reaches the caller of SetBouton, and Bouton then reports the button as
    // off.
    throw;
  }
}

void TKvCustomPanelTitre::ChargerImageBouton(TBoutonTitre ABouton) {
  TKvFlatBoutonImage* bouton = BoutonControle(ABouton);
  const char16_t* nom = NomImage(ABouton);
  // Reached safely for a button that is off, so callers may ask for a picture without checking
  // first.
  if (bouton == nullptr || nom == nullptr) return;
  if (ABouton == TBoutonTitre::Maximiser) {
    bouton->ChargerImageRessource(nom);
    // The two pictures of the pair are loaded together, so one call for Maximiser serves both
    // buttons.
    if (FRestaurer) FRestaurer->ChargerImageRessource(u"FenetreTaillePersonnalisee");
  } else {
    bouton->ChargerBitmapRessource(nom);
  }
}

// Picks the event that belongs to the button and fires it at the end. Two buttons do more: help
// may be answered by the help service, and the course toggle changes the band's state first.
void TKvCustomPanelTitre::CliqueBouton(TBoutonTitre ABouton) {
  const TNotifyEvent* evenement = nullptr;
  switch (ABouton) {
    case TBoutonTitre::Fermer: evenement = &OnFermerClick; break;
    case TBoutonTitre::PleinEcran: evenement = &OnPleinEcranClick; break;
    case TBoutonTitre::Maximiser: evenement = &OnMaximiserClick; break;
    case TBoutonTitre::Configuration: evenement = &OnConfigurationClick; break;
    case TBoutonTitre::Aide: {
      // The service is looked up only when an identifier is set. With no identifier or no service,
      // the click falls back to OnAideClick.
      Ref<IPimbolt> service = FIdentifiantAide.empty() ? Ref<IPimbolt>() : ServiceAide();
      if (service) {
        service->AfficherTexteAideW(FIdentifiantAide);
        return;
      }
      evenement = &OnAideClick;
      break;
    }
    case TBoutonTitre::Punaise: evenement = &OnPunaiseClick; break;
    case TBoutonTitre::Contact: evenement = &OnContactClick; break;
    case TBoutonTitre::Photo: evenement = &OnPhotoClick; break;
    case TBoutonTitre::Assistant: evenement = &OnAssistantClick; break;
    case TBoutonTitre::BasculeCours:
      // The state changes before the event, so the handler reads the new value from
      // AfficherCoursSelection.
      SetAfficherCoursSelection(!FAfficherCoursSelection);
      evenement = &OnBasculeCoursClick;
      break;
  }
  // An unassigned handler is skipped, and so is the event of a button that is no longer on.
  if (evenement != nullptr && *evenement && Bouton(ABouton)) (*evenement)(this);
}

void TKvCustomPanelTitre::AfficherBoutonMaximiser(bool AVisible) {
  // No layout is needed after the swap, because the two buttons share one position and Disposer
  // reserves it even when one is hidden.
  if (FBoutons[size_t(TBoutonTitre::Maximiser)]) FBoutons[size_t(TBoutonTitre::Maximiser)]->SetVisible(AVisible);
  if (FRestaurer) FRestaurer->SetVisible(!AVisible);
}

bool TKvCustomPanelTitre::BoutonConfigurationEnabled() const {
  const TKvFlatBoutonImage* bouton = BoutonControle(TBoutonTitre::Configuration);
  // A missing configuration button reads as disabled, and the setter below ignores the value in
  // that case, so the button must be on before it is set.
  return bouton != nullptr && bouton->EnabledPropre();
}

void TKvCustomPanelTitre::SetBoutonConfigurationEnabled(bool AValeur) {
  if (TKvFlatBoutonImage* bouton = BoutonControle(TBoutonTitre::Configuration)) bouton->SetEnabled(AValeur);
}

void TKvCustomPanelTitre::SetAfficherCoursSelection(bool AValeur) {
  FAfficherCoursSelection = AValeur;
  // The button is down when the value is false, so the inverse is passed. Setting the property
  // does not fire OnBasculeCoursClick; that comes from CliqueBouton alone.
  if (TKvFlatBoutonImage* bascule = BoutonControle(TBoutonTitre::BasculeCours)) bascule->SetDown(!AValeur);
  Disposer();
}

void TKvCustomPanelTitre::SetIdentifiantAide(const std::u16string& AValeur) {
  FIdentifiantAide = AValeur;
  // While a description is loading, the identifier is stored and the hint is left as it is.
  if (EnChargement) return;
  std::u16string titre;
  if (!AValeur.empty()) {
    if (Ref<IPimbolt> service = ServiceAide()) service->LireTitreTexteAideW(AValeur, titre);
  }
  // An empty identifier or an absent service leaves the title empty, which clears the previous
  // hint.
  SetHintBoutonAide(titre);
}

void TKvCustomPanelTitre::SetHintBoutonAide(const std::u16string& AValeur) {
  // Kept in a field as well, because the help button may be created later and CreerBouton then
  // takes the hint from here.
  FHintBoutonAide = AValeur;
  if (TKvFlatBoutonImage* aide = BoutonControle(TBoutonTitre::Aide)) aide->SetHint(AValeur);
}

void TKvCustomPanelTitre::SetVertAutoSize(bool AValeur) {
  FVertAutoSize = AValeur;
  Disposer();
}

void TKvCustomPanelTitre::SetVerticalAlignment(TVerticalAlignment AValeur) {
  FVerticalAlignment = AValeur;
  Disposer();
}

void TKvCustomPanelTitre::SetAlignmentLegende(TAlignment AValeur) {
  FLegende->Alignment = AValeur;
  // The alignment moves the text inside the label's rectangle without changing its size, so a
  // repaint is enough.
  FLegende->Invalidate();
}

// The band owns the button and the returned pointer is valid until SupprimerBoutonPerso or the
// band's destruction. Names are not checked for duplicates.
TKvFlatBoutonImage* TKvCustomPanelTitre::AjouterBoutonPerso(int APosition, const std::u16string& ANom) {
  auto bouton = std::make_unique<TKvFlatBoutonImage>(this);
  bouton->SetTransparent(true);
  bouton->SetBounds(0, 0, KCoteBouton, KCoteBouton);
  TKvFlatBoutonImage* resultat = bouton.get();
  // With two buttons present, positions 0 to 2 insert at that index, while -1 and 5 both give 2,
  // the end.
  const size_t position = APosition < 0 || size_t(APosition) > FBoutonsPerso.size() ? FBoutonsPerso.size() : size_t(APosition);
  FBoutonsPerso.insert(FBoutonsPerso.begin() + std::ptrdiff_t(position), {ANom, std::move(bouton)});
  Disposer();
  return resultat;
}

void TKvCustomPanelTitre::SupprimerBoutonPerso(const std::u16string& ANom) {
  const auto trouve = std::find_if(FBoutonsPerso.begin(), FBoutonsPerso.end(), [&](const auto& p) { return p.first == ANom; });
  // An unknown name is ignored. When several buttons share a name, the first in layout order is
  // removed.
  if (trouve == FBoutonsPerso.end()) return;
  OublierSurvole(trouve->second.get());
  FBoutonsPerso.erase(trouve);
  Disposer();
}

TWinControl* TKvCustomPanelTitre::ControleAPosition(int X, int Y) const {
  // The last child drawn is on top.
  for (int i = ControlCount() - 1; i >= 0; --i) {
    TWinControl* enfant = Controls(i);
    // Hidden and disabled children are passed over, so the point can fall through to a control
    // beneath them. The caption label is a child too and can be the result.
    if (enfant->Visible() && enfant->Enabled() && enfant->BoundsRect().Contient({X, Y})) return enfant;
  }
  return nullptr;
}

// Must be called before a child is destroyed. It drops the hover pointer, stops both timers and
// removes the balloon, all of which refer to that child; for another child it does nothing.
void TKvCustomPanelTitre::OublierSurvole(TWinControl* AControle) {
  if (AControle != nullptr && AControle == FSurvole) {
    FSurvole = nullptr;
    FMinuterieAffichage.SetEnabled(false);
    FMinuterieMasquage.SetEnabled(false);
    LibererBulle();
  }
}

bool TKvCustomPanelTitre::GererSurvol(int X, int Y) {
  // Stored even when the child stays the same, so the balloon opens at the latest mouse position
  // and not where the child was entered.
  FPointSurvol = {X, Y};
  TWinControl* controle = ControleAPosition(X, Y);
  if (controle == FSurvole) return false;
  TWinControl* ancien = FSurvole;
  if (ancien != nullptr) {
    // The old child gets its leave message before the new one gets its enter message, and its
    // pending or visible hint is cancelled with it.
    ancien->Perform(CM_MOUSELEAVE);
    FMinuterieAffichage.SetEnabled(false);
    FMinuterieMasquage.SetEnabled(false);
    LibererBulle();
  }
  FSurvole = controle;
  if (controle != nullptr) {
    controle->Perform(CM_MOUSEENTER);
    // Starts the delay; AfficherBulle runs when it elapses unless the mouse has moved to another
    // child by then.
    FMinuterieAffichage.SetEnabled(true);
  }
  return dynamic_cast<TKvFlatBoutonImage*>(ancien) != nullptr || dynamic_cast<TKvFlatBoutonImage*>(controle) != nullptr;
}

void TKvCustomPanelTitre::AfficherBulle() {
  // The child may have been hidden during the delay, and a child without a hint gets no balloon.
  if (FSurvole == nullptr || !FSurvole->Visible() || FSurvole->Hint().empty()) return;
  FMinuterieMasquage.SetEnabled(true);
  FBulle = std::make_unique<TKvHintBulle>();
  FBulle->SetColor(clInfoBk);
  // The size is computed first for the hint's text, then the balloon is placed with its corner at
  // the mouse position converted to screen coordinates.
  const TRect taille = FBulle->CalcHintRect(KLargeurBulleTitre, FSurvole->Hint(), nullptr);
  const TPoint curseur = ClientToScreen(FPointSurvol);
  FBulle->ActivateHintData(Bounds(curseur.X, curseur.Y, taille.Width(), taille.Height()), FSurvole->Hint(),
                           std::make_unique<TKvHintData>(nullptr, FSurvole));
}

void TKvCustomPanelTitre::LibererBulle() { FBulle.reset(); }

// Lays out the whole band from right to left, then settles its height, then places things
// vertically. The order matters: the caption's width depends on the buttons, its height on that
// width, and the band's height on the caption.
void TKvCustomPanelTitre::Disposer() {
  // FDisposition stops recursion, since resizing the band below calls Resize and so this method
  // again. Without a parent nothing is done, so properties may be set in any order beforehand.
  if (EnDestruction || FDisposition || !FLegende || Parent() == nullptr) return;
  FDisposition = true;
  struct TFin {
    bool& Drapeau;
    // The destructor lowers the flag on every way out, including an exception; a flag left up
    // would block all later layouts.
    ~TFin() { Drapeau = false; }
  } fin{FDisposition};

  // 1. The buttons from the right.
  int x = Width();
  auto placer = [&x](TWinControl* ABouton) {
    // x is the left edge of the last button placed. In a band 300 wide the first button goes to
    // 274, ending 8 pixels from the edge, and the second to 248.
    ABouton->SetBounds(x - KPasBouton, ABouton->Top(), KCoteBouton, KCoteBouton);
    x = ABouton->Left();
  };
  for (int i = 0; i < KNombreBoutonsTitre; ++i) {
    TKvFlatBoutonImage* bouton = FBoutons[size_t(i)].get();
    if (bouton == nullptr) continue;
    // A hidden course toggle gives up its place; other fixed buttons keep theirs while hidden.
    if (TBoutonTitre(i) == TBoutonTitre::BasculeCours && !bouton->Visible()) continue;
    const int avant = x;
    placer(bouton);
    if (TBoutonTitre(i) == TBoutonTitre::Maximiser && FRestaurer) {
      // x goes back to its value before the maximise button, so the restore button lands on the
      // same spot and the pair uses one step.
      x = avant;
      placer(FRestaurer.get());
    }
  }
  for (auto& [nom, bouton] : FBoutonsPerso)
    if (bouton->Visible()) placer(bouton.get());

  // 2. The picture and the start of the caption.
  const int xl = FControleImage ? KPasBouton : 0;
  // The picture spans 8 to 26, and the caption then starts at 26 + 8 = 34. Without a picture it
  // starts at 8.
  if (FControleImage) FControleImage->SetBounds(8, FControleImage->Top(), KCoteBouton, KCoteBouton);
  TEllipsisLabel& legende = *FLegende;
  // Automatic sizing is off while the widths are worked out, so the label does not resize itself
  // between the steps.
  legende.AutoSize = false;
  legende.SetBounds(xl + 8, legende.Top(), legende.Width(), legende.Height());

  // 3. Room for the caption: left of the leftmost other child; one line when a child other than
  //    the buttons stands left of them.
  auto autreEnfant = [this](TWinControl* AEnfant) { return AEnfant != FLegende.get() && AEnfant != FControleImage.get(); };
  legende.WordWrap = false;
  // r becomes the left edge of the leftmost visible child apart from caption and picture. It stays
  // equal to x when nothing stands left of the buttons, and then the caption may wrap.
  int r = x;
  for (int i = 0; i < ControlCount(); ++i)
    if (autreEnfant(Controls(i)) && Controls(i)->Visible()) r = std::min(r, Controls(i)->Left());
  legende.WordWrap = r == x;
  // The test is against the full width of the band, not the room left by the buttons. At 300 wide
  // with the caption at 8, a text of 295 overflows (303) and one of 200 does not.
  const bool deborde = legende.LargeurUneLigne() + legende.Left() > ClientRect().Width();
  // A caption that fits stops before the other children. One that overflows runs up to the
  // buttons, since those children move below it in step 5.
  if (!deborde) x = r;

  // 4. The caption's width.
  const int largeur = std::max(0, x - 8 - xl);
  // Fixes the width, so that the automatic sizing of step 6 can change the height alone. With x at
  // 248 and no picture the width is 240.
  legende.SetConstraints({largeur, 0, largeur, 0});
  legende.SetBounds(legende.Left(), legende.Top(), largeur, legende.Height());

  // 5. The other children below the caption when it overflows, else centred.
  for (int i = 0; i < ControlCount(); ++i) {
    TWinControl* enfant = Controls(i);
    if (!autreEnfant(enfant) || !enfant->Visible()) continue;
    // Flat buttons pass through here as well, but step 7 places them again, so this position lasts
    // only for the other children.
    const int haut = deborde ? legende.Height() + 8 : (Height() - enfant->Height()) / 2;
    enfant->SetBounds(enfant->Left(), haut, enfant->Width(), enfant->Height());
  }

  // 6. The band's height.
  if (FVertAutoSize || deborde) {
    legende.AutoSize = true;
    // Recomputes the label's height at the width just fixed; the band's height follows from it.
    legende.AdjustBounds();
    int hauteur = std::max(legende.Height() + 8, KHauteurMinimale);
    // An unwrapped overflow means another child now sits below the caption. For a caption 14 high
    // that child starts at 22 and the band becomes 42, which leaves it 20 pixels.
    if (deborde && !legende.WordWrap) hauteur = std::max(legende.Height() + 28, KHauteurMinimale);
    const int ancienne = Height();
    if (hauteur != ancienne) {
      SetBounds(Left(), Top(), Width(), hauteur);
      // The handler runs with FDisposition still set, so a layout it triggers on this band does
      // nothing. Step 7 still follows, so the handler must not destroy the band.
      if (SurHauteurChange) SurHauteurChange(this, ancienne, hauteur);
    }
  }

  // 7. Vertical placement.
  const int h = Height(), hl = legende.Height();
  int hautBouton = 0, hautLegende = 0;
  switch (FVerticalAlignment) {
    case TVerticalAlignment::taAlignTop:
      // The minimum keeps the offset inside a band of almost no height.
      hautBouton = std::min(2, h);
      hautLegende = std::min(4, h);
      break;
    case TVerticalAlignment::taAlignBottom:
      // The 20 is the button plus 2 pixels of margin: in a band 30 high the button goes to 10 and
      // ends at 28. The caption keeps 4 pixels below it.
      hautBouton = std::max(0, h - 20);
      hautLegende = std::max(0, h - hl - 4);
      break;
    case TVerticalAlignment::taVerticalCenter:
      hautBouton = (h - KCoteBouton) / 2;
      hautLegende = (h - hl) / 2;
      break;
  }
  for (int i = 0; i < ControlCount(); ++i) {
    TWinControl* enfant = Controls(i);
    // Buttons and picture share one top, which replaces the one step 5 gave the buttons. Other
    // children keep their place from step 5.
    if (dynamic_cast<TKvFlatBoutonImage*>(enfant) != nullptr || enfant == FControleImage.get())
      enfant->SetBounds(enfant->Left(), hautBouton, enfant->Width(), enfant->Height());
  }
  legende.SetBounds(legende.Left(), hautLegende, legende.Width(), legende.Height());
}

void TKvCustomPanelTitre::PeindreFond(TCanvas& ACanvas) {
  const TRect client = ClientRect();
  ACanvas.Brush = TBrush{Color(), TBrushStyle::bsSolid};
  ACanvas.FillRect(client);
  if (Degrade) TKvDessinerObjet::DrawGradient(ACanvas, client, true, {CouleurDebutDegrade, CouleurFinDegrade});
}

void TKvCustomPanelTitre::Paint(TCanvas& ACanvas) {
  TKvCustomPanelArrondi::Paint(ACanvas);
  // Drawn after the base painting, so the gradient covers the background laid down there.
  if (Degrade) TKvDessinerObjet::DrawGradient(ACanvas, ClientRect(), true, {CouleurDebutDegrade, CouleurFinDegrade});
}

void TKvCustomPanelTitre::Resize() {
  TKvCustomPanelArrondi::Resize();
  Disposer();
}

void TKvCustomPanelTitre::WndProc(TMessage& AMessage) {
  switch (AMessage.Msg) {
    case WM_ERASEBKGND:
      if (TCanvas* canvas = CanvasDuMessage(AMessage)) PeindreFond(*canvas);
      // Reports the background as erased even when the message carried no canvas, so that no
      // default erasing follows.
      AMessage.Result = 1;
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK: {
      // Messages a host posts at band points go to the child under the point, as to a
      // windowless control.
      const int x = GET_X_LPARAM(AMessage.LParam), y = GET_Y_LPARAM(AMessage.LParam);
      // Children expect coordinates relative to themselves: a click at (40, 10) on a child at (34,
      // 4) is passed on as (6, 6). A point on no child goes to the base class as a click on the
      // band itself.
      TWinControl* enfant = ControleAPosition(x, y);
      if (enfant == nullptr || enfant == FLegende.get()) {
        if (enfant == FLegende.get() && enfant != nullptr) {
          // The caption's handlers, set in the constructor, then raise the event again as the
          // band's.
          enfant->Perform(AMessage.Msg, AMessage.WParam, MAKELPARAM(x - enfant->Left(), y - enfant->Top()));
          return;
        }
        TKvCustomPanelArrondi::WndProc(AMessage);
        return;
      }
      enfant->Perform(AMessage.Msg, AMessage.WParam, MAKELPARAM(x - enfant->Left(), y - enfant->Top()));
      return;
    }
    case CM_ENABLEDCHANGED:
      TKvCustomPanelArrondi::WndProc(AMessage);
      // Sent after the base class has dealt with the change, so the descendants receive the band's
      // new state.
      if (FTransmetteur) FTransmetteur->MAJActivationDesDescandants(EnabledPropre());
      return;
    case CM_FONTCHANGED:
      TKvCustomPanelArrondi::WndProc(AMessage);
      // A new font changes the caption's width and height, and with them possibly the band's
      // height.
      Disposer();
      return;
    default:
      TKvCustomPanelArrondi::WndProc(AMessage);
      return;
  }
}

void TKvCustomPanelTitre::Loaded() {
  TKvCustomPanelArrondi::Loaded();
  // Comes after the stored properties have been applied, so it also overrides a stored Degrade.
  // Code that wants a gradient on a loaded band must set it after this point.
  Degrade = false;
  Disposer();
}

// ---------------------------------------------------------------------------------------------
// Skinned bands

TKvSkinCustomPanelTitre::TKvSkinCustomPanelTitre(TWinControl* AParent)
    : TKvCustomPanelTitre(AParent), FKvSkinInformations(std::make_unique<TKvCustomSkinnable>(this)) {
  // The call is virtual, so the derived band's colours and fonts are applied through the same
  // handler.
  FKvSkinInformations->OnInitialiseSkinData = [this](TKvbsSkinData* ASkinData) { InitialiserSkinData(ASkinData); };
  Arrondi().SetParentRayonCourbure(false);
  Arrondi().SetParentCoinsArrondis(false);
}

TKvSkinCustomPanelTitre::~TKvSkinCustomPanelTitre() = default;

void TKvSkinCustomPanelTitre::WndProc(TMessage& AMessage) {
  // The skin is initialised at the first erase or paint message, before the base class handles it,
  // so the first drawing already uses the skin's colours.
  if ((AMessage.Msg == WM_ERASEBKGND || AMessage.Msg == WM_PAINT) && FKvSkinInformations && !FKvSkinInformations->IsInitialized())
    FKvSkinInformations->Init();
  TKvCustomPanelTitre::WndProc(AMessage);
}

void TKvSkinCustomPanelTitre::ChargerImageBouton(TBoutonTitre ABouton) {
  // A band without a skin keeps the pictures from the resources, so buttons switched on early
  // still show something. The handler below loads them again once a skin exists.
  TKvbsSkinData* skin = FKvSkinInformations ? FKvSkinInformations->GetKvSkinData() : nullptr;
  if (skin == nullptr) {
    TKvCustomPanelTitre::ChargerImageBouton(ABouton);
    return;
  }
  TKvFlatBoutonImage* bouton = BoutonControle(ABouton);
  const char16_t* nom = NomImage(ABouton);
  if (bouton == nullptr || nom == nullptr) return;
  if (const TBitmap* image = skin->ChercherImage(nom)) {
    bouton->SetImageBitmap(image);
    bouton->SetBounds(bouton->Left(), bouton->Top(), 18, 18);
  }
}

void TKvSkinCustomPanelTitre::InitialiserSkinData(TKvbsSkinData*) {
  // Buttons that are off are skipped inside ChargerImageBouton, so the list need not match those
  // switched on.
  for (const TBoutonTitre bouton : {TBoutonTitre::Aide, TBoutonTitre::Fermer, TBoutonTitre::Configuration, TBoutonTitre::PleinEcran,
                                    TBoutonTitre::Contact, TBoutonTitre::Photo, TBoutonTitre::Punaise, TBoutonTitre::Assistant})
    ChargerImageBouton(bouton);
}

void TKvSkinCustomPanelTitre::PrendrePolice(TKvbsSkinData* ASkinData, int ANumero, bool AAvecCouleur) {
  const TFont& source = ASkinData->GetPolice(ANumero);
  // Starts from the current font, so attributes that are not copied keep their value.
  TFont police = Font;
  police.Name = source.Name;
  police.Size = source.Size;
  police.Style = source.Style;
  if (AAvecCouleur) police.Color = source.Color;
  // An unchanged font is not set again, which avoids a needless font change message and the layout
  // it causes.
  if (police.Name != Font.Name || police.Size != Font.Size || police.Style != Font.Style || police.Color != Font.Color) SetFont(police);
}

void TKvSkinCustomPanelTitre::ReappliquerSkin() {
  // Before the skin is initialised nothing happens, and the handler picks up the current property
  // values when it first runs.
  if (FKvSkinInformations && FKvSkinInformations->IsInitialized()) InitialiserSkinData(FKvSkinInformations->GetKvSkinData());
}

void TKvSkinPanelTitre::SetTypeTitre(EnumTypeTitre AValeur) {
  // Stored first, because the handler reads it to choose colours and font. SetActive on the dialog
  // band relies on the same order.
  FTypeTitre = AValeur;
  ReappliquerSkin();
}

void TKvSkinPanelTitre::InitialiserSkinData(TKvbsSkinData* ASkinData) {
  // The base version loads the button pictures; the colours and the font are added here.
  TKvSkinCustomPanelTitre::InitialiserSkinData(ASkinData);
  const TJeuxCouleurs& jeu = ASkinData->SkinJeuxCouleurs();
  if (FTypeTitre == EnumTypeTitre::TT_Principal) {
    SetColor(jeu.CouleurFoncee);
    CouleurDebutDegrade = jeu.CouleurFoncee;
    CouleurFinDegrade = jeu.CouleurMoyen1;
    PrendrePolice(ASkinData, 3);
  } else {
    SetColor(jeu.CouleurMoyen1);
    // Equal start and end colours make a gradient, if enabled, look like the plain background.
    CouleurDebutDegrade = CouleurFinDegrade = jeu.CouleurMoyen1;
    PrendrePolice(ASkinData, 5);
  }
  ChargerImageBouton(TBoutonTitre::Aide);
  ChargerImageBouton(TBoutonTitre::Fermer);
  // The gradient colours are plain fields that do not repaint by themselves.
  Invalidate();
}

TKvSkinPanelTitreDlg::TKvSkinPanelTitreDlg(TWinControl* AParent) : TKvSkinCustomPanelTitre(AParent) { Degrade = false; }

void TKvSkinPanelTitreDlg::SetActive(bool AValeur) {
  FActive = AValeur;
  ReappliquerSkin();
}

void TKvSkinPanelTitreDlg::InitialiserSkinData(TKvbsSkinData* ASkinData) {
  TKvSkinCustomPanelTitre::InitialiserSkinData(ASkinData);
  const TJeuxCouleurs& jeu = ASkinData->SkinJeuxCouleurs();
  if (FActive) {
    SetColor(jeu.CouleurFoncee);
    PrendrePolice(ASkinData, 3);
  } else {
    SetColor(jeu.CouleurMoyen1);
    // The font is taken without its colour, which is settled separately: it becomes CouleurLight
    // unless the band already has the colour of font 6.
    PrendrePolice(ASkinData, 6, false);
    if (Font.Color != ASkinData->GetPolice(6).Color) {
      TFont police = Font;
      police.Color = jeu.CouleurLight;
      SetFont(police);
    }
  }
  // Taken from the band's final colour, so it must follow the SetColor calls above.
  CouleurDebutDegrade = CouleurFinDegrade = Color();
  Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Stored descriptions

namespace {

// The button is a template argument, so the setter lambda knows which one it switches without
// capturing anything.
template <TBoutonTitre B>
TProprieteStockee ProprieteBouton(const char16_t* ANom) {
  return Propriete<TKvCustomPanelTitre>(ANom, [](TKvCustomPanelTitre& t, const TValeurLue& v, auto&) { t.SetBouton(B, ValeurBooleenne(v)); });
}

TClasseDescriptible ClasseBandeau() {
  TClasseDescriptible c;
  c.Nom = u"TKvPanelTitre";
  c.Parent = &ClassePanel();
  c.Creer = [](TWinControl* P) { return std::make_unique<TKvPanelTitre>(P); };
  using TNotification = TWinControl::TNotifyEvent;
  // The setters are written against TKvCustomPanelTitre and not TKvPanelTitre, because the skinned
  // bands share these properties and derive only from the former.
  c.Proprietes = {
      Propriete<TKvCustomPanelTitre>(u"Caption", [](TKvCustomPanelTitre& t, const TValeurLue& v, auto&) { t.SetCaption(ValeurChaine(v)); }),
      Propriete<TKvCustomPanelTitre>(u"Degrade", [](TKvCustomPanelTitre& t, const TValeurLue& v, auto&) { t.Degrade = ValeurBooleenne(v); }),
      Propriete<TKvCustomPanelTitre>(u"VertAutoSize",
                                     [](TKvCustomPanelTitre& t, const TValeurLue& v, auto&) { t.SetVertAutoSize(ValeurBooleenne(v)); }),
      Propriete<TKvCustomPanelTitre>(u"IdentifiantAide",
                                     [](TKvCustomPanelTitre& t, const TValeurLue& v, auto&) { t.SetIdentifiantAide(ValeurChaine(v)); }),
      Propriete<TKvCustomPanelTitre>(u"CouleurDebutDegrade",
                                     [](TKvCustomPanelTitre& t, const TValeurLue& v, auto&) { t.CouleurDebutDegrade = ValeurCouleur(v); }),
      Propriete<TKvCustomPanelTitre>(u"CouleurFinDegrade",
                                     [](TKvCustomPanelTitre& t, const TValeurLue& v, auto&) { t.CouleurFinDegrade = ValeurCouleur(v); }),
      ProprieteBouton<TBoutonTitre::Fermer>(u"BoutonFermer"),
      ProprieteBouton<TBoutonTitre::PleinEcran>(u"BoutonPleinEcran"),
      ProprieteBouton<TBoutonTitre::Maximiser>(u"BoutonMaximiser"),
      ProprieteBouton<TBoutonTitre::Configuration>(u"BoutonConfiguration"),
      ProprieteBouton<TBoutonTitre::Aide>(u"BoutonAide"),
      ProprieteBouton<TBoutonTitre::Punaise>(u"BoutonPunaise"),
      ProprieteBouton<TBoutonTitre::Contact>(u"BoutonContact"),
      ProprieteBouton<TBoutonTitre::Photo>(u"BoutonPhoto"),
      ProprieteBouton<TBoutonTitre::Assistant>(u"BoutonAssistant"),
      ProprieteBouton<TBoutonTitre::BasculeCours>(u"BasculeCours"),
      Propriete<TKvCustomPanelTitre>(u"OnFermerClick", [](TKvCustomPanelTitre& t, const TValeurLue& v, const TContexteLecture& x) {
        // Event values need the reading context as well as the value, hence the named third
        // parameter here.
        t.OnFermerClick = ValeurEvenement<TNotification>(v, x);
      }),
      Propriete<TKvCustomPanelTitre>(u"OnAideClick", [](TKvCustomPanelTitre& t, const TValeurLue& v, const TContexteLecture& x) {
        t.OnAideClick = ValeurEvenement<TNotification>(v, x);
      }),
  };
  return c;
}

const TClasseDescriptible& ClassePanelTitre() {
  // Built on first use, so the pointer that the skinned descriptions take to it refers to a
  // finished object whatever the initialisation order.
  static const TClasseDescriptible classe = ClasseBandeau();
  return classe;
}

const TClasseDescriptible& ClasseSkinPanelTitre() {
  // Has no properties of its own; the title band's description is named as its parent.
  static const TClasseDescriptible classe{u"TKvSkinPanelTitre", &ClassePanelTitre(),
                                          [](TWinControl* P) { return std::make_unique<TKvSkinPanelTitre>(P); }, {}};
  return classe;
}

const TClasseDescriptible& ClasseSkinPanelTitreDlg() {
  static const TClasseDescriptible classe{u"TKvSkinPanelTitreDlg", &ClassePanelTitre(),
                                          [](TWinControl* P) { return std::make_unique<TKvSkinPanelTitreDlg>(P); }, {}};
  return classe;
}

// Initialising this constant registers the three classes at start-up, the parent before the two
// that refer to it. The value itself carries no information.
const bool gBandeauxEnregistres = [] {
  RegisterClass(ClassePanelTitre());
  RegisterClass(ClasseSkinPanelTitre());
  RegisterClass(ClasseSkinPanelTitreDlg());
  return true;
}();

}  // namespace
