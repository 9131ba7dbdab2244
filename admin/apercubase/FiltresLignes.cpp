/*
 * Narrows the rows of the browser's table by clearing their Visible flag. Each filter builds a
 * test and hands it to Garder, which asks it only about rows still visible and then refreshes the
 * views. Filters applied one after another therefore add up, and a row once hidden comes back only
 * through AnnulerFiltres. The tests read cells with GetStrChamp, so a converter that changes the
 * shown text has no effect on filtering.
 */
#include "admin/apercubase/FiltresLignes.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "foundation/support/String.h"

namespace {

// Gives its integer as a double so that it has the same signature as LireDouble, which lets
// FiltrerLogique choose between the two by pointer. AValeur is untouched on failure.
bool LireEntier(const String& ATexte, double& AValeur) {
  Integer n = 0;
  if (!TryStrToInt(ATexte, n)) return false;
  AValeur = n;
  return true;
}

// A number with "." as decimal separator, whole text read.
bool LireDouble(const String& ATexte, double& AValeur) {
  const std::string texte = Utf8Encode(Trim(ATexte));
  if (texte.empty()) return false;
  char* fin = nullptr;
  errno = 0;
  const double v = std::strtod(texte.c_str(), &fin);
  // Three separate refusals: errno for a number out of range such as "1e999", fin for trailing
  // text as in "12abc", and isfinite for "inf" and "nan", which strtod accepts.
  if (errno != 0 || fin != texte.c_str() + texte.size() || !std::isfinite(v)) return false;
  AValeur = v;
  return true;
}

bool Contient(const String& AValeur, const String& ACherche, bool ACasse) {
  if (ACasse) return AValeur.find(ACherche) != String::npos;
  return UpperCase(AValeur).find(UpperCase(ACherche)) != String::npos;
}

// Hides the visible rows for which AGarder is false.
void Garder(TAffichageTableXi& ATable, const std::function<bool(const TypeLigneTable&)>& AGarder) {
  for (int i = 0; i < ATable.NombreLignes(); ++i) {
    TypeLigneTable& ligne = ATable.Ligne(i);
    if (ligne.Visible && !AGarder(ligne)) ligne.Visible = false;
  }
  ATable.ActualiserVues();
}

}  // namespace

String LibelleOperateur(TOperateurFiltre AOperateur) {
  // Indexed by the enumerator's value, so the labels must stay in the order of TOperateurFiltre
  // and each new operator needs its own entry here.
  static const char16_t* const libelles[] = {u">", u">=", u"=", u"<>", u"<=", u"<", u"Contains", u"NOT Contains",
                                             u"Contains (Case sensitive)", u"NOT Contains (Case sensitive)"};
  return libelles[int(AOperateur)];
}

std::vector<TOperateurFiltre> OperateursColonne(const TAffichageTableXi& ATable, int ACol) {
  using O = TOperateurFiltre;
  const TTypeSimple genre = ATable.TypeSimpleColonne(ACol);
  if (genre == TTypeSimple::TypeInteger || genre == TTypeSimple::TypeDouble)
    return {O::Superieur, O::SuperieurEgal, O::Egal, O::Different, O::InferieurEgal, O::Inferieur};
  return {O::Egal, O::Different, O::Contient, O::NeContientPas, O::ContientCasse, O::NeContientPasCasse};
}

bool FiltrerLogique(TAffichageTableXi& ATable, int ACol, TOperateurFiltre AOperateur, const String& AValeur) {
  using O = TOperateurFiltre;
  if (AValeur.empty() || ACol < 0 || ACol >= ATable.NombreColonnes()) return false;
  const std::vector<O> permis = OperateursColonne(ATable, ACol);
  // Besides refusing "Contains" on a numeric column, this check is what lets the default branches
  // below stand for a single operator: Inferieur for numbers, NeContientPasCasse for texts.
  if (std::find(permis.begin(), permis.end(), AOperateur) == permis.end()) return false;
  const TTypeSimple genre = ATable.TypeSimpleColonne(ACol);
  if (genre == TTypeSimple::TypeInteger || genre == TTypeSimple::TypeDouble) {
    // The bound is read as strictly as the column's kind asks: "3.5" is refused for an integer
    // column and accepted for a floating-point one.
    const auto lire = genre == TTypeSimple::TypeInteger ? &LireEntier : &LireDouble;
    double borne = 0;
    if (!lire(AValeur, borne)) return false;
    Garder(ATable, [&](const TypeLigneTable& L) {
      double v = 0;
      // Cells are read as doubles in both kinds of numeric column. One that does not convert is
      // hidden whatever the operator, so "<> 5" does not keep an empty cell.
      if (!LireDouble(L.GetStrChamp(ACol), v)) return false;
      switch (AOperateur) {
        case O::Superieur: return v > borne;
        case O::SuperieurEgal: return v >= borne;
        case O::Egal: return v == borne;
        case O::Different: return v != borne;
        case O::InferieurEgal: return v <= borne;
        default: return v < borne;
      }
    });
    return true;
  }
  Garder(ATable, [&](const TypeLigneTable& L) {
    const String v = L.GetStrChamp(ACol);
    switch (AOperateur) {
      case O::Egal: return SameText(v, AValeur);
      case O::Different: return !SameText(v, AValeur);
      case O::Contient: return Contient(v, AValeur, false);
      case O::NeContientPas: return !Contient(v, AValeur, false);
      case O::ContientCasse: return Contient(v, AValeur, true);
      default: return !Contient(v, AValeur, true);
    }
  });
  return true;
}

void FiltrerParValeurs(TAffichageTableXi& ATable, int ACol, const String& AListe, bool AGarder) {
  std::vector<String> valeurs;
  String courante;
  for (char16_t c : AListe) {
    if (c == u',') {
      valeurs.push_back(courante);
      courante.clear();
    } else if (c != u' ' && c != u'\t') {
      courante += c;
    }
  }
  // The last value has no comma after it and is added here. " 12, 15 ,7" gives "12", "15" and "7";
  // an empty list or a trailing comma gives an empty value, which matches empty cells.
  valeurs.push_back(courante);
  Garder(ATable, [&](const TypeLigneTable& L) {
    const String v = L.GetStrChamp(ACol);
    const bool dedans = std::any_of(valeurs.begin(), valeurs.end(), [&](const String& x) { return SameText(x, v); });
    return dedans == AGarder;
  });
}

void FiltrerReferencesInvalides(TAffichageTableXi& ATable, int ACol, bool AGarder) {
  Garder(ATable, [&](const TypeLigneTable& L) { return L.GetRefInvalide(ACol) == AGarder; });
}

void FiltrerSelection(TAffichageTableXi& ATable, bool AGarder) {
  Garder(ATable, [&](const TypeLigneTable& L) { return L.Selectionnee == AGarder; });
}

void AnnulerFiltres(TAffichageTableXi& ATable) {
  // Sets the flags directly, since Garder can only hide rows.
  for (int i = 0; i < ATable.NombreLignes(); ++i) ATable.Ligne(i).Visible = true;
  ATable.ActualiserVues();
}
