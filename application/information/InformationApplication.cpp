/*
 * Composes application titles from a name, a year text and version numbers, and holds the values
 * that describe the running program. TitreVersion and TitreAvecVersion choose a starting text, and
 * TitreAutreApplication builds one for another kind or product; the appending of provider text,
 * year and numbers is done in TitreDepuis. The derived constructor fills the product, title and
 * year fields that the base constructor leaves empty. A static initialiser also gives the settings
 * files a callback that looks up the published information when it is called.
 */
#include "application/information/InformationApplication.h"

#include <algorithm>
#include <optional>

#include "foundation/parametres/PersistanceParametresApplicatif.h"
#include "foundation/support/String.h"
#include "foundation/support/ThreadPrincipal.h"

namespace {

const char16_t* const NomSV = u"SOLVARA";

// The first ANombre numbers (at most those the version has) joined by ".", from ADebut.
String Numeros(const TypeVersion& AVersion, Integer ADebut, Integer ANombre) {
  // ANombre is an end index counted from the first number, not a length from ADebut: for 12.0.2,
  // ADebut 1 and ANombre 4 stop at 3 and give "0.2".
  const Integer fin = std::min<Integer>(ANombre, static_cast<Integer>(AVersion.Numeros.size()));
  String texte;
  for (Integer i = ADebut; i < fin; ++i) {
    if (i > ADebut) texte += u'.';
    texte += IntToStr(AVersion.Numeros[i]);
  }
  return texte;
}

// The title from ADebut: the provider's text (option bit 2), then the year and the numbers.
String TitreDepuis(String ADebut, const TypeVersion& ANumeros, Integer ANombre, Ref<IFournisseurChaineVS> AFournisseur,
                   Integer AOptions) {
  String titre = std::move(ADebut);
  if (AOptions & TitreOptionFournisseur) {
    Ref<IFournisseurChaineVS> fournisseur = AFournisseur;
    // A provider passed by the caller wins over the service locator; when neither gives one, the
    // title simply goes without that text.
    if (!fournisseur) EssayerObtenirIFournisseurChaineVS(fournisseur);
    if (fournisseur) {
      String texte = fournisseur->ChaineVS();
      if (!texte.empty()) titre += u" " + texte;
    }
  }
  if (ANombre > 0) {
    const Integer premier = ANumeros.VersionMajeure();
    // Above 3 the year replaces the major number: 12.0.2 with ANombre 4 adds " 2014 - 0.2", and
    // with ANombre 1 only " 2014". Otherwise at least two numbers are asked for, so 3.1 with
    // ANombre 1 adds " 3.1".
    if (premier > 3) {
      titre += u" " + AnneeDeVersion(premier);
      if (ANombre > 1) titre += u" - " + Numeros(ANumeros, 1, ANombre);
    } else {
      titre += u" " + Numeros(ANumeros, 0, std::max<Integer>(2, ANombre));
    }
  }
  return titre;
}

// The settings files stamp the version of the published application information at each save.
const bool SourceVersionInstallee = [] {
  TPersistanceParametresApplicatif::DefinirSourceVersion([]() -> std::optional<TypeVersion> {
    Ref<IInformationApplication> information;
    // The thread test comes first, so that off the main thread the lookup is not even tried and
    // the callback gives no version.
    if (!EstThreadPrincipal() || !EssayerObtenirIInformationApplication(information) || !information)
      return std::nullopt;
    return information->GetVersion();
  });
  return true;
}();

}  // namespace

// The language code is read once here, so DefinirPaysCourant must run before the object is built;
// a later change of country does not reach it.
TInformationApplication::TInformationApplication(const String& ANom, const TypeVersion& AVersion)
    : TObjetInterfacable(true),
      FVersion(AVersion),
      FNom(ANom),
      FCodeGenre(CodeGenreApplication(GAI_Indefini)),
      FLangue(CodeLangue(PaysCourant())) {}

String TInformationApplication::TitreVersion(Integer ANombre, Ref<IFournisseurChaineVS> AFournisseur, Integer AOptions) {
  return TitreAvecVersion(FVersion, ANombre, std::move(AFournisseur), AOptions);
}

String TInformationApplication::TitreAvecVersion(const TypeVersion& ANumeros, Integer ANombre,
                                                 Ref<IFournisseurChaineVS> AFournisseur, Integer AOptions) {
  String debut;
  // The empty start wins when both this bit and the application title bit are set.
  if (AOptions & TitreOptionVide) {
  } else if (AOptions & TitreOptionTitreApplication) {
    debut = FTitreApplication;
  } else {
    debut = FNomProduit;
  }
  return TitreDepuis(std::move(debut), ANumeros, ANombre, std::move(AFournisseur), AOptions);
}

String TInformationApplication::TitreAutreApplication(const TypeVersion& ANumeros, Integer ANombre,
                                                      Ref<IFournisseurChaineVS> AFournisseur,
                                                      TypeGenreApplicationKelvane AGenre, Byte AProduit,
                                                      Integer AOptions) {
  // Only this product gets the year form. Another one gets its plain numbers, as in " 5.1", and
  // there the provider and the options have no effect.
  if (AProduit == PKV_SV)
    return TitreDepuis(TitreSelonGenre(NomSV, AGenre), ANumeros, ANombre, std::move(AFournisseur), AOptions);
  String titre = TitreSelonGenre(NomProduitKelvane(AProduit), AGenre);
  if (ANombre > 0) titre += u" " + Numeros(ANumeros, 0, ANombre);
  return titre;
}

Integer TInformationApplication::NombreNumeros(Integer ABase, Integer AAjout) { return std::max<Integer>(1, ABase + AAjout); }

// The leading :: reaches the free function; without it the method would call itself endlessly.
String TInformationApplication::AnneeDeVersion(Integer ANumero) { return ::AnneeDeVersion(ANumero); }

TInformationApplicationSV::TInformationApplicationSV(TypeGenreApplicationKelvane AGenre, const TypeVersion& AVersion)
    : TInformationApplication(NomSV, AVersion) {
  FGenre = AGenre;
  FNomProduit = NomSV;
  FTitreApplication = TitreSelonGenre(NomSV, AGenre);
  // The year must be set before the product title that uses it: major 12 gives "2014", then
  // "SOLVARA 2014".
  FAnnee = ::AnneeDeVersion(AVersion.VersionMajeure());
  FTitreProduit = FNomProduit + u" " + FAnnee;
  FCodeGenre = CodeGenreApplication(AGenre);
  FModeDossier = PKV_SV;
}

TInformationApplicationSV::TInformationApplicationSV(TypeGenreApplicationKelvane AGenre)
    : TInformationApplicationSV(AGenre, VersionControleur()) {}

// main.cpp holds the same version as text in kVersion, so the two must change together.
TypeVersion VersionControleur() { return TypeVersion{12, 0, 2}; }

Ref<IInformationApplication> CreerInformationApplication() {
  return Ref<IInformationApplication>(::Creer<TInformationApplicationSV>(GAI_Controleur));
}
