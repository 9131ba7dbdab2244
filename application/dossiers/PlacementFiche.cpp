/*
 * Saves a window's placement as one registry text and puts it back later. Saving joins the
 * maximised flag and the normal rectangle; restoring reads the text, parses it strictly, and
 * applies it or falls back to a computed default position. Both directions build the key and value
 * name the same way, so a placement is found again only with the same sub-keys, window class and
 * suffix. Without the registry root or instance, neither does anything.
 */
#include "application/dossiers/PlacementFiche.h"

#include <algorithm>

#include "application/dossiers/RegistreApplication.h"
#include "foundation/support/String.h"

namespace {

// The root already ends with a backslash, so none is added before "Windows"; sub-keys "A" and "B"
// give root + "Windows\A\B".
String CleFenetres(const std::vector<String>& ASousCles) {
  String cle = RacineRegistreApplication() + u"Windows";
  for (const String& s : ASousCles) cle += u"\\" + s;
  return cle;
}

// Edges may touch: a window that fills the outer rectangle exactly still counts as inside.
bool Contient(const TRectangle& AExterieur, const TRectangle& AInterieur) {
  return AInterieur.Left >= AExterieur.Left && AInterieur.Top >= AExterieur.Top &&
         AInterieur.Right <= AExterieur.Right && AInterieur.Bottom <= AExterieur.Bottom;
}

// The saved text split strictly at ";": five numbers, else nothing.
bool LireValeur(const String& ATexte, std::vector<Integer>& ANombres) {
  ANombres.clear();
  std::size_t debut = 0;
  for (;;) {
    const std::size_t fin = ATexte.find(u';', debut);
    Integer n = 0;
    const std::u16string_view partie =
        std::u16string_view(ATexte).substr(debut, fin == String::npos ? String::npos : fin - debut);
    // One part that is not a number refuses the whole text, so a damaged value is never half
    // applied.
    if (!TryStrToInt(partie, n)) return false;
    ANombres.push_back(n);
    if (fin == String::npos) break;
    debut = fin + 1;
  }
  // The caller reads indexes 0 to 4 without checking, which holds only because of this count.
  // "1;2;3;4;5;" is refused too, since its final ";" opens a sixth part.
  return ANombres.size() == 5;
}

void Centrer(IFichePlacement& AFiche, const TRectangle& ACadre, const TRectangle* AMinimum) {
  const TRectangle r = AFiche.Rectangle();
  // A window 800 wide in a frame from 0 to 1920 gets x = 0 + (1920 - 800) / 2 = 560.
  Integer x = ACadre.Left + (ACadre.Largeur() - r.Largeur()) / 2;
  Integer y = ACadre.Top + (ACadre.Hauteur() - r.Hauteur()) / 2;
  if (AMinimum) {
    // A window larger than its frame gets a start before the frame: 2000 wide in 1920 gives -40.
    // Raising it to the minimum keeps the top left corner on the screens, and the overflow goes
    // right and down.
    x = std::max(x, AMinimum->Left);
    y = std::max(y, AMinimum->Top);
  }
  AFiche.Deplacer(x, y);
}

void PositionParDefaut(IFichePlacement& AFiche, const TGeometrieEcrans& AEcrans, Integer APosition) {
  const TRectangle* minimum = &AEcrans.EcranVirtuel;
  switch (APosition) {
    case PositionCentreEcran:
      Centrer(AFiche, AEcrans.EcranPrincipal, minimum);
      break;
    case PositionCentreBureau:
      Centrer(AFiche, AEcrans.EcranVirtuel, nullptr);
      break;
    case PositionCentreFichePrincipale:
    case PositionCentreProprietaire: {
      IFichePlacement* cadre = APosition == PositionCentreProprietaire ? AFiche.FicheProprietaire() : nullptr;
      // The frame is the owner, else the main form, else the primary screen. A window that turns
      // out to be its own frame also takes the primary screen, as centring it on itself would not
      // move it.
      if (cadre == nullptr) cadre = AEcrans.FichePrincipale;
      if (cadre == &AFiche) cadre = nullptr;
      Centrer(AFiche, cadre ? cadre->Rectangle() : AEcrans.EcranPrincipal, minimum);
      break;
    }
    default:
      AFiche.Deplacer(0, 0);
  }
}

}  // namespace

void SauverPlacementFiche(const IFichePlacement& AFiche, const std::vector<String>& ASousCles, const String& ASuffixe) {
  if (RacineRegistreApplication().empty() || !RegistreApplication()) return;
  const TRectangle r = AFiche.PositionNormale();
  const String valeur = String(AFiche.EstMaximisee() ? u"1" : u"0") + u";" + IntToStr(r.Top) + u";" +
                        IntToStr(r.Left) + u";" + IntToStr(r.Bottom) + u";" + IntToStr(r.Right);
  RegistreApplication()->EcrireUserClef(CleFenetres(ASousCles), AFiche.NomClasse() + ASuffixe, valeur);
}

bool RestaurerPlacementFiche(IFichePlacement& AFiche, const TGeometrieEcrans& AEcrans, Integer APositionParDefaut,
                             const std::vector<String>& ASousCles, const String& ASuffixe) {
  if (RacineRegistreApplication().empty() || !RegistreApplication()) return false;
  TRegistreApplication& registre = *RegistreApplication();
  const String valeur = registre.LireUserClef(CleFenetres(ASousCles), AFiche.NomClasse() + ASuffixe);
  bool applique = false;
  std::vector<Integer> n;
  if (!registre.WasError() && LireValeur(valeur, n)) {
    // The text holds top before left and bottom before right, while the rectangle starts with
    // Left, hence the crossed indexes. "0;10;20;310;420" gives Left 20, Top 10, Right 420, Bottom
    // 310: 400 wide, 300 high.
    const TRectangle normale{n[2], n[1], n[4], n[3]};
    const bool maximisee = n[0] != 0;
    if (maximisee || Contient(AEcrans.Bureau, normale)) {
      AFiche.AppliquerPlacement(normale, maximisee);
      applique = true;
    }
  }
  if (!applique && APositionParDefaut != 0) PositionParDefaut(AFiche, AEcrans, APositionParDefaut);
  return applique;
}
