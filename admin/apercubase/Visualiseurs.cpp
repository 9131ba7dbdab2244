#include "admin/apercubase/Visualiseurs.h"

#include <cmath>
#include <cstdint>

#include "admin/apercubase/NombresAffiches.h"
#include "foundation/support/DateTime.h"
#include "foundation/support/String.h"
#include "store/tables/InfosChamps.h"

void AppliquerVisualiseur(TAffichageTableXi& AAffichage, const TVizualizer& AVisualiseur) {
  const int col = AVisualiseur.CurrentCol;
  if (!AVisualiseur.CvtProc || col < 0 || col >= AAffichage.NombreColonnes()) return;
  for (int i = 0; i < AAffichage.NombreLignes(); ++i) {
    TypeLigneTable& ligne = AAffichage.Ligne(i);
    const String lue = ligne.GetStrChamp(col);
    try {
      switch (AVisualiseur.TypeSimple) {
        case TTypeSimple::TypeInteger: {
          Int64 n = 0;
          if (EnEntier(lue, n)) ligne.SetStrVue(col, AVisualiseur.CvtProc(n));
          break;
        }
        case TTypeSimple::TypeDouble: {
          double d = 0;
          if (EnDouble(lue, d)) ligne.SetStrVue(col, AVisualiseur.CvtProc(d));
          break;
        }
        default:
          ligne.SetStrVue(col, AVisualiseur.CvtProc(lue));
          break;
      }
    } catch (const std::exception&) {
      // The row keeps what it showed.
    }
  }
}

void AnnulerVisualiseur(TAffichageTableXi& AAffichage, int ACol) {
  for (int i = 0; i < AAffichage.NombreLignes(); ++i) {
    TypeLigneTable& ligne = AAffichage.Ligne(i);
    if (ACol >= 0 && ACol < ligne.NombreChamps()) ligne.SetStrVue(ACol, ligne.GetStrChamp(ACol));
  }
}

void AnnulerTousVisualiseurs(TAffichageTableXi& AAffichage) {
  for (int c = 0; c < AAffichage.NombreColonnes(); ++c) AnnulerVisualiseur(AAffichage, c);
}

bool VueModifiee(const TAffichageTableXi& AAffichage, int ACol) {
  for (int i = 0; i < AAffichage.NombreLignes(); ++i)
    if (AAffichage.Ligne(i).GetStrVue(ACol) != AAffichage.Ligne(i).GetStrChamp(ACol)) return true;
  return false;
}

TGenreAffichage GenreAffichage(const TAffichageTableXi& AAffichage, int ACol) {
  const TInfoChamp* champ = AAffichage.Champ(ACol);
  if (champ == nullptr || champ->TypeInfo() == nullptr) return TGenreAffichage::Normal;
  const String& nom = champ->TypeInfo()->Nom;
  if (nom == u"TColor") return TGenreAffichage::Couleur;
  if (nom == u"TDate") return TGenreAffichage::Date;
  if (nom == u"TTime") return TGenreAffichage::Heure;
  if (nom == u"TDateTime") return TGenreAffichage::DateHeure;
  return TGenreAffichage::Normal;
}

namespace {

String FormatGenre(TGenreAffichage AGenre, TDateTime AValeur) {
  switch (AGenre) {
    case TGenreAffichage::Date: return FormatDateTime(u"ddddd", AValeur);
    case TGenreAffichage::Heure: return FormatDateTime(u"tt", AValeur);
    default: return FormatDateTime(u"ddddd tt", AValeur);
  }
}

}  // namespace

String TexteDateHeure(TGenreAffichage AGenre, const String& AValeurLue) {
  if (AGenre != TGenreAffichage::Date && AGenre != TGenreAffichage::Heure && AGenre != TGenreAffichage::DateHeure) return AValeurLue;
  double valeur = 0;
  if (!EnDouble(AValeurLue, valeur)) return AValeurLue;
  try {
    return FormatGenre(AGenre, valeur);
  } catch (const std::exception&) {
    // Outside the years 1 to 9999: the number as read.
    return AValeurLue;
  }
}

String TexteDateHeureCourant(TGenreAffichage AGenre) { return FormatGenre(AGenre, Now()); }

bool CouleurLue(const String& AValeurLue, Integer& ACouleur) {
  Int64 n = 0;
  if (!EnEntier(AValeurLue, n) || n < INT32_MIN || n > INT32_MAX) return false;
  ACouleur = Integer(n);
  return true;
}
