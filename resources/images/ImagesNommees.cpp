/*
 * Draws the program's named pictures, icons and cursors with canvas calls and writes them as PNG
 * files, in one folder for each resource type. GenererModuleImages walks the name lists and hands
 * each name to the function for its layout: six button states side by side, one picture, an icon
 * or a cursor. Button states and simple pictures end in Dessiner, which tries the controller's
 * drawings, then its own chain of names, then the print preview. Magenta is the empty background
 * here, either marked as the transparent colour or turned into real alpha. The shared flag gGrise
 * switches Teinte to the disabled shades.
 */
#include "resources/images/ImagesNommees.h"

#include <algorithm>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "platform/vcl/graphique/Canvas.h"
#include "resources/images/FondsLettres.h"
#include "resources/images/ImagesControleur.h"
#include "resources/images/Logos.h"

namespace {

constexpr int KCote = 16;

// The state being drawn: disabled pictures take lighter shades.
bool gGrise = false;

// Shade 7 becomes 3 for a disabled picture while 0 to 3 stay as they are, so dark outlines fade
// and light parts keep their colour. AIndex has to be 0 to 7: the set holds eight colours and the
// access is not checked.
TColor Teinte(int AIndex) { return JeuOlive()[size_t(gGrise ? std::min(AIndex, 3) : AIndex)]; }

void Croix(TCanvas& C, int AMarge) {
  // A margin of 4 gives the strokes (4, 4) to (12, 12) and (12, 4) to (4, 12). The pen is left two
  // wide, so a caller draws its frame first.
  C.Pen.Color = Teinte(7);
  C.Pen.Width = 2;
  C.MoveTo(AMarge, AMarge);
  C.LineTo(KCote - AMarge, KCote - AMarge);
  C.MoveTo(KCote - AMarge, AMarge);
  C.LineTo(AMarge, KCote - AMarge);
}

// The tool buttons of the print preview ("Imp..."): a magnifier, the page fitted, the page's width,
// its real size, the page moves and the settings; false for another name.
bool DessinerImageApercu(TCanvas& C, const std::u16string& ANom) {
  // Besides drawing the glass it leaves the pen at one and the brush on shade 7: the plus and
  // minus bars that follow are filled with that brush.
  const auto loupe = [&C] {
    C.Pen.Width = 2;
    C.Brush.Color = Teinte(0);
    C.Ellipse(1, 1, 11, 11);
    C.MoveTo(10, 10);
    C.LineTo(15, 15);
    C.Pen.Width = 1;
    C.Brush.Color = Teinte(7);
  };
  // AX is the left edge of a triangle five wide: the tip sits at AX when it points left and at AX
  // + 5 when it points right.
  const auto triangle = [&C](int AX, bool AGauche) {
    C.Brush.Color = Teinte(6);
    C.Polygon(AGauche ? std::vector<TPoint>{{AX + 5, 3}, {AX + 5, 13}, {AX, 8}} : std::vector<TPoint>{{AX, 3}, {AX, 13}, {AX + 5, 8}});
  };
  if (ANom == u"ImpZoom+" || ANom == u"ImpZoom-") {
    loupe();
    C.FillRect(Rect(3, 5, 9, 7));
    if (ANom == u"ImpZoom+") C.FillRect(Rect(5, 3, 7, 9));
  } else if (ANom == u"ImpAjuster" || ANom == u"ImpZoomLargeur" || ANom == u"Imp100%") {
    C.Brush.Color = Teinte(0);
    C.Rectangle(3, 1, 13, 15);
    C.Brush.Color = Teinte(6);
    if (ANom == u"ImpAjuster") {
      C.FillRect(Rect(5, 3, 11, 5));
      C.FillRect(Rect(5, 11, 11, 13));
    } else if (ANom == u"ImpZoomLargeur") {
      C.FillRect(Rect(1, 7, 15, 9));
    } else {
      C.FillRect(Rect(6, 4, 8, 12));
      C.FillRect(Rect(9, 4, 11, 12));
    }
  } else if (ANom == u"ImpPagePremiere" || ANom == u"ImpPagePrecedente") {
    if (ANom == u"ImpPagePremiere") C.FillRect(Rect(3, 3, 5, 13));
    triangle(7, true);
  } else if (ANom == u"ImpPageSuivante" || ANom == u"ImpPageDerniere") {
    triangle(4, false);
    if (ANom == u"ImpPageDerniere") C.FillRect(Rect(11, 3, 13, 13));
  } else if (ANom == u"ImpParametres") {
    C.Brush.Color = Teinte(5);
    C.Ellipse(2, 2, 14, 14);
    C.Brush.Color = Teinte(6);
    for (const TRect& dent : {Rect(7, 0, 9, 3), Rect(7, 13, 9, 16), Rect(0, 7, 3, 9), Rect(13, 7, 16, 9)}) C.FillRect(dent);
    // Magenta cuts a hole: the middle becomes transparent with the rest of the background, where a
    // shade would leave a filled hub.
    C.Brush.Color = clFuchsia;
    C.Ellipse(6, 6, 10, 10);
  } else {
    return false;
  }
  return true;
}

void Dessiner(TCanvas& C, const std::u16string& ANom) {
  // The controller's table goes first, so a name in it hides a branch of the same name below.
  // Teinte is passed as a function and reads gGrise at each call, which gives those drawings their
  // disabled shades too. Names such as "CumulerListe" are taken here and so do not reach the
  // "Cumul" branch, which would refuse them.
  if (DessinerImageControleur(C, Teinte, ANom)) return;
  // Branches rely on this pen and brush when they set nothing. The brush style is not reset, and
  // the six states share one canvas, so a branch that uses bsClear puts bsSolid back; otherwise
  // the next state would lose its fills.
  C.Pen.Color = Teinte(7);
  C.Pen.Width = 1;
  C.Brush.Color = Teinte(4);
  if (ANom == u"CroixPourFermetureFenetre") {
    Croix(C, 4);
  } else if (ANom == u"CroixPourFicheCours") {
    C.Rectangle(2, 2, 14, 14);
    Croix(C, 5);
  } else if (ANom == u"Pimbolt") {
    C.Ellipse(2, 1, 14, 13);
    C.Brush.Color = Teinte(0);
    C.Ellipse(4, 4, 7, 7);
    C.Ellipse(9, 4, 12, 7);
    C.Brush.Color = Teinte(6);
    C.Rectangle(5, 13, 11, 16);
  } else if (ANom == u"OutilsPourBandeauTitre") {
    C.Brush.Color = Teinte(5);
    C.Ellipse(3, 3, 13, 13);
    C.Brush.Color = clFuchsia;
    C.Ellipse(6, 6, 10, 10);
  } else if (ANom == u"PhotoPourBandeauTitre") {
    C.Rectangle(1, 4, 15, 14);
    C.Brush.Color = Teinte(1);
    C.Ellipse(5, 6, 11, 12);
    C.Brush.Color = Teinte(6);
    C.FillRect(Rect(3, 2, 7, 4));
  } else if (ANom == u"ContactPourBandeauTitre") {
    C.Ellipse(5, 1, 11, 7);
    C.RoundRect(2, 8, 14, 16, 6, 6);
  } else if (ANom == u"PunaisePourBandeauTitre") {
    C.Brush.Color = Teinte(5);
    C.Ellipse(4, 1, 12, 9);
    C.Pen.Color = Teinte(7);
    C.MoveTo(8, 9);
    C.LineTo(8, 16);
  } else if (ANom == u"AssistantSaisieAppreciation") {
    C.Rectangle(2, 1, 14, 15);
    for (int y = 4; y < 13; y += 3) {
      C.MoveTo(4, y);
      C.LineTo(12, y);
    }
  } else if (ANom == u"PleinEcranPourBandeauTitre") {
    C.Brush.Style = TBrushStyle::bsClear;
    C.Rectangle(2, 2, 14, 14);
    C.Brush.Style = TBrushStyle::bsSolid;
    C.Brush.Color = Teinte(6);
    C.FillRect(Rect(2, 2, 14, 5));
  } else if (ANom == u"OrdreChronologiquePourBandeauTitre") {
    C.Brush.Color = Teinte(1);
    C.Ellipse(1, 1, 15, 15);
    C.MoveTo(8, 3);
    C.LineTo(8, 8);
    C.LineTo(12, 8);
  } else if (ANom == u"FenetreTailleMaximiser") {
    C.Brush.Style = TBrushStyle::bsClear;
    C.Rectangle(2, 2, 14, 14);
    C.Brush.Style = TBrushStyle::bsSolid;
    C.Brush.Color = Teinte(7);
    C.FillRect(Rect(2, 2, 14, 4));
  } else if (ANom == u"FenetreTaillePersonnalisee") {
    C.Brush.Style = TBrushStyle::bsClear;
    C.Rectangle(5, 2, 14, 10);
    C.Rectangle(2, 6, 11, 14);
    C.Brush.Style = TBrushStyle::bsSolid;
    C.Brush.Color = Teinte(7);
    C.FillRect(Rect(2, 6, 11, 8));
  } else if (ANom == u"VerrouillerApplication" || ANom == u"VerrouillerApplicationDeverrouiller") {
    // A padlock: its shackle closed while unlocked (the button locks), open while locked.
    C.Pen.Width = 2;
    if (ANom == u"VerrouillerApplication")
      C.Polyline({{4, 8}, {4, 4}, {6, 2}, {10, 2}, {12, 4}, {12, 8}});
    else
      C.Polyline({{9, 6}, {9, 3}, {11, 1}, {13, 1}, {15, 3}, {15, 6}});
    C.Pen.Width = 1;
    // Comes after the shackle so that the body hides the ends of the closed one, which run down to
    // row 8 while the body starts at 7.
    C.Rectangle(2, 7, 14, 15);
    C.Brush.Color = Teinte(7);
    C.FillRect(Rect(7, 10, 9, 13));
  } else if (ANom == u"ClefPourListe") {
    C.Ellipse(1, 5, 8, 12);
    C.FillRect(Rect(7, 8, 15, 10));
    C.FillRect(Rect(12, 10, 14, 13));
  } else if (ANom == u"CrayonPourListe") {
    C.Polygon({{3, 13}, {4, 10}, {12, 2}, {14, 4}, {6, 12}});
  } else if (ANom == u"PoubellePourListe") {
    C.Rectangle(3, 4, 13, 15);
    C.FillRect(Rect(2, 2, 14, 4));
    C.FillRect(Rect(6, 1, 10, 2));
  } else if (ANom == u"PlusPourListe") {
    C.Brush.Color = Teinte(6);
    C.FillRect(Rect(7, 2, 9, 14));
    C.FillRect(Rect(2, 7, 14, 9));
  } else if (ANom == u"DeployerPourListe") {
    C.Polygon({{2, 4}, {14, 4}, {8, 12}});
  } else if (ANom == u"BtnListeVide") {
    C.Brush.Style = TBrushStyle::bsClear;
    C.Rectangle(1, 1, 15, 15);
    C.Brush.Style = TBrushStyle::bsSolid;
  } else if (ANom == u"CopierPourListe") {
    C.Rectangle(1, 1, 10, 11);
    C.Rectangle(5, 5, 15, 15);
  } else if (ANom == u"RecherchePourListe" || ANom == u"SystemeRechercher") {
    // A magnifying glass: the lists' search button and the search window's title picture.
    C.Brush.Color = Teinte(1);
    C.Ellipse(1, 1, 11, 11);
    C.Pen.Width = 3;
    C.MoveTo(9, 9);
    C.LineTo(14, 14);
  } else if (ANom == u"PassageAuPrecedent" || ANom == u"PassageAuSuivant") {
    // A double arrow towards the older events (left) or the newer ones (right).
    const bool gauche = ANom == u"PassageAuPrecedent";
    for (int decalage : {0, 5}) {
      // The base lies five columns behind the tip. To the left the tips are at 3 and 8 with bases
      // at 8 and 13; to the right they are at 13 and 8 with bases at 8 and 3, so one tip touches
      // the other triangle's base.
      const int pointe = gauche ? 3 + decalage : 13 - decalage;
      const int base = gauche ? pointe + 5 : pointe - 5;
      C.Polygon({{pointe, 8}, {base, 3}, {base, 13}});
    }
  } else if (ANom == u"EvenementInformation") {
    // A round badge with a dot and a stem.
    C.Brush.Color = Teinte(2);
    C.Ellipse(1, 1, 15, 15);
    C.Brush.Color = Teinte(7);
    C.FillRect(Rect(7, 3, 9, 5));
    C.FillRect(Rect(7, 6, 9, 12));
  } else if (ANom == u"EvenementAvertissement") {
    // A triangle with an exclamation mark.
    C.Brush.Color = Teinte(3);
    C.Polygon({{8, 1}, {15, 14}, {1, 14}});
    C.Brush.Color = Teinte(7);
    C.FillRect(Rect(7, 5, 9, 10));
    C.FillRect(Rect(7, 11, 9, 13));
  } else if (ANom == u"EvenementErreur") {
    // A dark disc struck by a cross.
    C.Brush.Color = Teinte(6);
    C.Ellipse(1, 1, 15, 15);
    C.Pen.Color = Teinte(0);
    C.Pen.Width = 2;
    C.MoveTo(5, 5);
    C.LineTo(11, 11);
    C.MoveTo(11, 5);
    C.LineTo(5, 11);
  } else if (ANom.starts_with(u"Cumul")) {
    // The accumulation levels, from the lightest shade to the darkest; none: a struck circle.
    static const std::pair<const char16_t*, int> KNiveaux[] = {
        {u"CumulLight", 1}, {u"CumulClair", 2}, {u"CumulMoyen", 4}, {u"CumulFonce", 5}, {u"CumulSombre", 7}, {u"CumulSans", 0}};
    // -1 means that no level matched; 0 cannot serve for that, as it is the shade of "CumulSans".
    // An unknown name that begins with "Cumul" ends here with an exception and is not passed on to
    // the print preview pictures.
    int teinte = -1;
    for (const auto& [nom, t] : KNiveaux)
      if (ANom == nom) teinte = t;
    if (teinte < 0) throw std::invalid_argument("Image nommée inconnue");
    C.Brush.Color = Teinte(teinte);
    C.Ellipse(2, 2, 14, 14);
    if (teinte == 0) {
      C.MoveTo(3, 13);
      C.LineTo(13, 3);
    }
  } else if (ANom == u"CocheVideAvecCadre") {
    // The empty check-all box of the selection lists.
    C.Brush.Style = TBrushStyle::bsClear;
    C.Rectangle(1, 1, 15, 15);
    C.Brush.Style = TBrushStyle::bsSolid;
  } else if (ANom == u"CocheVerteAvecCadre" || ANom == u"CocheGriseAvecCadre") {
    // The check-all box of the selection lists: the tick inside the frame.
    C.Brush.Style = TBrushStyle::bsClear;
    C.Rectangle(1, 1, 15, 15);
    C.Brush.Style = TBrushStyle::bsSolid;
    // A plain TColor has blue in the high byte and red in the low one: 0x00A000 is a green, and
    // 0x0000D0 in the branches below is a red. These fixed colours do not follow gGrise as Teinte
    // does.
    C.Pen.Color = ANom == u"CocheVerteAvecCadre" ? TColor(0x00A000) : Teinte(6);
    C.Pen.Width = 2;
    C.MoveTo(4, 8);
    C.LineTo(7, 11);
    C.LineTo(12, 4);
  } else if (ANom == u"CocheVerte" || ANom == u"CocheGrise") {
    // A tick, green when on, grey when inherited.
    C.Pen.Color = ANom == u"CocheVerte" ? TColor(0x00A000) : Teinte(6);
    C.Pen.Width = 2;
    C.MoveTo(3, 8);
    C.LineTo(7, 12);
    C.LineTo(13, 3);
  } else if (ANom == u"CocheCroixRouge" || ANom == u"CocheCroixGrise") {
    C.Brush.Style = TBrushStyle::bsClear;
    C.Rectangle(1, 1, 15, 15);
    C.Brush.Style = TBrushStyle::bsSolid;
    C.Pen.Color = ANom == u"CocheCroixRouge" ? TColor(0x0000D0) : Teinte(6);
    C.Pen.Width = 2;
    C.MoveTo(4, 4);
    C.LineTo(12, 12);
    C.MoveTo(12, 4);
    C.LineTo(4, 12);
  } else if (ANom == u"VerrouRouge") {
    // The lock of a password that its user may not change: a red padlock.
    C.Pen.Color = TColor(0x0000D0);
    C.Pen.Width = 2;
    C.Polyline({{5, 8}, {5, 4}, {7, 2}, {9, 2}, {11, 4}, {11, 8}});
    C.Pen.Width = 1;
    C.Brush.Color = TColor(0x0000D0);
    C.Rectangle(3, 7, 13, 15);
  } else if (!DessinerImageApercu(C, ANom)) {
    // Reached when neither the controller's table, nor the chain above, nor the preview knows the
    // name: one added to a list without a drawing stops the generation here.
    throw std::invalid_argument("Image nommée inconnue");
  }
}

}  // namespace

const std::vector<TColor>& JeuOlive() {
  // From lightest to darkest; the drawings pick them by index, so order and count must stay. Blue
  // comes first in the number: 0x0A6663 is red 0x63, green 0x66 and blue 0x0A.
  static const std::vector<TColor> jeu{0xE5FFFE, 0xD9FFFE, 0xC2F2F1, 0x8DD9D6, 0x66CCC9, 0x3EB3AF, 0x1C8C89, 0x0A6663};
  return jeu;
}

const std::vector<std::u16string>& NomsImagesStandard() {
  static const std::vector<std::u16string> noms{
      u"CroixPourFermetureFenetre", u"CroixPourFicheCours",     u"Pimbolt",
      u"OutilsPourBandeauTitre",    u"PhotoPourBandeauTitre",   u"ContactPourBandeauTitre",
      u"PunaisePourBandeauTitre",   u"AssistantSaisieAppreciation", u"PleinEcranPourBandeauTitre",
      u"OrdreChronologiquePourBandeauTitre", u"PassageAuPrecedent", u"PassageAuSuivant", u"EvenementInformation",
      u"EvenementAvertissement", u"EvenementErreur"};
  return noms;
}

// Drawn in the same six states as the standard ones, but GenererModuleImages turns their magenta
// into alpha and files them under RCDATA instead of BITMAP.
const std::vector<std::u16string>& NomsImagesPng() {
  static const std::vector<std::u16string> noms{u"FenetreTailleMaximiser", u"FenetreTaillePersonnalisee",
                                                u"VerrouillerApplication", u"VerrouillerApplicationDeverrouiller",
                                                // The print preview's tool buttons.
                                                u"ImpZoom+", u"ImpZoom-", u"ImpAjuster", u"ImpZoomLargeur", u"Imp100%",
                                                u"ImpPagePremiere", u"ImpPagePrecedente", u"ImpPageSuivante",
                                                u"ImpPageDerniere", u"ImpParametres",
                                                // The title picture of the search window (its first state).
                                                u"SystemeRechercher"};
  return noms;
}

TBitmap DessinerImageNommee(const std::u16string& ANom) {
  // The shade behind each state (none: magenta): normal, disabled, pressed, down, hot, down and hot.
  constexpr int KFonds[KEtatsBouton] = {-1, -1, 3, 2, 1, 3};
  TBitmap image(KEtatsBouton * KCoteEtat, KCoteEtat);
  TCanvas& c = image.Canvas();
  c.Brush.Color = clFuchsia;
  c.FillRect(Rect(0, 0, image.Width(), KCoteEtat));
  for (int etat = 0; etat < KEtatsBouton; ++etat) {
    const int gauche = etat * KCoteEtat;
    if (KFonds[etat] >= 0) {
      // The frame is two shades darker than the fill: 3 gives 5, 2 gives 4, 1 gives 3. gGrise is
      // still false at this point, so both come out at full strength.
      c.Pen.Color = Teinte(KFonds[etat] + 2);
      c.Pen.Width = 1;
      c.Brush.Color = Teinte(KFonds[etat]);
      c.Rectangle(gauche, 0, gauche + KCoteEtat, KCoteEtat);
    }
    // A pressed picture moves by one pixel.
    const int decalage = etat == 2 ? 2 : 1;
    // Moving the origin lets Dessiner work from (0, 0) in each state. It goes back to (0, 0) at
    // the end of the loop because the next backdrop is placed in coordinates of the whole strip.
    c.SetViewportOrgEx(gauche + decalage, decalage);
    // Raised for state 1 only and lowered right after the drawing, since later calls of Teinte
    // read it too. An unknown name already throws in state 0, before the flag is raised. As a
    // plain global it allows one drawing at a time, so two threads must not draw together.
    gGrise = etat == 1;
    Dessiner(c, ANom);
    gGrise = false;
    c.SetViewportOrgEx(0, 0);
  }
  image.LibererCanvas();
  image.Transparent = true;
  image.TransparentColor = clFuchsia;
  return image;
}

const std::vector<std::u16string>& NomsCurseurs() {
  // The order is part of the pictures: DessinerCurseur prints each name's position, counted from
  // 1, on the mark, so "CurseurClicDroit" shows 2. A name put in the middle would change the
  // number on the cursors after it; at the end it leaves them alone.
  static const std::vector<std::u16string> noms{
      u"CurseurDoubleClic", u"CurseurClicDroit", u"CurseurFlecheAvecPoigneeVersLeBas",
      u"CurseurFlecheAvecPoigneeVersLeHaut", u"CurseurFlecheAvecPoigneeDoubleVerticale",
      u"CurseurFlecheAvecPoigneeVersLaDroite", u"CurseurFlecheAvecPoigneeVersLaGauche",
      u"CurseurFlecheAvecPoigneeDoubleHorizontale", u"CurDeplacerFichier", u"CurRangerFichier", u"CurDetruireFichier",
      u"CurseurAbsence", u"CurseurRetard", u"CurseurEclusion", u"CurseurSensInterdit", u"CurseurPinceau",
      u"CurseurPinceauBleu", u"CurseurPinceauMagenta", u"CurseurPinceauViolet", u"CurseurPinceauBleuClair",
      u"CurseurPinceauOrange", u"CurseurPinceauRouge", u"CurseurPinceauVert", u"CurseurCliclong",
      u"CurseurMainOuverte", u"CurseurCreationCours", u"CurseurInfirmerie", u"CurseurClic", u"CurseurPinceauGris",
      u"CurseurAssistantActive", u"CurseurPeriodeCloturee", u"CurseurPinceauBlanc", u"CurseurCtrl+Clic",
      u"CurseurInclureDans", u"CurseurDeplacerIci", u"CurseurCalcul2", u"CurseurDevoirCloture"};
  return noms;
}

namespace {

// The colour of a brush cursor's mark, from its name; grey for the others.
TColor CouleurMarque(const std::u16string& ANom) {
  // The first word found in the name wins, so the longer one has to come first:
  // "CurseurPinceauBleuClair" contains "Bleu" as well and would turn plain blue if the two were
  // swapped.
  static const std::pair<const char16_t*, TColor> KCouleurs[] = {
      {u"BleuClair", 0xFFC080}, {u"Bleu", clBlue},     {u"Magenta", clFuchsia}, {u"Violet", 0x800080},
      {u"Orange", 0x0080FF},    {u"Rouge", clRed},     {u"Vert", 0x008000},     {u"Gris", clGray},
      {u"Blanc", clWhite},      {u"Interdit", clRed},  {u"Detruire", clRed}};
  for (const auto& [mot, couleur] : KCouleurs)
    if (ANom.find(mot) != std::u16string::npos) return couleur;
  return 0x404040;
}

// Magenta becomes transparent, every other pixel opaque.
void RendreMagentaTransparent(TBitmap& AImage) {
  AImage.SetAlphaFormat(true);
  for (int y = 0; y < AImage.Height(); ++y) {
    TypeCouleurRGB* ligne = AImage.ScanLine(y);
    for (int x = 0; x < AImage.Width(); ++x) {
      const TypeCouleurRGB p = ligne[x];
      // The match is exact: a pixel only close to magenta, such as red 0xFE with blue 0xFF, stays
      // visible.
      const bool fond = p.Rouge == 0xFF && p.Vert == 0 && p.Bleu == 0xFF;
      // The values go in as blue, green, red and alpha. Whatever alpha the drawing left is
      // replaced, so pixels are either full or empty, with no soft edge, and empty ones also have
      // their colour cleared to zero.
      ligne[x] = fond ? TypeCouleurRGB{0, 0, 0, 0} : TypeCouleurRGB{p.Bleu, p.Vert, p.Rouge, 0xFF};
    }
  }
}

void EcrireModule(const std::filesystem::path& ADossier, const std::u16string& ANom, const TBitmap& AImage) {
  std::filesystem::create_directories(ADossier);
  const TOctets png = AImage.SaveToPng();
  // Each UTF-16 unit is cut to one char, which works for plain ASCII names like those in the lists
  // here. The file gets the bare resource name, without an extension, and replaces one of the same
  // name.
  std::ofstream fichier(ADossier / std::string(ANom.begin(), ANom.end()), std::ios::binary | std::ios::trunc);
  fichier.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  // One check covers both cases: a stream that could not be opened is in the failed state too, and
  // the write on it does nothing.
  if (!fichier) throw std::runtime_error("Image non écrite dans " + ADossier.string());
}

}  // namespace

const std::vector<std::u16string>& NomsIcones() {
  static const std::vector<std::u16string> noms{u"AttentionPetit", u"MessageInformationIcone", u"MessageConfirmationIcone",
                                                u"Bouclier", u"MessageErreurIcone"};
  return noms;
}

TBitmap DessinerIcone(const std::u16string& ANom) {
  const auto& noms = NomsIcones();
  // Checked first because the last branch below takes whatever is left: without this a misspelled
  // name would come out as the blue "?" badge, which is how "MessageConfirmationIcone" is drawn.
  if (std::find(noms.begin(), noms.end(), ANom) == noms.end()) throw std::invalid_argument("Icône inconnue");
  TBitmap image(KCote, KCote);
  TCanvas& c = image.Canvas();
  c.Brush.Color = clFuchsia;
  c.FillRect(Rect(0, 0, KCote, KCote));
  c.Pen = TPen{0x1C1C1C, 1, TPenStyle::psSolid, TPenMode::pmCopy};
  std::u16string signe;
  if (ANom == u"AttentionPetit") {
    // A warning sign: a yellow triangle with "!".
    c.Brush.Color = 0x00CCFF;
    c.Polygon({{7, 1}, {14, 14}, {1, 14}});
    signe = u"!";
  } else if (ANom == u"Bouclier") {
    // The mark of the actions that need the administrator rights: a shield, blue and yellow.
    c.Brush.Color = 0xC07020;
    c.Polygon({{8, 1}, {14, 3}, {14, 8}, {8, 15}, {2, 8}, {2, 3}});
    // Two yellow fields, upper right and lower left, divide the blue shield into quarters. The pen
    // turns yellow with the brush, so they get no dark edge.
    c.Pen.Color = 0x00C8F0;
    c.Brush.Color = 0x00C8F0;
    c.Polygon({{8, 2}, {13, 4}, {13, 8}, {8, 8}});
    c.Polygon({{8, 8}, {3, 8}, {8, 14}});
  } else if (ANom == u"MessageErreurIcone") {
    // A red round badge struck by a white cross.
    c.Brush.Color = 0x2828C8;
    c.Ellipse(1, 1, 15, 15);
    c.Pen = TPen{clWhite, 2, TPenStyle::psSolid, TPenMode::pmCopy};
    c.MoveTo(5, 5);
    c.LineTo(11, 11);
    c.MoveTo(11, 5);
    c.LineTo(5, 11);
  } else {
    // A round badge: "i" on green for information, "?" on blue for a question.
    c.Brush.Color = ANom == u"MessageInformationIcone" ? TColor(0x3C9C3C) : TColor(0xB0603C);
    c.Ellipse(1, 1, 15, 15);
    signe = ANom == u"MessageInformationIcone" ? u"i" : u"?";
  }
  c.Font = TFont{u"Arial", -10, ANom == u"AttentionPetit" ? clBlack : clWhite, fsBold, 0};
  // The clear brush keeps the text from painting its rectangle over the badge.
  c.Brush.Style = TBrushStyle::bsClear;
  // The box starts at 4 instead of 2 for the warning sign, which moves the centred "!" down into
  // the wider part of the triangle.
  TRect texte = Rect(1, ANom == u"AttentionPetit" ? 4 : 2, 15, 15);
  c.TextRect(texte, signe, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  image.LibererCanvas();
  RendreMagentaTransparent(image);
  return image;
}

TBitmap DessinerCurseur(const std::u16string& ANom) {
  const auto& noms = NomsCurseurs();
  const auto trouve = std::find(noms.begin(), noms.end(), ANom);
  if (trouve == noms.end()) throw std::invalid_argument("Curseur inconnu");
  const int numero = int(trouve - noms.begin()) + 1;
  constexpr int KTaille = 32;
  TBitmap image(KTaille, KTaille);
  TCanvas& c = image.Canvas();
  c.Brush.Color = clFuchsia;
  c.FillRect(Rect(0, 0, KTaille, KTaille));
  // The arrow, its tip on the hot spot.
  c.Pen = TPen{clBlack, 1, TPenStyle::psSolid, TPenMode::pmCopy};
  c.Brush.Color = clWhite;
  c.Polygon({{0, 0}, {0, 16}, {4, 12}, {7, 19}, {9, 18}, {6, 11}, {11, 11}});
  // The mark: a square in the cursor's colour with its number.
  c.Brush.Color = CouleurMarque(ANom);
  c.Rectangle(14, 16, 31, 31);
  // White digits would vanish on the white mark of "CurseurPinceauBlanc", so that one gets black.
  c.Font = TFont{u"Arial", -9, CouleurMarque(ANom) == clWhite ? clBlack : clWhite, fsBold, 0};
  c.Brush.Style = TBrushStyle::bsClear;
  TRect texte = Rect(14, 16, 31, 31);
  const std::string chiffres = std::to_string(numero);
  c.TextRect(texte, std::u16string(chiffres.begin(), chiffres.end()), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  image.LibererCanvas();
  RendreMagentaTransparent(image);
  return image;
}

const std::vector<std::u16string>& NomsImagesListes() {
  static const std::vector<std::u16string> noms{
      u"ClefPourListe", u"CrayonPourListe", u"PoubellePourListe", u"PlusPourListe", u"DeployerPourListe",
      u"BtnListeVide",  u"CopierPourListe", u"RecherchePourListe", u"CumulLight",   u"CumulClair",
      u"CumulMoyen",    u"CumulFonce",      u"CumulSombre",        u"CumulSans"};
  return noms;
}

TBitmap DessinerCurseurTri() {
  TBitmap image(9, 9);
  TCanvas& c = image.Canvas();
  c.Brush.Color = clFuchsia;
  c.FillRect(Rect(0, 0, 9, 9));
  // Takes the colours straight from the set rather than through Teinte, so gGrise plays no part in
  // this picture.
  c.Pen.Color = JeuOlive()[7];
  c.Brush.Color = JeuOlive()[5];
  c.Polygon({{0, 1}, {8, 1}, {4, 8}});
  image.LibererCanvas();
  image.Transparent = true;
  image.TransparentColor = clFuchsia;
  return image;
}

const std::vector<std::u16string>& NomsImagesSimples() {
  static const std::vector<std::u16string> noms = [] {
    std::vector<std::u16string> tous{u"CocheVerte", u"CocheGrise", u"CocheCroixRouge", u"CocheCroixGrise"};
    tous.insert(tous.end(), {u"CocheVerteAvecCadre", u"CocheGriseAvecCadre", u"CocheVideAvecCadre"});
    tous.push_back(u"VerrouRouge");
    // Dessiner does not know the icons, so DessinerImageSimple sends them to DessinerIcone. An
    // icon added to NomsIcones joins this list by itself.
    tous.insert(tous.end(), NomsIcones().begin(), NomsIcones().end());
    return tous;
  }();
  return noms;
}

TBitmap DessinerImageSimple(const std::u16string& ANom) {
  const auto& icones = NomsIcones();
  if (std::find(icones.begin(), icones.end(), ANom) != icones.end()) return DessinerIcone(ANom);
  TBitmap image(KCote, KCote);
  TCanvas& c = image.Canvas();
  c.Brush.Color = clFuchsia;
  c.FillRect(Rect(0, 0, KCote, KCote));
  Dessiner(c, ANom);
  image.LibererCanvas();
  RendreMagentaTransparent(image);
  return image;
}

TBitmap DessinerImageUnEtat(const std::u16string& ANom) {
  TBitmap image(KCote, KCote);
  TCanvas& c = image.Canvas();
  c.Brush.Color = clFuchsia;
  c.FillRect(Rect(0, 0, KCote, KCote));
  Dessiner(c, ANom);
  image.LibererCanvas();
  // The difference from DessinerImageSimple: the magenta pixels stay and are declared transparent,
  // as in the six-state pictures, while the other function writes alpha.
  image.Transparent = true;
  image.TransparentColor = clFuchsia;
  return image;
}

TBitmap DessinerLogoPatience() {
  constexpr int c = KCoteLogoPatience;
  TBitmap image(c, c);
  TCanvas& canvas = image.Canvas();
  canvas.Brush.Color = clFuchsia;
  canvas.FillRect(Rect(0, 0, c, c));
  // The round frame, then the glass: two triangles meeting at the centre, sand below, caps.
  canvas.Pen.Color = Teinte(7);
  canvas.Pen.Width = 2;
  canvas.Brush.Color = Teinte(0);
  canvas.Ellipse(2, 2, c - 2, c - 2);
  canvas.Pen.Width = 1;
  canvas.Brush.Color = Teinte(2);
  // The frame follows c, but the points of the glass are fixed numbers around column 32, so a
  // change of KCoteLogoPatience would mean moving them as well. The neck is two wide, from 31 to
  // 33 at row 32, where the upper and lower parts meet.
  canvas.Polygon({{20, 16}, {44, 16}, {33, 32}, {44, 48}, {20, 48}, {31, 32}});
  canvas.Brush.Color = Teinte(5);
  canvas.Polygon({{24, 47}, {40, 47}, {32, 38}});
  canvas.Polygon({{26, 20}, {38, 20}, {32, 28}});
  canvas.Brush.Color = Teinte(7);
  canvas.FillRect(Rect(17, 12, 47, 16));
  canvas.FillRect(Rect(17, 48, 47, 52));
  image.LibererCanvas();
  RendreMagentaTransparent(image);
  return image;
}

void GenererModuleImages(const std::string& ADossier) {
  // The subfolder is the resource type and the file name the resource name. Files are written one
  // by one: an exception from a drawing or a write ends the run and leaves those already written.
  const std::filesystem::path dossier(ADossier);
  for (const std::u16string& nom : NomsImagesStandard()) EcrireModule(dossier / "BITMAP", nom, DessinerImageNommee(nom));
  for (const std::u16string& nom : NomsCurseurs()) EcrireModule(dossier / "CURSOR", nom, DessinerCurseur(nom));
  // The PNG pictures of six states, with an alpha channel.
  const auto ecrirePng = [&dossier](const std::u16string& ANom) {
    TBitmap image = DessinerImageNommee(ANom);
    // DessinerImageNommee only marks magenta as transparent, so the alpha has to be put in before
    // the picture is written.
    RendreMagentaTransparent(image);
    EcrireModule(dossier / "RCDATA", ANom, image);
  };
  for (const std::u16string& nom : NomsImagesPng()) ecrirePng(nom);
  for (const std::u16string& nom : NomsImagesSimples()) EcrireModule(dossier / "RCDATA", nom, DessinerImageSimple(nom));
  for (const std::u16string& nom : NomsImagesListes()) EcrireModule(dossier / "BITMAP", nom, DessinerImageNommee(nom));
  EcrireModule(dossier / "BITMAP", u"TriCurseur", DessinerCurseurTri());
  // The controller's skin pictures, the pictures of its views and of the plannings' applications.
  for (const std::u16string& nom : NomsImagesSkinsControleur())
    EcrireModule(dossier / "BITMAP", nom, ImageSkinUnSeulEtat(nom) ? DessinerImageUnEtat(nom) : DessinerImageNommee(nom));
  for (const std::u16string& nom : NomsImagesVues()) ecrirePng(nom);
  // One picture each, unlike the views. The grey names pass through Dessiner to
  // DessinerImageControleur, which strips the suffix and greys the shades.
  for (const std::u16string& nom : NomsImagesApplications()) EcrireModule(dossier / "RCDATA", nom, DessinerImageSimple(nom));
  // The backgrounds of the lettered planning pictures.
  for (const std::u16string& nom : NomsFondsLettres()) EcrireModule(dossier / "RCDATA", nom, DessinerFondLettre(nom));
  EcrireModule(dossier / "RCDATA", KNomLogoPatience, DessinerLogoPatience());
  EcrireLogos(ADossier);
}
