/*
 * Turns a picture name into a drawing made of bars, polygons and ellipses on a 16 × 16 grid.
 * DessinerImageControleur finds the name in a fixed table, sets the starting pen and brush and
 * runs the function stored there; the small helpers at the top are the shapes these functions
 * share. Colours are asked from the caller by shade number, so one drawing serves normal, disabled
 * and grey pictures alike. The name lists further down are tied to the table: a drawing named in
 * neither the views nor the applications counts as a skin picture.
 */
#include "resources/images/ImagesControleur.h"

#include <algorithm>
#include <map>
#include <string_view>

namespace {

using TTeinte = std::function<TColor(int)>;
using TDessin = void (*)(TCanvas&, const TTeinte&);

// Fills the area without an outline, unlike Rectangle, and leaves the brush on ATeinte, so a shape
// filled afterwards has to set its own shade first.
void Barre(TCanvas& C, const TTeinte& T, int AGauche, int AHaut, int ADroite, int ABas, int ATeinte) {
  C.Brush.Color = T(ATeinte);
  C.FillRect(Rect(AGauche, AHaut, ADroite, ABas));
}

void Plus(TCanvas& C, const TTeinte& T, bool AVertical) {
  Barre(C, T, 3, 7, 13, 9, 7);
  if (AVertical) Barre(C, T, 7, 3, 9, 13, 7);
}

void Points(TCanvas& C, const TTeinte& T, int ACote) {
  // Columns start at 2, 7 and 12. The height is split around row 8: a side of 2 covers rows 7 and
  // 8, a side of 1 covers row 8 alone.
  for (int i = 0; i < 3; ++i) Barre(C, T, 2 + i * 5, 8 - ACote / 2, 2 + i * 5 + ACote, 8 + ACote - ACote / 2, 7);
}

void Fleche(TCanvas& C, const TTeinte& T, bool AHaut) {
  C.Brush.Color = T(5);
  C.Polygon(AHaut ? std::vector<TPoint>{{2, 11}, {14, 11}, {8, 4}} : std::vector<TPoint>{{2, 5}, {14, 5}, {8, 12}});
}

void Boite(TCanvas& C, const TTeinte& T, bool AOuverte) {
  C.Brush.Color = T(0);
  C.Rectangle(3, 3, 12, 12);
  Barre(C, T, 5, 7, 10, 8, 7);
  // The upright bar turns the minus into a plus: a closed line shows plus, an opened one minus.
  if (!AOuverte) Barre(C, T, 7, 5, 8, 10, 7);
}

void Crayon(TCanvas& C, const TTeinte& T) {
  C.Brush.Color = T(4);
  C.Polygon({{11, 1}, {15, 5}, {6, 14}, {2, 10}});
  C.Brush.Color = T(7);
  C.Polygon({{2, 10}, {6, 14}, {1, 15}});
}

void Feuille(TCanvas& C, const TTeinte& T, int AGauche, int AHaut, int ATeinte) {
  C.Brush.Color = T(ATeinte);
  C.Rectangle(AGauche, AHaut, AGauche + 9, AHaut + 11);
}

// The figure is twelve wide from ADecalage, so two calls with different offsets give people
// standing side by side, the later one in front.
void Silhouette(TCanvas& C, const TTeinte& T, int ADecalage, int ATeinte) {
  C.Brush.Color = T(ATeinte);
  C.Ellipse(ADecalage + 3, 1, ADecalage + 9, 7);
  const int x = ADecalage;
  C.Polygon({{x, 15}, {x + 1, 10}, {x + 3, 8}, {x + 9, 8}, {x + 11, 10}, {x + 12, 15}});
}

void Lignes(TCanvas& C, const TTeinte& T, const std::vector<std::pair<int, int>>& ALignes) {
  // Each line is two high and the next starts four lower: 2, 6, 10, 14. The fourth ends at 16, the
  // edge of the grid, so a fifth would fall outside it.
  int y = 2;
  for (const auto& [gauche, droite] : ALignes) {
    Barre(C, T, gauche, y, droite, y + 2, 7);
    y += 4;
  }
}

void Rotation(TCanvas& C, const TTeinte& T, bool AHoraire) {
  // The clear brush leaves the inside of the ring as it was. Style and width are put back before
  // the arrowhead, which needs a solid fill, and for whatever is drawn next on this canvas.
  C.Pen.Width = 2;
  C.Brush.Style = TBrushStyle::bsClear;
  C.Ellipse(2, 2, 14, 14);
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Pen.Width = 1;
  C.Brush.Color = T(7);
  C.Polygon(AHoraire ? std::vector<TPoint>{{11, 8}, {15, 8}, {13, 11}} : std::vector<TPoint>{{1, 8}, {5, 8}, {3, 11}});
}

// The lessons' display buttons: one bar a group kind of the name, darker for a promotion.
void Cours(TCanvas& C, const TTeinte& T, const std::u16string& ANom) {
  std::vector<int> teintes;
  for (size_t debut = 0; debut < ANom.size();) {
    // The search starts one past the word's beginning, so a '+' stays at the head of the next
    // word: "Promo+TD" gives "Promo" and "+TD", shades 6 and 3. Starting at debut itself would
    // find the same sign again and never advance. "Promo" is tested before "TD"; a word with
    // neither, such as "Groupe", takes shade 4.
    size_t fin = ANom.find(u'+', debut + 1);
    if (fin == std::u16string::npos) fin = ANom.size();
    const std::u16string mot = ANom.substr(debut, fin - debut);
    teintes.push_back(mot.find(u"Promo") != std::u16string::npos ? 6 : mot.find(u"TD") != std::u16string::npos ? 3 : 4);
    debut = fin;
  }
  // The fourteen rows are shared in whole pixels: two words give 7 each, three give 4 and leave
  // two rows free at the bottom. ANom must not be empty, since with no word this would divide by
  // zero.
  const int hauteur = 14 / int(teintes.size());
  for (size_t i = 0; i < teintes.size(); ++i) {
    C.Brush.Color = T(teintes[i]);
    C.Rectangle(1, 1 + int(i) * hauteur, 15, 1 + int(i + 1) * hauteur);
  }
}

void Roue(TCanvas& C, const TTeinte& T) {
  C.Brush.Color = T(5);
  C.Ellipse(3, 3, 13, 13);
  for (const TRect& dent : {Rect(7, 1, 9, 4), Rect(7, 12, 9, 15), Rect(1, 7, 4, 9), Rect(12, 7, 15, 9)}) Barre(C, T, dent.Left, dent.Top, dent.Right, dent.Bottom, 6);
  C.Brush.Color = T(0);
  C.Ellipse(6, 6, 10, 10);
}

// The applications of the plannings list: a server tower for a planning's data server, a globe
// for its HTTP publication, a window showing code for its web service.
void Serveur(TCanvas& C, const TTeinte& T) {
  C.Brush.Color = T(5);
  C.Rectangle(3, 1, 13, 15);
  Barre(C, T, 5, 3, 11, 5, 1);
  Barre(C, T, 5, 6, 11, 8, 1);
  Barre(C, T, 9, 11, 11, 13, 0);
}

void Globe(TCanvas& C, const TTeinte& T) {
  C.Brush.Color = T(2);
  C.Ellipse(1, 1, 15, 15);
  // A solid brush would paint over the disc; the clear one adds only the outline of the inner
  // ellipse.
  C.Brush.Style = TBrushStyle::bsClear;
  C.Ellipse(5, 1, 11, 15);
  C.Brush.Style = TBrushStyle::bsSolid;
  C.MoveTo(1, 8);
  C.LineTo(15, 8);
  C.MoveTo(3, 4);
  C.LineTo(13, 4);
  C.MoveTo(3, 11);
  C.LineTo(13, 11);
}

void ServiceWeb(TCanvas& C, const TTeinte& T) {
  C.Brush.Color = T(0);
  C.Rectangle(1, 2, 15, 14);
  Barre(C, T, 1, 2, 15, 5, 5);
  C.Polyline({{6, 7}, {4, 9}, {6, 11}});
  C.Polyline({{10, 7}, {12, 9}, {10, 11}});
}

// The table is built on the first call and kept for the whole run. The lambdas capture nothing,
// which lets them be stored as plain function pointers of type TDessin; a value that a drawing
// needs has to be written in its body.
const std::map<std::u16string, TDessin>& Dessins() {
  static const std::map<std::u16string, TDessin> dessins{
      {u"+AjoutItem", [](TCanvas& C, const TTeinte& T) { Plus(C, T, true); }},
      {u"+RetraitItem", [](TCanvas& C, const TTeinte& T) { Plus(C, T, false); }},
      // The empty button: its frame only, drawn by the button.
      {u"BtnVide", [](TCanvas&, const TTeinte&) {}},
      {u"Btn3Points", [](TCanvas& C, const TTeinte& T) { Points(C, T, 2); }},
      {u"Btn3PointsPetit", [](TCanvas& C, const TTeinte& T) { Points(C, T, 1); }},
      {u"ModifEnMultiSelection",
       [](TCanvas& C, const TTeinte& T) {
         Feuille(C, T, 1, 1, 2);
         Feuille(C, T, 4, 4, 1);
         Crayon(C, T);
       }},
      {u"FlecheVersLeHautPourListe", [](TCanvas& C, const TTeinte& T) { Fleche(C, T, true); }},
      {u"FlecheVersLeBasPourListe", [](TCanvas& C, const TTeinte& T) { Fleche(C, T, false); }},
      {u"crayon", [](TCanvas& C, const TTeinte& T) { Crayon(C, T); }},
      {u"DeployerDetailLigne", [](TCanvas& C, const TTeinte& T) { Boite(C, T, false); }},
      {u"DeployerDetailLigneFerme", [](TCanvas& C, const TTeinte& T) { Boite(C, T, false); }},
      {u"DeployerDetailLigneOuvert", [](TCanvas& C, const TTeinte& T) { Boite(C, T, true); }},
      {u"choixFamille",
       [](TCanvas& C, const TTeinte& T) {
         for (int i = 0; i < 3; ++i) {
           // Shades 3, 5 and 7 from left to right, in boxes that touch: 1 to 6, 6 to 11, 11 to 16.
           C.Brush.Color = T(3 + i * 2);
           C.Rectangle(1 + i * 5, 5, 6 + i * 5, 11);
         }
       }},
      {u"IntervertirColonne",
       [](TCanvas& C, const TTeinte& T) {
         Barre(C, T, 2, 2, 6, 14, 3);
         Barre(C, T, 10, 2, 14, 14, 6);
         C.Brush.Color = T(7);
         C.Polygon({{6, 8}, {10, 5}, {10, 11}});
       }},
      {u"IntervertirLigneDerriere",
       [](TCanvas& C, const TTeinte& T) {
         Barre(C, T, 2, 2, 14, 6, 6);
         Barre(C, T, 2, 10, 14, 14, 3);
         // Points from the darker bar to the lighter one and comes last, since its base and tip
         // lie over the two bars.
         Fleche(C, T, false);
       }},
      {u"IntervertirLigneDevant",
       [](TCanvas& C, const TTeinte& T) {
         Barre(C, T, 2, 2, 14, 6, 3);
         Barre(C, T, 2, 10, 14, 14, 6);
         Fleche(C, T, true);
       }},
      {u"CumulerListe",
       [](TCanvas& C, const TTeinte& T) {
         for (int i = 0; i < 3; ++i) {
           C.Brush.Color = T(2 + i * 2);
           C.Ellipse(2, 1 + i * 4, 14, 7 + i * 4);
         }
       }},
      {u"BtnPeriodeSkine",
       [](TCanvas& C, const TTeinte& T) {
         C.Brush.Color = T(0);
         C.Rectangle(1, 2, 15, 15);
         Barre(C, T, 1, 2, 15, 5, 6);
         for (int x = 3; x < 13; x += 4) Barre(C, T, x, 8, x + 2, 10, 5);
       }},
      {u"InsererImage",
       [](TCanvas& C, const TTeinte& T) {
         C.Brush.Color = T(0);
         C.Rectangle(1, 2, 15, 14);
         C.Brush.Color = T(5);
         C.Polygon({{2, 13}, {7, 6}, {10, 10}, {12, 8}, {14, 13}});
       }},
      {u"CorrecteurOrthographe",
       [](TCanvas& C, const TTeinte& T) {
         Lignes(C, T, {{1, 14}, {1, 10}});
         C.Pen.Width = 2;
         C.MoveTo(6, 12);
         C.LineTo(9, 15);
         C.LineTo(15, 8);
         C.Pen.Width = 1;
       }},
      {u"AfficherCoursPromo+TD", [](TCanvas& C, const TTeinte& T) { Cours(C, T, u"Promo+TD"); }},
      {u"AfficherCoursTD+Promo", [](TCanvas& C, const TTeinte& T) { Cours(C, T, u"TD+Promo"); }},
      {u"AfficherCoursTD+TD", [](TCanvas& C, const TTeinte& T) { Cours(C, T, u"TD+TD"); }},
      {u"AfficherCoursGroupe+Promo+TD", [](TCanvas& C, const TTeinte& T) { Cours(C, T, u"Groupe+Promo+TD"); }},
      {u"AfficherCours+PromoLiee", [](TCanvas& C, const TTeinte& T) { Cours(C, T, u"Cours+PromoLiee"); }},
      {u"AfficherCours+PromoLieePromo", [](TCanvas& C, const TTeinte& T) { Cours(C, T, u"Cours+PromoLiee+Promo"); }},
      {u"BtnCoursNonPlaces",
       [](TCanvas& C, const TTeinte& T) {
         for (int x = 1; x < 15; x += 3) {
           Barre(C, T, x, 2, x + 2, 3, 6);
           Barre(C, T, x, 13, x + 2, 14, 6);
         }
         Barre(C, T, 4, 6, 12, 10, 4);
       }},
      {u"Corbeille",
       [](TCanvas& C, const TTeinte& T) {
         Barre(C, T, 2, 2, 14, 4, 7);
         C.Brush.Color = T(4);
         C.Polygon({{3, 5}, {13, 5}, {12, 15}, {4, 15}});
       }},
      {u"Duplication",
       [](TCanvas& C, const TTeinte& T) {
         Feuille(C, T, 1, 1, 2);
         Feuille(C, T, 6, 4, 4);
       }},
      {u"AfficherCours+DemandeReservation",
       [](TCanvas& C, const TTeinte& T) {
         // A name without '+' makes one bar over the full fourteen rows, in shade 4, as the ground
         // for the disc.
         Cours(C, T, u"Cours");
         C.Brush.Color = T(0);
         C.Ellipse(7, 7, 15, 15);
       }},
      {u"OeilPourScrollInactif",
       [](TCanvas& C, const TTeinte& T) {
         C.Brush.Color = T(0);
         C.Ellipse(1, 4, 15, 12);
         C.Brush.Color = T(7);
         C.Ellipse(6, 5, 10, 11);
       }},
      {u"PortraitSilhouette", [](TCanvas& C, const TTeinte& T) { Silhouette(C, T, 2, 5); }},
      {u"AnciensEtudiantsPourBandeauTitre",
       [](TCanvas& C, const TTeinte& T) {
         Silhouette(C, T, 0, 3);
         Silhouette(C, T, 5, 6);
       }},
      {u"MasquerCoursAnnules",
       [](TCanvas& C, const TTeinte& T) {
         Cours(C, T, u"Cours");
         C.Pen.Width = 2;
         C.MoveTo(2, 2);
         C.LineTo(14, 14);
         C.MoveTo(14, 2);
         C.LineTo(2, 14);
         C.Pen.Width = 1;
       }},
      {u"AfficherCoursPere",
       [](TCanvas& C, const TTeinte& T) {
         Barre(C, T, 1, 9, 15, 15, 4);
         Fleche(C, T, true);
       }},
      {u"OutilPourListe", [](TCanvas& C, const TTeinte& T) { Roue(C, T); }},
      {u"AgrandissementFicheCours",
       [](TCanvas& C, const TTeinte& T) {
         C.Brush.Color = T(7);
         C.Polygon({{1, 1}, {7, 1}, {1, 7}});
         C.Polygon({{15, 15}, {9, 15}, {15, 9}});
         C.Pen.Width = 2;
         C.MoveTo(3, 3);
         C.LineTo(13, 13);
         C.Pen.Width = 1;
       }},
      {u"TriPourParametres", [](TCanvas& C, const TTeinte& T) { Lignes(C, T, {{1, 15}, {1, 11}, {1, 7}}); }},
      {u"TexteCentre", [](TCanvas& C, const TTeinte& T) { Lignes(C, T, {{1, 15}, {4, 12}, {2, 14}}); }},
      {u"TexteFerGauche", [](TCanvas& C, const TTeinte& T) { Lignes(C, T, {{1, 15}, {1, 10}, {1, 13}}); }},
      {u"TexteFerDroite", [](TCanvas& C, const TTeinte& T) { Lignes(C, T, {{1, 15}, {6, 15}, {3, 15}}); }},
      {u"Rotation+90", [](TCanvas& C, const TTeinte& T) { Rotation(C, T, true); }},
      {u"Rotation-90", [](TCanvas& C, const TTeinte& T) { Rotation(C, T, false); }},
      // The one-state accumulation levels, as the buttons' ones.
      {u"CumulSombre1Etat", [](TCanvas& C, const TTeinte& T) { C.Brush.Color = T(7); C.Ellipse(2, 2, 14, 14); }},
      {u"CumulFonce1Etat", [](TCanvas& C, const TTeinte& T) { C.Brush.Color = T(5); C.Ellipse(2, 2, 14, 14); }},
      {u"CumulMoyen1Etat", [](TCanvas& C, const TTeinte& T) { C.Brush.Color = T(4); C.Ellipse(2, 2, 14, 14); }},
      {u"CumulClair1Etat", [](TCanvas& C, const TTeinte& T) { C.Brush.Color = T(2); C.Ellipse(2, 2, 14, 14); }},
      // The views of the main window.
      {u"AffichageListe", [](TCanvas& C, const TTeinte& T) { Lignes(C, T, {{1, 15}, {1, 15}, {1, 15}, {1, 15}}); }},
      {u"AffichageProfilAutorisation",
       [](TCanvas& C, const TTeinte& T) {
         C.Brush.Color = T(5);
         C.Ellipse(1, 4, 9, 12);
         Barre(C, T, 8, 7, 15, 9, 7);
         Barre(C, T, 12, 9, 14, 12, 7);
         C.Brush.Color = T(0);
         C.Ellipse(3, 6, 7, 10);
       }},
      {u"AffichageAffectation",
       [](TCanvas& C, const TTeinte& T) {
         Silhouette(C, T, 0, 5);
         C.Brush.Color = T(7);
         C.Polygon({{10, 5}, {15, 8}, {10, 11}});
       }},
      {u"AffichageParametres", [](TCanvas& C, const TTeinte& T) { Roue(C, T); }},
      // The applications of the plannings list (their grey variants are drawn from them).
      {u"IdentificationApplicationServeur", [](TCanvas& C, const TTeinte& T) { Serveur(C, T); }},
      {u"IdentificationApplicationNet", [](TCanvas& C, const TTeinte& T) { Globe(C, T); }},
      {u"IdentificationApplicationServiceWeb", [](TCanvas& C, const TTeinte& T) { ServiceWeb(C, T); }},
  };
  return dessins;
}

constexpr std::u16string_view KSuffixeGris = u"Gris";

// The shade's grey of the same lightness.
TColor Gris(TColor ACouleur) {
  const int rouge = int(ACouleur & 0xFF), vert = int((ACouleur >> 8) & 0xFF), bleu = int((ACouleur >> 16) & 0xFF);
  // The weights add up to 100, so the result stays within 0 to 255 and white stays white. 0xE5FFFE
  // has red 254, green 255 and blue 229: (7620 + 15045 + 2519) / 100 = 251, so the grey is
  // 0xFBFBFB.
  const int gris = (rouge * 30 + vert * 59 + bleu * 11) / 100;
  return TColor(gris | (gris << 8) | (gris << 16));
}

bool Parmi(const std::vector<std::u16string>& ANoms, const std::u16string& ANom) {
  return std::find(ANoms.begin(), ANoms.end(), ANom) != ANoms.end();
}

}  // namespace

const std::vector<std::u16string>& NomsImagesSkinsControleur() {
  static const std::vector<std::u16string> noms = [] {
    std::vector<std::u16string> tous;
    // A drawing added to the table joins the skin pictures by itself; a view or an application
    // must also be put in its own list, or it would be generated as a skin picture too. The grey
    // application names have no entry in the table, so they do not come up here.
    for (const auto& [nom, dessin] : Dessins())
      if (!Parmi(NomsImagesVues(), nom) && !Parmi(NomsImagesApplications(), nom)) tous.push_back(nom);
    return tous;
  }();
  return noms;
}

// Decides the layout that GenererModuleImages writes for a skin picture: one drawing for these
// names, six states for the others. "DeployerDetailLigne" without a suffix is not among them and
// gets six.
bool ImageSkinUnSeulEtat(const std::u16string& ANom) {
  return ANom.ends_with(u"1Etat") || ANom == u"DeployerDetailLigneFerme" || ANom == u"DeployerDetailLigneOuvert";
}

bool DessinerImageControleur(TCanvas& C, const std::function<TColor(int)>& ATeinte, const std::u16string& ANom) {
  // A grey variant: its application's drawing in the greys of the shades.
  if (ANom.ends_with(KSuffixeGris) && Parmi(NomsImagesApplications(), ANom)) {
    // Takes off the four letters of "Gris", so "IdentificationApplicationNetGris" runs the drawing
    // of "IdentificationApplicationNet". The shortened name no longer ends in the suffix, so the
    // call goes one level deep. The lambda holds ATeinte by reference, which works because it is
    // used only while this call runs.
    const std::u16string nom = ANom.substr(0, ANom.size() - KSuffixeGris.size());
    return DessinerImageControleur(C, [&ATeinte](int AIndex) { return Gris(ATeinte(AIndex)); }, nom);
  }
  const auto dessin = Dessins().find(ANom);
  // Returns before the canvas is touched, so the caller can go on to its own names.
  if (dessin == Dessins().end()) return false;
  // The starting state for drawings that set nothing themselves: darkest outline, width one,
  // middle fill. The brush style is not reset here, so a drawing that switches to bsClear has to
  // go back to bsSolid before it ends, or later fills would be missing.
  C.Pen.Color = ATeinte(7);
  C.Pen.Width = 1;
  C.Brush.Color = ATeinte(4);
  dessin->second(C, ATeinte);
  return true;
}

const std::vector<std::u16string>& NomsImagesVues() {
  static const std::vector<std::u16string> noms{u"AffichageListe", u"AffichageProfilAutorisation", u"AffichageAffectation",
                                                u"AffichageParametres"};
  return noms;
}

// A grey name needs its base name in the table, and DessinerImageControleur looks in this list
// before it strips the suffix. A new application therefore takes one table entry and two names
// here.
const std::vector<std::u16string>& NomsImagesApplications() {
  static const std::vector<std::u16string> noms{u"IdentificationApplicationServeur",     u"IdentificationApplicationNet",
                                                u"IdentificationApplicationServiceWeb", u"IdentificationApplicationServeurGris",
                                                u"IdentificationApplicationNetGris",    u"IdentificationApplicationServiceWebGris"};
  return noms;
}
