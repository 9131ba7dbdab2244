/*
 * Converts the security settings between their text, the editor's settings and a record table, and
 * puts into words how two texts differ. The builder writes the ranges from the table but the rules
 * from the settings flags; the reader fills both from the text, entry by entry, so the two
 * functions must agree on the order of the fields. The description runs that same reader on both
 * texts, into temporary tables, and compares what comes out. One comparison of four fields decides
 * both what the table refuses as a duplicate and what the description counts as the same range.
 */
#include "admin/securite/PlagesParametresSecurite.h"

#include <algorithm>

#include "comm/securite/MethodesConversionChaine.h"
#include "comm/securite/ParametreSecuriteClientServeur.h"
#include "foundation/support/Comparaisons.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(ParametreSecurite_RS_Desactive, u"Désactivé");
RESOURCESTRING(ParametreSecurite_RS_Faible, u"Faible");
RESOURCESTRING(ParametreSecurite_RS_Moyen, u"Moyen");
RESOURCESTRING(ParametreSecurite_RS_Eleve, u"Élevé");

namespace {

using TypePlage = TypeEnregistrementParametreSecuriteClientServeur;

// Written as the first entry and compared exactly on reading, so changing it makes the texts
// already saved unreadable.
const String kVersion = u"version 1.0";

// Looks at the kind alone, so the ranges of one list stand together in this index.
Integer ComparerTypes(const void*, const void* A, const void* B, Integer) {
  int resultat = 0;
  ComparerCardinaux(static_cast<const TypePlage*>(A)->TypeAdresse, static_cast<const TypePlage*>(B)->TypeAdresse, resultat);
  return resultat;
}

// Over the first ALevel keys (all four when 0).
Integer ComparerPlages(const void*, const void* A, const void* B, Integer ALevel) {
  const auto& a = *static_cast<const TypePlage*>(A);
  const auto& b = *static_cast<const TypePlage*>(B);
  const int cles = ALevel <= 0 || ALevel > 4 ? 4 : ALevel;
  int resultat = 0;
  for (int cle = 0; cle < cles && resultat == 0; ++cle) {
    switch (cle) {
      case 0: resultat = AnsiCompareText(a.IP1, b.IP1); break;
      case 1: resultat = AnsiCompareText(a.IP2, b.IP2); break;
      case 2: ComparerCardinaux(a.TypeAdresse, b.TypeAdresse, resultat); break;
      default: ComparerCardinaux(a.Interdiction, b.Interdiction, resultat); break;
    }
  }
  return resultat < 0 ? -1 : (resultat > 0 ? 1 : 0);
}

// Returns the piece before the separator and leaves in ATexte what follows it, so successive calls
// walk through the text.
String CouperEntree(String& ATexte, const char16_t* ASeparateur) { return TMethodesConversionChaine::DecodeTexte(ATexte, ASeparateur); }

// The names a person reads in the journal: the applications, the lists.
String NomApplication(Cardinal AGenre) {
  switch (AGenre) {
    case ParametreSecuriteClientServeur_AdresseServeur: return u"SV Serveur";
    case ParametreSecuriteClientServeur_AdresseServeurHttp: return u"SV.net";
    case ParametreSecuriteClientServeur_AdresseServiceWeb: return u"SVServiceWeb";
    case ParametreSecuriteClientServeur_AdresseClient: return u"SVClient";
    default: return TParametreSecuriteClientServeur::NomDeGenre(AGenre);
  }
}

String NomListe(Cardinal AGenre) {
  switch (AGenre) {
    case ParametreSecuriteClientServeur_AdressePrivilegiee: return u"adresses privilégiées";
    case ParametreSecuriteClientServeur_AdresseInderdite: return u"adresses contrôlées (par interdiction)";
    case ParametreSecuriteClientServeur_AdresseControlee: return u"adresses contrôlées (par autorisation)";
    // A kind without a list name of its own takes the application's name, and failing that the
    // name the kind has in the settings text.
    default: return u"adresses de " + NomApplication(AGenre);
  }
}

String OuiNon(bool AValeur) { return AValeur ? u"oui" : u"non"; }

// The settings and the ranges of lists (rules left out) a text holds.
struct TParametresLus {
  TypeReglagesParametresSecurite Reglages;
  std::vector<TypePlage> Plages;
};

TParametresLus LireParametres(const String& ATexte) {
  TParametresLus lus;
  TXiEnregistrementParametreSecuriteClientServeur table;
  try {
    // An unknown version is refused before any record is added: the table is still empty and only
    // the settings need resetting.
    if (!LireTexteParametresSecurite(ATexte, lus.Reglages, table)) lus.Reglages = {};
  } catch (const std::exception&) {
    // The level can fail after other entries were read, so the early return drops their ranges
    // together with the settings.
    lus.Reglages = {};
    return lus;
  }
  for (Cardinal numero : table.IndexType()->ListeNumeros()) {
    const TypePlage plage = table.Article(numero);
    // A record with neither address is a rule, already held in Reglages.Regles; kept here too, its
    // change would be described twice.
    if (!plage.IP1.empty() || !plage.IP2.empty()) lus.Plages.push_back(plage);
  }
  return lus;
}

// Level 0 takes in all four fields, so the same addresses moved to another list count as a
// different range.
bool MemePlage(const TypePlage& A, const TypePlage& B) { return ComparerPlages(nullptr, &A, &B, 0) == 0; }

// AVerbe ("ajout", "retrait") for each range of ADe that AHors does not hold.
void DecrirePlagesAbsentes(const std::vector<TypePlage>& ADe, const std::vector<TypePlage>& AHors, const String& AVerbe,
                           std::vector<String>& AChangements) {
  for (const TypePlage& plage : ADe) {
    if (std::any_of(AHors.begin(), AHors.end(), [&](const TypePlage& p) { return MemePlage(p, plage); })) continue;
    AChangements.push_back(NomListe(plage.TypeAdresse) + u" : " + AVerbe + u" de " + plage.IP1 +
                           (plage.IP2 != plage.IP1 ? u" - " + plage.IP2 : String()));
  }
}

}  // namespace

String NomNiveau(Integer ANiveau) {
  switch (ANiveau) {
    case 1: return ParametreSecurite_RS_Desactive;
    case 2: return ParametreSecurite_RS_Faible;
    case 3: return ParametreSecurite_RS_Moyen;
    case 4: return ParametreSecurite_RS_Eleve;
    default: return IntToStr(ANiveau);
  }
}

TXiEnregistrementParametreSecuriteClientServeur::TXiEnregistrementParametreSecuriteClientServeur() {
  // Many ranges share a kind, so this index must accept equal keys; the next one covers the four
  // fields and is the one Ajouter searches for a duplicate.
  FIndexType = TIndexComparaison_::CreerParFonction(this, TIndexComparaison_::DeclarationIndex(false), &ComparerTypes, nullptr, {});
  FIndexPlage = TIndexComparaison_::CreerParFonction(this, TIndexComparaison_::DeclarationIndex(true), &ComparerPlages, nullptr, {});
}

bool TXiEnregistrementParametreSecuriteClientServeur::Ajouter(const TypePlage& AEnregistrement) {
  if (FIndexPlage->Chercher(&AEnregistrement) != 0) return false;
  return Creer(AEnregistrement) != 0;
}

std::vector<Cardinal> TXiEnregistrementParametreSecuriteClientServeur::PlagesDeListe(Cardinal ATypeAdresse) {
  std::vector<Cardinal> plages;
  for (Cardinal numero : FIndexType->ListeNumeros()) {
    const TypePlage plage = Article(numero);
    // The kind alone is not enough: a rule also has a kind in TypeAdresse, but it carries an
    // application in Interdiction, and this test keeps it out of the lists.
    if (plage.TypeAdresse == ATypeAdresse && plage.Interdiction == ParametreSecuriteClientServeur_Aucune)
      plages.push_back(numero);
  }
  return plages;
}

String ConstruireTexteParametresSecurite(const TypeReglagesParametresSecurite& AReglages,
                                         TXiEnregistrementParametreSecuriteClientServeur& ATable) {
  // With the default settings and an empty table the result is "version
  // 1.0;NiveauSecurite:3;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:0;;".
  String texte = kVersion + u";";
  texte += u"NiveauSecurite:" + IntToStr(AReglages.Niveau) + u";";
  texte += String(u"BOOLEAN:GererParInterdiction:") + (AReglages.GererParInterdiction ? u"1" : u"0") + u";";
  texte += String(u"BOOLEAN:FiltrageDesApplications:") + (AReglages.FiltrageDesApplications ? u"1" : u"0") + u";";
  for (Cardinal numero : ATable.IndexType()->ListeNumeros()) {
    const TypePlage plage = ATable.Article(numero);
    // Leaves out the rule records that reading put in the table. The loop below writes the rules
    // from the flags; writing them here too would bring back a rule whose box has since been
    // unchecked.
    if (plage.IP1.empty() || plage.IP2.empty()) continue;
    texte += u"IP:" + plage.IP1 + u":" + plage.IP2 + u":" + TParametreSecuriteClientServeur::NomDeGenre(plage.TypeAdresse) + u":" +
             TParametreSecuriteClientServeur::NomDeGenre(plage.Interdiction) + u";";
  }
  for (int i = 0; i < KNombreReglesApplications; ++i) {
    if (!AReglages.Regles[size_t(i)]) continue;
    // The two empty addresses keep their places, so the reader finds the kinds in the same fields
    // as for a range.
    texte += u"IP:::" + TParametreSecuriteClientServeur::NomDeGenre(KReglesApplications[i].Plage) + u":" +
             TParametreSecuriteClientServeur::NomDeGenre(KReglesApplications[i].Application) + u";";
  }
  // The entry before already ends with ";", so this one makes the empty entry at which the reader
  // stops.
  return texte + u";";
}

bool LireTexteParametresSecurite(const String& ATexte, TypeReglagesParametresSecurite& AReglages,
                                 TXiEnregistrementParametreSecuriteClientServeur& ATable) {
  // Only the rules are reset: a setting the text does not name keeps the value the caller passed,
  // and the table keeps the records it already held.
  AReglages.Regles.fill(false);
  String reste = ATexte;
  if (CouperEntree(reste, u";") != kVersion) return false;
  for (String entree = CouperEntree(reste, u";"); !entree.empty(); entree = CouperEntree(reste, u";")) {
    String valeur = entree;
    const String cle = CouperEntree(valeur, u":");
    if (cle == u"BOOLEAN") {
      const String nom = CouperEntree(valeur, u":");
      // Any value other than "1" counts as false, and an unknown name changes nothing.
      if (nom == u"FiltrageDesApplications") AReglages.FiltrageDesApplications = valeur == u"1";
      else if (nom == u"GererParInterdiction") AReglages.GererParInterdiction = valeur == u"1";
    } else if (cle == u"IP") {
      TypePlage plage{};
      plage.IP1 = CouperEntree(valeur, u":");
      plage.IP2 = CouperEntree(valeur, u":");
      plage.TypeAdresse = TParametreSecuriteClientServeur::GenreDeNom(CouperEntree(valeur, u":"));
      plage.Interdiction = TParametreSecuriteClientServeur::GenreDeNom(CouperEntree(valeur, u":"));
      ATable.Ajouter(plage);
      // A rule sets its flag as well as entering the table. A pair of kinds that matches no known
      // rule sets no flag, so it is lost when the text is built again.
      if (plage.IP1.empty() && plage.IP2.empty()) {
        for (int i = 0; i < KNombreReglesApplications; ++i)
          if (KReglesApplications[i].Plage == plage.TypeAdresse && KReglesApplications[i].Application == plage.Interdiction)
            AReglages.Regles[size_t(i)] = true;
      }
    } else if (cle == u"NiveauSecurite") {
      AReglages.Niveau = StrToInt(valeur);
    }
  }
  return true;
}

String DecrireModificationsParametresSecurite(const String& AAncien, const String& ANouveau) {
  const TParametresLus ancien = LireParametres(AAncien), nouveau = LireParametres(ANouveau);
  const TypeReglagesParametresSecurite& a = ancien.Reglages;
  const TypeReglagesParametresSecurite& n = nouveau.Reglages;
  std::vector<String> changements;
  // Compares the wording shown to the reader, so settings of different types go through one test
  // and equal wording adds nothing.
  const auto changement = [&](const String& ANom, const String& AAvant, const String& AApres) {
    if (AAvant != AApres) changements.push_back(ANom + u" : " + AAvant + u" → " + AApres);
  };
  changement(u"niveau de sécurité", NomNiveau(a.Niveau), NomNiveau(n.Niveau));
  const auto gestion = [](bool AInterdiction) { return String(AInterdiction ? u"par interdiction" : u"par autorisation"); };
  changement(u"gestion des adresses contrôlées", gestion(a.GererParInterdiction), gestion(n.GererParInterdiction));
  changement(u"filtrage des applications", OuiNon(a.FiltrageDesApplications), OuiNon(n.FiltrageDesApplications));
  for (int i = 0; i < KNombreReglesApplications; ++i)
    changement(u"adresses de " + NomApplication(KReglesApplications[i].Plage) + u" interdites pour " +
                   NomApplication(KReglesApplications[i].Application),
               OuiNon(a.Regles[size_t(i)]), OuiNon(n.Regles[size_t(i)]));
  DecrirePlagesAbsentes(nouveau.Plages, ancien.Plages, u"ajout", changements);
  DecrirePlagesAbsentes(ancien.Plages, nouveau.Plages, u"retrait", changements);
  String texte;
  for (const String& c : changements) texte += (texte.empty() ? String() : String(u"; ")) + c;
  return texte;
}
