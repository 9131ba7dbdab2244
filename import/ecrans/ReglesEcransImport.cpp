/*
 * Holds the calculations and decisions behind the import windows, mostly as independent functions
 * whose result depends on their arguments alone. The check list is the part with state: Remplir
 * rebuilds the rows and both global flags from the source, then Basculer and BasculerTout change
 * them together. A class row mirrors the attribute rows that follow it, up to the next class row,
 * so row order carries the grouping. ChampsCoches finally reads the choice back from the attribute
 * rows.
 */
#include "import/ecrans/ReglesEcransImport.h"

#include <algorithm>

#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "import/noyau/CorrespondanceImport.h"

RESOURCESTRING(ReglesEcransImport_RS_HintModification, u"Ce champ sera modifié !");
RESOURCESTRING(ReglesEcransImport_RS_HintNonImporte, u"Ce champ ne sera pas importé !");
RESOURCESTRING(ReglesEcransImport_RS_HintLigne, u"Cette ligne ne sera pas importée !");
RESOURCESTRING(ReglesEcransImport_RS_HintImpossible, u"Import impossible");

namespace {

constexpr std::u16string_view KPrefixeLdap = u"LDAP://";
// The gap between the anchor and the pop-up, and the least height a pop-up keeps.
constexpr int KEcartAncre = 5;
constexpr int KHauteurMinPopup = 20;

}  // namespace

String NormaliserUrlLdap(const String& ATexte) {
  if (ATexte.empty()) return String();
  String reste = ATexte;
  // The prefix is looked for in an upper-case copy but cut from the original, so the case of the
  // server and path is kept.
  if (UpperCase(reste).starts_with(KPrefixeLdap)) reste.erase(0, KPrefixeLdap.size());
  String url = String(KPrefixeLdap) + reste;
  if (!url.ends_with(u'/')) url += u'/';
  return url;
}

String ConstruireFiltreLdap(const std::vector<String>& AClasses, const String& AFiltreUtilisateur) {
  // A class name is a value of the filter: its special characters are escaped.
  const auto classe = [](const String& AClasse) {
    // Each character is escaped in a single pass, so the backslash an escape brings in is not
    // escaped again: "a*b" becomes "a\2ab".
    String valeur;
    for (char16_t c : AClasse) {
      switch (c) {
        case u'*': valeur += u"\\2a"; break;
        case u'(': valeur += u"\\28"; break;
        case u')': valeur += u"\\29"; break;
        case u'\\': valeur += u"\\5c"; break;
        case u'\0': valeur += u"\\00"; break;
        default: valeur += c;
      }
    }
    return u"(objectclass=" + valeur + u")";
  };
  String classes;
  for (const String& c : AClasses)
    if (!c.empty()) classes += classe(c);
  // Empty names are left out of the count as they are out of the text: one real name beside an
  // empty one gets no "(|" around it.
  const std::size_t nombre = std::count_if(AClasses.begin(), AClasses.end(), [](const String& c) { return !c.empty(); });
  if (nombre == 0) classes = u"(objectclass=*)";
  else if (nombre > 1) classes = u"(|" + classes + u")";
  // A filter made of blanks counts as no filter, and trimming lets the test for parentheses see
  // the real first and last characters.
  const String filtre = Trim(AFiltreUtilisateur);
  if (filtre.empty()) return classes;
  // Written the usual way, in parentheses, the filter is taken as it is.
  const bool entoure = filtre.front() == u'(' && filtre.back() == u')';
  return u"(&" + classes + (entoure ? filtre : u"(" + filtre + u")") + u")";
}

char16_t SeparateurPremiereLigne(std::string_view AOctets) {
  constexpr char16_t KCandidats[] = {u'\t', u';', u','};
  std::size_t nombres[std::size(KCandidats)] = {};
  bool entreGuillemets = false;
  for (char octet : AOctets) {
    if (octet == '\n' || octet == '\r') break;
    // A doubled quote inside a quoted field flips the state twice and leaves it as it was. The
    // end-of-line test comes before this one, so a line break ends the scan even between quotes.
    if (octet == '"') entreGuillemets = !entreGuillemets;
    if (entreGuillemets) continue;
    for (std::size_t i = 0; i < std::size(KCandidats); ++i)
      if (octet == char(KCandidats[i])) ++nombres[i];
  }
  std::size_t meilleur = 0;
  // The strict comparison leaves a tie to the earlier candidate. For "a;b;c,d" the counts are 0, 2
  // and 1, and ";" is returned.
  for (std::size_t i = 1; i < std::size(KCandidats); ++i)
    if (nombres[i] > nombres[meilleur]) meilleur = i;
  return nombres[meilleur] == 0 ? u'\0' : KCandidats[meilleur];
}

int IndexComboClasses(const std::vector<String>& AChoisies, const std::vector<String>& AClasses, int ANbItems) {
  if (ANbItems <= 0) return -1;
  if (AChoisies.size() >= 2) return 0;
  if (AChoisies.size() == 1) {
    const auto it = std::find_if(AClasses.begin(), AClasses.end(), [&](const String& c) { return SameText(c, AChoisies[0]); });
    const int index = it == AClasses.end() ? 0 : static_cast<int>(it - AClasses.begin()) + 1;
    // A place beyond the combo's items falls back to item 0: the second class gives 2, valid with
    // three items but replaced by 0 with two.
    return index < ANbItems ? index : 0;
  }
  return ANbItems >= 2 ? 1 : 0;
}

TRect PlacerPresDeLAncre(const TRect& AAncre, int ALargeur, int AHauteur, const TRect& AZone) {
  int x = AAncre.Right + KEcartAncre;
  int y = AAncre.Bottom + KEcartAncre;
  int h = AHauteur;
  const int depasseDroite = x + ALargeur - AZone.Right;
  const int depasseBas = y + h - AZone.Bottom;
  // Moving back on both axes would lay the pop-up over its anchor, so one axis jumps to the other
  // side of it. With an anchor of left 1800, right 1900, bottom 1000, a zone ending at 1920 x 1040
  // and a 300 x 200 pop-up, x goes from 1905 to 1495 and y from 1005 to 840.
  if (depasseDroite > 0 && depasseBas > 0) {
    if (ALargeur > h) {
      x = std::max<int>(AZone.Left, AAncre.Left - KEcartAncre - ALargeur);
      y -= depasseBas;
    } else {
      x -= depasseDroite;
      y = std::max<int>(AZone.Top, AAncre.Top - KEcartAncre - h);
    }
  } else if (depasseDroite > 0) {
    x -= depasseDroite;
  } else if (depasseBas > 0) {
    y -= depasseBas;
  }
  // Reached when the upward shift passes the top of the zone: a height of 700 in a zone of 0..600
  // gives y = -100, which becomes y = 0 and a height of 600.
  if (y < AZone.Top) {
    h = std::max(KHauteurMinPopup, h - (AZone.Top - y));
    y = AZone.Top;
  }
  return TRect{x, y, x + ALargeur, y + h};
}

int LargeurColonneImport(int ALargeurTitre1, int ALargeurTitre2, const std::vector<int>& ALargeursValeurs, int ALargeurGrille) {
  int largeur = ALargeurTitre1 + 50;
  if (ALargeurTitre2 >= 0) largeur = std::max(largeur, ALargeurTitre2 + 50);
  for (int valeur : ALargeursValeurs) largeur = std::max(largeur, valeur + 15);
  // The cap comes last and wins over the titles and values. Titles of 80 and 120 and a value of
  // 200 ask for 130, 170 and 215: a grid of 500 grants 215, a grid of 300 only 200.
  return std::min(largeur, ALargeurGrille - 100);
}

String HintVerdict(TypeSolutionErreurImportation ASolution, const String& AMessage) {
  const TResourceString* titre = nullptr;
  switch (ASolution) {
    case SEI_OK:
      return String();
    case SEI_Modification:
      titre = &ReglesEcransImport_RS_HintModification;
      break;
    case SEI_AIgnorer:
    case SEI_ValeurDefaut:
      titre = &ReglesEcransImport_RS_HintNonImporte;
      break;
    case SEI_PasDeSolution:
      titre = &ReglesEcransImport_RS_HintLigne;
      break;
    case SEI_ImportImpossible:
      titre = &ReglesEcransImport_RS_HintImpossible;
      break;
  }
  return titre->Texte() + u"\n" + AMessage;
}

int ColonneApresSuppression(int ACourante, int ANbRestantes) {
  // Tested before the clamp, whose upper bound must not be below its lower one. Removing the last
  // of five columns (place 4) leaves four, and place 3 becomes current.
  if (ANbRestantes <= 0) return -1;
  return std::clamp(ACourante, 0, ANbRestantes - 1);
}

void TListeChampsAffiches::Remplir(TypeSourceImport AType, const TSourceImportAvecSelection& ASource,
                                   const TCorrespondanceImport* AFenetre) {
  Lignes.clear();
  ToutCoche = true;
  AucunCoche = true;
  // For other source kinds the list stays empty with both flags true, and EtatTitre then answers
  // 2.
  if (AType != tsiLDAP && AType != tsiSQL) return;
  const std::vector<String>& choisis = ASource.GetListeChamps();
  int ligneClasse = -1;
  for (const TypeChampSelection& champ : ASource.FTousChampsSource) {
    // A class row opens whenever the class differs from that of the previous row, so the source
    // must offer the columns of a class side by side; a class met again later gets a second row.
    if (AType == tsiLDAP && (Lignes.empty() || Lignes.back().Groupe != champ.Table)) {
      Lignes.push_back({true, true, true, champ.Table, champ.Table});
      // Kept as an index because later additions may move the rows in memory. It stays -1 for
      // tsiSQL, which has no class rows.
      ligneClasse = static_cast<int>(Lignes.size()) - 1;
    }
    TypeChampAffiche ligne;
    ligne.Selectionne = std::any_of(choisis.begin(), choisis.end(), [&](const String& c) { return SameText(c, champ.Champs); });
    if (ligne.Selectionne) {
      AucunCoche = false;
    } else {
      ToutCoche = false;
      // The class row was added as checked; its first unchecked attribute is enough to clear it.
      if (ligneClasse >= 0) Lignes[ligneClasse].Selectionne = false;
    }
    ligne.EstImporte = AFenetre == nullptr || AFenetre->GetAssocie(champ.Champs) != nullptr;
    ligne.Nom = champ.Champs;
    ligne.Groupe = champ.Table;
    Lignes.push_back(std::move(ligne));
  }
}

void TListeChampsAffiches::BasculerTout() {
  // A partly checked list has ToutCoche false, so the first click checks everything and the next
  // one clears it.
  const bool etat = !ToutCoche;
  for (TypeChampAffiche& ligne : Lignes) ligne.Selectionne = etat;
  ToutCoche = etat;
  AucunCoche = !etat;
}

// Finds the class row at or above ALigne, and the end, not included, of its rows. ADebut is -1
// when no class row precedes, as in an SQL list, so callers test it before using it as an index.
void TListeChampsAffiches::ClasseDe(int ALigne, int& ADebut, int& AFin) const {
  ADebut = ALigne;
  while (ADebut >= 0 && !Lignes[ADebut].EstGroupe) --ADebut;
  AFin = ALigne + 1;
  while (AFin < static_cast<int>(Lignes.size()) && !Lignes[AFin].EstGroupe) ++AFin;
}

void TListeChampsAffiches::Basculer(int ALigne) {
  if (ALigne < 0 || ALigne >= static_cast<int>(Lignes.size())) return;
  TypeChampAffiche& ligne = Lignes[ALigne];
  const bool etat = !ligne.Selectionne;
  ligne.Selectionne = etat;
  if (ligne.EstGroupe)
    for (int i = ALigne + 1; i < static_cast<int>(Lignes.size()) && !Lignes[i].EstGroupe; ++i) Lignes[i].Selectionne = etat;
  if (etat) {
    AucunCoche = false;
    for (int i = 0; i < static_cast<int>(Lignes.size()); ++i) {
      if (!Lignes[i].EstGroupe) continue;
      int debut = 0, fin = 0;
      ClasseDe(i, debut, fin);
      bool toutes = true;
      for (int j = i + 1; j < fin; ++j) toutes = toutes && Lignes[j].Selectionne;
      // A class row is checked exactly when its attributes all are, so checking the last missing
      // one also checks its class.
      Lignes[i].Selectionne = toutes;
    }
    // Class rows are skipped, as they only follow their attributes.
    ToutCoche = std::all_of(Lignes.begin(), Lignes.end(), [](const TypeChampAffiche& l) { return l.EstGroupe || l.Selectionne; });
  } else {
    ToutCoche = false;
    if (!ligne.EstGroupe) {
      int debut = 0, fin = 0;
      ClasseDe(ALigne, debut, fin);
      if (debut >= 0) Lignes[debut].Selectionne = false;
    }
    // Counted once the class row follows: a class whose last checked row goes leaves nothing.
    AucunCoche = std::none_of(Lignes.begin(), Lignes.end(), [](const TypeChampAffiche& l) { return l.Selectionne; });
  }
}

// Class rows are left out because their Nom is a class, not a column to import.
std::vector<String> TListeChampsAffiches::ChampsCoches() const {
  std::vector<String> champs;
  for (const TypeChampAffiche& ligne : Lignes)
    if (!ligne.EstGroupe && ligne.Selectionne) champs.push_back(ligne.Nom);
  return champs;
}
