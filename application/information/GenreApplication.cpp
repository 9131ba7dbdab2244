/*
 * Turns the numbers for application kind, product, version and country into codes and display
 * texts, and holds the current country for the process. The conversions depend only on their
 * arguments and the constant tables: CodeLangue works on the country it is given, not on the
 * current one. Numbers outside a table get a fallback instead of an error.
 */
#include "application/information/GenreApplication.h"

#include <array>

#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(ImplInformationApplication_RS_VersionMonoposte, u"Monoposte");
RESOURCESTRING(ImplInformationApplication_RS_VersionClient, u"Client");
RESOURCESTRING(ImplInformationApplication_RS_VersionServeur, u"Serveur");
RESOURCESTRING(ImplInformationApplication_RS_VersionRelais, u"Relais");
RESOURCESTRING(ImplInformationApplication_RS_VersionNet, u".net");
RESOURCESTRING(ImplInformationApplication_RS_VersionControleur, u"Contrôleur");
RESOURCESTRING(ImplInformationApplication_RS_VersionServiceWeb, u"Service web");
RESOURCESTRING(ImplInformationApplication_RS_VersionApplicationNonIdentifiee, u"Application");

namespace {

// Indexed by the kind's number, so the order must follow the enumeration; the code for an unknown
// kind is also fetched from here, at GAI_Indefini.
constexpr std::array<const char16_t*, 14> CodesGenre = {
    u"MONOPOSTE",     u"CLIENT",      u"SERVEUR",          u"RELAIS",          u"POINTNET",
    u"CONTROLEUR",    u"SERVICEWEB",  u"ADMINSERVEUR",     u"ADMINRELAIS",     u"ADMINSERVEURHTTP",
    u"ADMINCONTROLEUR", u"ADMINSERVICEWEB", u"VERNOLIA",   u"INDEFINI"};

// The position is the product number. Numbers 0 and 7 have an empty name, which callers cannot
// tell from a number beyond the table.
constexpr std::array<const char16_t*, 9> NomsProduits = {
    u"", u"MERIDO", u"QUILLO", u"TALMIRE", u"SOLVARA", u"BASEUTILISATEUR", u"CSTEST", u"", u"OUTIL"};

// Indexed by country number, not by language: 0 gives "fr", 3 gives "ch". A new country needs its
// entry at the matching place.
constexpr std::array<const char16_t*, 8> CodesLangue = {u"fr", u"it", u"be", u"ch", u"nl", u"al", u"en", u"ar"};

// Returns a reference so that the getter and the setter below share one variable, which starts as
// France.
Byte& Pays() {
  static Byte pays = kPaysDistributionFrance;
  return pays;
}

}  // namespace

String CodeGenreApplication(TypeGenreApplicationKelvane AGenre) {
  return AGenre < CodesGenre.size() ? String(CodesGenre[AGenre]) : String(CodesGenre[GAI_Indefini]);
}

// The place of the word depends on the kind: for a name "X", "X Monoposte" but "Client X", and
// "X.net" with no space. A kind without its own case, such as a number outside the enumeration,
// gives the bare name.
String TitreSelonGenre(std::u16string_view ANom, TypeGenreApplicationKelvane AGenre) {
  const String nom(ANom);
  switch (AGenre) {
    case GAI_Monoposte: return nom + u" " + ImplInformationApplication_RS_VersionMonoposte.Texte();
    case GAI_Client: return ImplInformationApplication_RS_VersionClient.Texte() + u" " + nom;
    case GAI_ServeurDonnees: return ImplInformationApplication_RS_VersionServeur.Texte() + u" " + nom;
    case GAI_Relais: return nom + u" " + ImplInformationApplication_RS_VersionRelais.Texte();
    case GAI_ServeurHttp: return nom + ImplInformationApplication_RS_VersionNet.Texte();
    case GAI_Controleur: return ImplInformationApplication_RS_VersionControleur.Texte() + u" " + nom;
    case GAI_ServiceWeb: return ImplInformationApplication_RS_VersionServiceWeb.Texte() + u" " + nom;
    case GAI_Indefini: return ImplInformationApplication_RS_VersionApplicationNonIdentifiee.Texte() + u" " + nom;
    default: return nom;
  }
}

// Numbers above 3 become a year: 4 gives "2006" and 12 gives "2014". Up to 3 the number itself is
// the text, so 3 gives "3".
String AnneeDeVersion(Integer ANumero) { return IntToStr(ANumero > 3 ? ANumero + 2002 : ANumero); }

String NomProduitKelvane(Byte AProduit) {
  return AProduit < NomsProduits.size() ? String(NomsProduits[AProduit]) : String();
}

Byte PaysCourant() { return Pays(); }
void DefinirPaysCourant(Byte APays) { Pays() = APays; }

// A country beyond the table, 8 or more, falls back to French.
String CodeLangue(Byte APays) { return APays < CodesLangue.size() ? String(CodesLangue[APays]) : String(u"fr"); }
