/*
 * Parses the text of a monitoring report into two display tables that their indexes keep sorted.
 * Loading empties both tables, cuts the text into pairs of key and value, then cuts each value
 * into fields; every cut consumes its piece, so the order of the calls is the format itself. Dates
 * and times go through small readers that share one position and move it along the text. The four
 * orders of the connection table come from one comparison template, and its address order also
 * serves to count the rows of an address.
 */
#include "admin/securite/RapportSurveillanceSecurite.h"

#include <algorithm>

#include "comm/securite/BlackListageClientServeur.h"
#include "comm/securite/MethodesConversionChaine.h"
#include "foundation/support/Comparaisons.h"
#include "foundation/support/DateTime.h"
#include "foundation/support/String.h"

namespace {

using TypePoste = TypePointeurAffichageIPPosteConnecte;

Integer ComparerSaturations(const void*, const void* A, const void* B, Integer) {
  int resultat = 0;
  ComparerReels(static_cast<const TypePointeurAffichageDateHeureSaturation*>(A)->DateHeureSaturation,
                static_cast<const TypePointeurAffichageDateHeureSaturation*>(B)->DateHeureSaturation, resultat);
  return resultat;
}

// The keys of an order: its own first key (none for the address order), the four numbers of the
// address, the machine; ALevel keys compared (all when 0).
template <int Tri>
Integer ComparerPostes(const void*, const void* A, const void* B, Integer ALevel) {
  const TypePoste& a = *static_cast<const TypePoste*>(A);
  const TypePoste& b = *static_cast<const TypePoste*>(B);
  const int premiere = Tri == TriPosteConnecteIP ? 1 : 0;
  // ALevel counts from the first key of the order. Level 4 covers keys 1 to 4 in the address
  // order, the whole address without the machine, but keys 0 to 3 in the others, which leaves out
  // the last number of the address.
  const int derniere = ALevel <= 0 ? 6 : std::min(6, premiere + ALevel);
  int resultat = 0;
  for (int cle = premiere; cle < derniere && resultat == 0; ++cle) {
    switch (cle) {
      case 0:
        // The last two orders swap a and b to sort downwards: a suspended address comes first, and
        // 5 suspensions come before 2.
        if (Tri == TriPosteConnecteHeure) ComparerReels(a.Heure, b.Heure, resultat);
        else if (Tri == TriPosteConnecteEtat) ComparerBooleens(b.EnBlackListe, a.EnBlackListe, resultat);
        else ComparerCardinaux(b.NombreSuspension, a.NombreSuspension, resultat);
        break;
      case 1: ComparerCardinaux(a.IP_1, b.IP_1, resultat); break;
      case 2: ComparerCardinaux(a.IP_2, b.IP_2, resultat); break;
      case 3: ComparerCardinaux(a.IP_3, b.IP_3, resultat); break;
      case 4: ComparerCardinaux(a.IP_4, b.IP_4, resultat); break;
      default: ComparerChainesExactes(a.IdentifiantMachine, b.IdentifiantMachine, resultat); break;
    }
  }
  return resultat < 0 ? -1 : (resultat > 0 ? 1 : 0);
}

String CouperRapport(String& ATexte, const char16_t* ASeparateur) { return TMethodesConversionChaine::DecodeTexte(ATexte, ASeparateur); }

// A run of 1 to 4 digits at APosition, moved past it.
bool LireNombre(const String& ATexte, size_t& APosition, size_t AMaxChiffres, Word& AValeur) {
  size_t n = 0;
  unsigned valeur = 0;
  // Stops at AMaxChiffres even if more digits follow; the caller then fails on its separator, as
  // "123:00" does when an hour takes two digits. With four digits at most, the value fits a Word.
  while (APosition < ATexte.size() && n < AMaxChiffres && ATexte[APosition] >= u'0' && ATexte[APosition] <= u'9') {
    valeur = valeur * 10 + unsigned(ATexte[APosition] - u'0');
    ++APosition;
    ++n;
  }
  AValeur = Word(valeur);
  return n > 0;
}

bool LireSeparateur(const String& ATexte, size_t& APosition, char16_t ASeparateur) {
  // The position moves only on a match, so a caller can also use this to test for an optional
  // separator.
  if (APosition >= ATexte.size() || ATexte[APosition] != ASeparateur) return false;
  ++APosition;
  return true;
}

bool LireHeure(const String& ATexte, size_t& APosition, TDateTime& AHeure) {
  Word h = 0, n = 0, s = 0;
  if (!LireNombre(ATexte, APosition, 2, h) || !LireSeparateur(ATexte, APosition, u':') || !LireNombre(ATexte, APosition, 2, n))
    return false;
  // Seconds may be missing, but a second ":" must be followed by digits: "12:30" reads and
  // "12:30:" does not.
  if (LireSeparateur(ATexte, APosition, u':') && !LireNombre(ATexte, APosition, 2, s)) return false;
  return TryEncodeTime(h, n, s, 0, AHeure);
}

}  // namespace

TXiPointeurAffichageDateHeureSaturation::TXiPointeurAffichageDateHeureSaturation() {
  FIndex = TIndexComparaison_::CreerParFonction(this, TIndexComparaison_::DeclarationIndex(false), &ComparerSaturations, nullptr, {});
}

TXiPointeurAffichageIPPosteConnecte::TXiPointeurAffichageIPPosteConnecte() {
  // Must follow the order of TypeTriPosteConnecte, since Index takes entry ATri - 1: sort 3 gives
  // the third comparison.
  const TFonctionComparaisonIndex comparaisons[4] = {&ComparerPostes<TriPosteConnecteHeure>, &ComparerPostes<TriPosteConnecteIP>,
                                                     &ComparerPostes<TriPosteConnecteEtat>, &ComparerPostes<TriPosteConnecteNbSusp>};
  for (int i = 0; i < 4; ++i)
    FIndex[i] = TIndexComparaison_::CreerParFonction(this, TIndexComparaison_::DeclarationIndex(false), comparaisons[i], nullptr, {});
}

TIndexComparaison_* TXiPointeurAffichageIPPosteConnecte::Index(int ATri) const {
  return FIndex[ATri >= TriPosteConnecteHeure && ATri <= TriPosteConnecteNbSusp ? ATri - 1 : 0];
}

Integer TXiPointeurAffichageIPPosteConnecte::NombreLignesAdresse(const TypePoste& ARow, Integer& APremierRang) {
  // Level 4 stops before the machine, so rows of one address count together whatever machine they
  // name.
  return Index(TriPosteConnecteIP)->CompterEgaux(&ARow, 4, APremierRang);
}

bool LireDateHeureAffichage(const String& ATexte, TDateTime& AValeur) {
  const String texte = Trim(ATexte);
  size_t position = 0;
  TDateTime date = 0, heure = 0;
  // A "/" anywhere decides that a date must come first; without one the text has to be a time.
  const bool avecDate = texte.find(u'/') != String::npos;
  if (avecDate) {
    Word j = 0, m = 0, a = 0;
    if (!LireNombre(texte, position, 2, j) || !LireSeparateur(texte, position, u'/') || !LireNombre(texte, position, 2, m) ||
        !LireSeparateur(texte, position, u'/') || !LireNombre(texte, position, 4, a) || !TryEncodeDate(a, m, j, date))
      return false;
    // After the date comes either the end of the text or a space and then a time.
    if (position < texte.size() && !LireSeparateur(texte, position, u' ')) return false;
  }
  if ((!avecDate || position < texte.size()) && !LireHeure(texte, position, heure)) return false;
  if (position != texte.size()) return false;
  // Written only once the whole text has been accepted, so on failure the caller's value stays as
  // it was. "03/02/2024 06:00" gives the day number of 3 February plus 0.25.
  AValeur = date + heure;
  return true;
}

void ChargerRapportSurveillance(const String& ATexte, TXiPointeurAffichageDateHeureSaturation& ASaturations,
                                TXiPointeurAffichageIPPosteConnecte& AConnexions) {
  ASaturations.Vider();
  AConnexions.Vider();
  String reste = ATexte;
  while (!reste.empty()) {
    const String cle = CouperRapport(reste, u"?");
    // The value is cut even when the key is not used, otherwise the next key would be read from
    // the wrong place.
    String valeur = CouperRapport(reste, u"?");
    if (cle == u"DateHeureSaturation") {
      while (!valeur.empty()) {
        TypePointeurAffichageDateHeureSaturation saturation{};
        // The result can be ignored because the record starts at zero and a failed read leaves it
        // so; the row is still added.
        LireDateHeureAffichage(CouperRapport(valeur, u";"), saturation.DateHeureSaturation);
        ASaturations.Creer(saturation);
      }
    } else if (cle == u"IPPosteConnecte") {
      while (!valeur.empty()) {
        TypePoste poste{};
        poste.EnBlackListe = CouperRapport(valeur, u";") == u"En Black-Liste";
        const auto octets = TClassBlackListageClientServeur::DecomposerAdresseIp(CouperRapport(valeur, u";"));
        poste.IP_1 = octets[0];
        poste.IP_2 = octets[1];
        poste.IP_3 = octets[2];
        poste.IP_4 = octets[3];
        poste.IdentifiantMachine = CouperRapport(valeur, u";");
        LireDateHeureAffichage(CouperRapport(valeur, u";"), poste.Heure);
        Int64 suspensions = 0;
        // Read as 64 bits because a Cardinal goes beyond a signed 32-bit integer: 3000000000 is
        // kept, while -1, 4294967296 or plain text gives 0.
        if (!TryStrToInt64(CouperRapport(valeur, u";"), suspensions) || suspensions < 0 || suspensions > 0xFFFFFFFF) suspensions = 0;
        poste.NombreSuspension = Cardinal(suspensions);
        poste.PointBlackList = StrToIntDef(CouperRapport(valeur, u";"), 0);
        AConnexions.Creer(poste);
      }
    }
  }
}
