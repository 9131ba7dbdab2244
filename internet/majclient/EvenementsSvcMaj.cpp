/*
 * Gives each event class of the update journal its stored attributes and its French sentence, both
 * driven by one read-only table. An event finds its row by class when it is constructed, keeps a
 * reference to it, and holds one value slot per attribute of that row. Writing to XML, reading
 * back and building the sentence then walk the same row, so a slot's position is what ties a name,
 * a value and a placeholder together. Two classes have no sentence in their row and choose one
 * from their values instead. The classes are declared while the module initialises, after the
 * error classes, so that a journal element can be turned back into its object.
 */
#include "internet/majclient/EvenementsSvcMaj.h"

#include <algorithm>

#include "foundation/support/Exception.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "internet/majclient/ErreursSvcMaj.h"
#include "internet/majclient/ParamClientSvcMaj.h"

// A placeholder without a number takes the next argument, while %0:s and %1:s name the first and
// second argument whatever their place in the sentence. These numbers count the arguments built
// from the row's Arguments, not the attributes. Each %d here is filled with an integer, so the
// attribute behind it must stay gaEntier.
RESOURCESTRING(EvenementsSvcMaj_RS_EnregistrementProduit, u"%s – Mise à jour automatique : premier référencement.");
RESOURCESTRING(EvenementsSvcMaj_RS_EnregistrementNouvelleInstallation, u"%s – Mise à jour automatique : nouveau référencement.");
RESOURCESTRING(EvenementsSvcMaj_RS_EnregistrementMiseAJourProduit, u"%s – Mise à jour automatique : mise à jour du référencement.");
RESOURCESTRING(EvenementsSvcMaj_RS_Demarrage, u"Démarrage de Mise à jour automatique.");
RESOURCESTRING(EvenementsSvcMaj_RS_Fermeture, u"Fermeture du service de mise à jour.");
RESOURCESTRING(EvenementsSvcMaj_RS_ChangementProxy, u"Modification des paramètres de proxy http.");
RESOURCESTRING(EvenementsSvcMaj_RS_InternetOK, u"Connexion internet établie.");
RESOURCESTRING(EvenementsSvcMaj_RS_PerteInternet, u"Pas de connexion internet.");
RESOURCESTRING(EvenementsSvcMaj_RS_ErreurConnexionWinHttp_D, u"Connexion internet impossible. Erreur http %d.");
RESOURCESTRING(EvenementsSvcMaj_RS_ErreurHttp_S, u"Erreur Téléchargement. Erreur http %s.");
RESOURCESTRING(EvenementsSvcMaj_RS_ErreurSoap, u"%s – Erreur SOAP : %s.");
RESOURCESTRING(EvenementsSvcMaj_RS_ErreurConnexion, u"%s – Impossible de communiquer avec la mise à jour automatique.");
RESOURCESTRING(EvenementsSvcMaj_RS_ErreurTube, u"%0:s - processus : %1:s.");
RESOURCESTRING(EvenementsSvcMaj_RS_ErreurTubeMessage, u"Erreur de communication : %s.");
RESOURCESTRING(EvenementsSvcMaj_RS_MeilleureVersion, u"%s – Vérification de la version disponible : version %s.");
RESOURCESTRING(EvenementsSvcMaj_RS_VersionExacte, u"%s – La version %s a été trouvée.");
RESOURCESTRING(EvenementsSvcMaj_RS_TraceInfo, u"Le produit %s a interrogé le serveur de téléchargement. La réponse est : %s.");
// The numbers reverse the order: with the row's Arguments "10" the version is argument 0 and the
// product argument 1, so the sentence still opens with the product.
RESOURCESTRING(EvenementsSvcMaj_RS_NouvelleVersion_SS, u"%1:s – La nouvelle version %0:s est disponible.");
RESOURCESTRING(EvenementsSvcMaj_RS_ServeurOccupe, u"%s : Serveur surchargé - Le téléchargement a été différé car il n'est pas prioritaire.");
RESOURCESTRING(EvenementsSvcMaj_RS_DebutTelechargement, u"%0:s – Démarrage du téléchargement de la mise à jour (%1:s).");
RESOURCESTRING(EvenementsSvcMaj_RS_FinTelechargement, u"%s – Téléchargement de la mise à jour réussi.");
RESOURCESTRING(EvenementsSvcMaj_RS_ErreurTelechargement, u"%s – Echec du téléchargement de la mise à jour : %s.");
RESOURCESTRING(EvenementsSvcMaj_RS_ErreurTelechargementInattendue, u"Erreur inattendue lors du téléchargement de %s. Message d'erreur : %s");
RESOURCESTRING(EvenementsSvcMaj_RS_TypeMimeInvalide, u"%s – Type MIME Invalide : %s  - Contenu de la réponse : %s");
RESOURCESTRING(EvenementsSvcMaj_RS_FichierNonSigne, u"%s : Le fichier reçu n'est pas correctement signe.");
RESOURCESTRING(EvenementsSvcMaj_RS_PlaceDisponibleInsuffisante, u"%s : Téléchargement annulé - La place disponible sur le lecteur %s est insuffisante (%d Mo restant)");
RESOURCESTRING(EvenementsSvcMaj_RS_DossierInaccessible, u"Le produit %0:s ne peut pas être mis à jour car le service de mise à jour ne parvient pas à écrire dans le dossier %1:s.");
RESOURCESTRING(EvenementsSvcMaj_RS_EffacementTelechargement, u"Le fichier d'installation suivant a été supprimé : %s.");
RESOURCESTRING(EvenementsSvcMaj_RS_SuppressionInstallation, u"Suppression de l'installation : %s.");
RESOURCESTRING(EvenementsSvcMaj_RS_DemandeInstallation, u"%0:s – Demande d'installation via le produit %1:s.");
RESOURCESTRING(EvenementsSvcMaj_RS_InstallationAnnulee, u"%s – Installation annulée : lors de la demande d'installation le produit n'était pas dans la version actuelle.");
RESOURCESTRING(EvenementsSvcMaj_RS_DebutInstallation, u"%s – Installation de la mise à jour dans : %s.");
RESOURCESTRING(EvenementsSvcMaj_RS_FinInstallation, u"%0:s – Mise à jour réussie dans : %1:s.");
RESOURCESTRING(EvenementsSvcMaj_RS_RefusArret, u"%s - Refus d'installation pour raisons produits : %s dans le chemin %s ");
RESOURCESTRING(EvenementsSvcMaj_RS_ArretApplication, u"%s – Demande d'arrêt de l'application.");
RESOURCESTRING(EvenementsSvcMaj_RS_ErreurProgrammeInstallation, u"Erreur du programme d'installation : %s.");
RESOURCESTRING(EvenementsSvcMaj_RS_ErreurInstallation_D, u"Erreur lors de l'installation : Erreur %d.");
RESOURCESTRING(EvenementsSvcMaj_RS_ErreurCreationProcessus_D, u"Erreur lors du create Process de l'installation : %d.");
// The row stores the timeOut attribute in the journal, but this sentence has no placeholder for
// it, which is why the row's Arguments is empty.
RESOURCESTRING(EvenementsSvcMaj_RS_DelaiInstallation, u"L'installation a échoué : délai dépassé.");
RESOURCESTRING(EvenementsSvcMaj_RS_RelanceProcessus, u"Relancement du processus %s.");
RESOURCESTRING(EvenementsSvcMaj_RS_OuvertureProcessus, u"%s – Impossible de faire un open process.");
RESOURCESTRING(EvenementsSvcMaj_RS_ArretProcessus, u"%s – Arrêt du processus suite à un échec de fermeture.");
// The second placeholder is the failure reason, which comes from the 'x' argument rather than from
// an attribute.
RESOURCESTRING(EvenementsSvcMaj_RS_EchecArretProcessus, u"%s – L'arrêt du processus a échoué : %s.");
RESOURCESTRING(EvenementsSvcMaj_RS_RelanceServiceWindows, u"Relancement du service Windows : %s.");
RESOURCESTRING(EvenementsSvcMaj_RS_ArretServiceWindows, u"Arrêt du service Windows : %s.");
RESOURCESTRING(EvenementsSvcMaj_RS_EchecArretServiceWindows_SD, u"%s – Echec de l'arrêt du service Windows. Etat actuel : %d.");
RESOURCESTRING(EvenementsSvcMaj_RS_DesactivationMajAuto, u"%s – Désactivation de la mise à jour automatique.");
// The hour is a number but the minutes are text, because they arrive already padded to two digits.
RESOURCESTRING(EvenementsSvcMaj_RS_ActivationMajSilencieuse_SDS, u"%s – Activation de la mise à jour silencieuse à %d:%s.");
RESOURCESTRING(EvenementsSvcMaj_RS_ActivationMajAuto, u"%s – Activation de la mise à jour automatique.");
RESOURCESTRING(EvenementsSvcMaj_RS_LangueReussie_SS, u"Téléchargement réussi de %s vers %s");
RESOURCESTRING(EvenementsSvcMaj_RS_LangueEchecCode_SSS, u"Echec téléchargement de %s. Message d'erreur : %s (code %s)");
RESOURCESTRING(EvenementsSvcMaj_RS_LangueEchec_SS, u"Echec téléchargement de %s. Message d'erreur : %s");
RESOURCESTRING(EvenementsSvcMaj_RS_LangueErreur_S,
               u"Erreur inattendue lors du téléchargement de langues supplémentaires. Message d'erreur : %s");
RESOURCESTRING(EvenementsSvcMaj_RS_AttributInconnu_SS, u"L'événement %s n'a pas d'attribut %s.");
RESOURCESTRING(EvenementsSvcMaj_RS_ClasseNonDeclaree_S, u"Événement du service de mise à jour non déclaré : %s");

// Selects which of the three fields of a value slot is written, read and shown; the other two keep
// their defaults when an event is read from XML.
enum TGenreAttributSvcMaj : Byte { gaTexte, gaEntier, gaBooleen };

struct TAttributEvenementSvcMaj {
  const char16_t* Nom;
  // The default lets a row declare a text attribute by its name alone, as in {u"produit"}.
  TGenreAttributSvcMaj Genre = gaTexte;
};

// One row of the family: the class, its attributes in order, its text, and the placeholders'
// arguments as attribute positions ('x': the value the event does not keep).
struct TDescriptionEvenementSvcMaj {
  // Compared for identity, so a class derived from a declared one needs a row of its own.
  TClass Classe;
  // The order fixes both the slot in FValeurs and the digit used in Arguments; inserting or moving
  // an attribute means renumbering that row's Arguments.
  std::vector<TAttributEvenementSvcMaj> Attributs;
  // Null for a class that overrides GetLibelle; the inherited method then has nothing to format
  // and returns an empty text.
  const TResourceString* Texte;
  // One character per argument, in the order Format receives them. Each digit must be lower than
  // the number of attributes, since GetLibelle uses it as an index without checking, and a single
  // digit reaches only positions 0 to 9.
  const char* Arguments;
};

namespace {

// Built on the first call, so it is ready even when that call comes from module initialisation.
// The vector is never changed afterwards, which keeps the row references held by the events valid.
const std::vector<TDescriptionEvenementSvcMaj>& TableEvenementsSvcMaj() {
  // The names are the XML attribute names, and XML distinguishes case: one row has StringErreur,
  // another stringErreur. Renaming one cuts the link with journals already written: a text would
  // read back empty, and an integer or Boolean would make the element fail to load.
  static const std::vector<TDescriptionEvenementSvcMaj> table = {
      {TEvenementEnreProd::StaticClass(), {{u"produit"}}, &EvenementsSvcMaj_RS_EnregistrementProduit, "0"},
      {TEvenementEnreNouvInstProd::StaticClass(), {{u"produit"}}, &EvenementsSvcMaj_RS_EnregistrementNouvelleInstallation, "0"},
      {TEvenementEnreMajProd::StaticClass(), {{u"produit"}}, &EvenementsSvcMaj_RS_EnregistrementMiseAJourProduit, "0"},
      {TEvenementChangOpt::StaticClass(), {{u"produit"}, {u"majAuto", gaBooleen}, {u"heureFixe", gaBooleen}, {u"horaire", gaEntier}}, nullptr, ""},
      {TEvenementDemarrage::StaticClass(), {}, &EvenementsSvcMaj_RS_Demarrage, ""},
      {TEvenementFermeture::StaticClass(), {}, &EvenementsSvcMaj_RS_Fermeture, ""},
      {TEvenementChangProx::StaticClass(), {}, &EvenementsSvcMaj_RS_ChangementProxy, ""},
      {TEvenementInterOK::StaticClass(), {}, &EvenementsSvcMaj_RS_InternetOK, ""},
      {TEvenementPertInter::StaticClass(), {}, &EvenementsSvcMaj_RS_PerteInternet, ""},
      {TEvenementErrConnecWinHttp::StaticClass(), {{u"codeErreur", gaEntier}}, &EvenementsSvcMaj_RS_ErreurConnexionWinHttp_D, "0"},
      {TEvenementErrHttp::StaticClass(), {{u"status"}}, &EvenementsSvcMaj_RS_ErreurHttp_S, "0"},
      {TEvenementErrSoapServeur::StaticClass(), {{u"message"}, {u"produit"}}, &EvenementsSvcMaj_RS_ErreurSoap, "10"},
      {TEvenementErrConnex::StaticClass(), {{u"produit"}}, &EvenementsSvcMaj_RS_ErreurConnexion, "0"},
      {TEvenementErrNamedPipe::StaticClass(), {{u"produit"}, {u"processInfo"}}, &EvenementsSvcMaj_RS_ErreurTube, "01"},
      {TEvenementErrNamedPipeMess::StaticClass(), {{u"message"}}, &EvenementsSvcMaj_RS_ErreurTubeMessage, "0"},
      {TEvenementMeillVers::StaticClass(), {{u"version"}, {u"produit"}}, &EvenementsSvcMaj_RS_MeilleureVersion, "10"},
      {TEvenementVersionExacte::StaticClass(), {{u"version"}, {u"produit"}}, &EvenementsSvcMaj_RS_VersionExacte, "10"},
      {TEvenementTraceInfo::StaticClass(), {{u"produit"}, {u"version"}}, &EvenementsSvcMaj_RS_TraceInfo, "10"},
      {TEvenementNouvelleVersion::StaticClass(), {{u"produit"}, {u"version"}}, &EvenementsSvcMaj_RS_NouvelleVersion_SS, "10"},
      {TEvenementServeurOccupe::StaticClass(), {{u"produit"}}, &EvenementsSvcMaj_RS_ServeurOccupe, "0"},
      {TEvenementDebTel::StaticClass(), {{u"produit"}, {u"url"}}, &EvenementsSvcMaj_RS_DebutTelechargement, "01"},
      {TEvenementFinTele::StaticClass(), {{u"produit"}}, &EvenementsSvcMaj_RS_FinTelechargement, "0"},
      {TEvenementErrTele::StaticClass(), {{u"produit"}, {u"message"}}, &EvenementsSvcMaj_RS_ErreurTelechargement, "01"},
      {TEvenementErreurTeleIna::StaticClass(), {{u"StringErreur"}, {u"CheminExe"}}, &EvenementsSvcMaj_RS_ErreurTelechargementInattendue, "10"},
      {TEvenementTypeMimeInvalid::StaticClass(), {{u"produit"}, {u"typeMime"}, {u"message"}}, &EvenementsSvcMaj_RS_TypeMimeInvalide, "012"},
      {TEvenementFichierNonSigne::StaticClass(), {{u"produit"}}, &EvenementsSvcMaj_RS_FichierNonSigne, "0"},
      {TEvenementPlaceDisponibleInsuffisante::StaticClass(), {{u"produit"}, {u"placelibre", gaEntier}, {u"lecteur"}}, &EvenementsSvcMaj_RS_PlaceDisponibleInsuffisante, "021"},
      {TEvenementDossierInaccessible::StaticClass(), {{u"produit"}, {u"dossier"}}, &EvenementsSvcMaj_RS_DossierInaccessible, "01"},
      {TEvenementEffacTele::StaticClass(), {{u"chemin"}}, &EvenementsSvcMaj_RS_EffacementTelechargement, "0"},
      {TEvenementClean::StaticClass(), {{u"produit"}}, &EvenementsSvcMaj_RS_SuppressionInstallation, "0"},
      {TEvenementDemInst::StaticClass(), {{u"produit"}, {u"chemin"}}, &EvenementsSvcMaj_RS_DemandeInstallation, "01"},
      {TEvenementInstChang::StaticClass(), {{u"produit"}}, &EvenementsSvcMaj_RS_InstallationAnnulee, "0"},
      {TEvenementDebutInst::StaticClass(), {{u"produitTelecharge"}, {u"cheminInstalle"}, {u"param"}}, &EvenementsSvcMaj_RS_DebutInstallation, "01"},
      {TEvenementFinInstallation::StaticClass(), {{u"produit"}, {u"chemin"}}, &EvenementsSvcMaj_RS_FinInstallation, "01"},
      {TEvenementRefusArret::StaticClass(), {{u"produit"}, {u"message"}, {u"chemin"}}, &EvenementsSvcMaj_RS_RefusArret, "012"},
      {TEvenementArretApp::StaticClass(), {{u"nomApplication"}}, &EvenementsSvcMaj_RS_ArretApplication, "0"},
      {TEvenementErrPre::StaticClass(), {{u"stringErreur"}}, &EvenementsSvcMaj_RS_ErreurProgrammeInstallation, "0"},
      {TEvenementErrImp::StaticClass(), {{u"erreurProc", gaEntier}}, &EvenementsSvcMaj_RS_ErreurInstallation_D, "0"},
      {TEvenementErrInstCreatProc::StaticClass(), {{u"cardinalErreur", gaEntier}}, &EvenementsSvcMaj_RS_ErreurCreationProcessus_D, "0"},
      {TEvenementTimeOut::StaticClass(), {{u"timeOut", gaEntier}}, &EvenementsSvcMaj_RS_DelaiInstallation, ""},
      {TEvenementRelanProc::StaticClass(), {{u"processus"}}, &EvenementsSvcMaj_RS_RelanceProcessus, "0"},
      {TEvenementPathProcessus::StaticClass(), {{u"processus"}}, &EvenementsSvcMaj_RS_OuvertureProcessus, "0"},
      {TEvenementKillProc::StaticClass(), {{u"processus"}}, &EvenementsSvcMaj_RS_ArretProcessus, "0"},
      {TEvenementEchecKillProc::StaticClass(), {{u"processus"}}, &EvenementsSvcMaj_RS_EchecArretProcessus, "0x"},
      {TEvenementRelServNT::StaticClass(), {{u"servNT"}, {u"etat", gaEntier}}, &EvenementsSvcMaj_RS_RelanceServiceWindows, "0"},
      {TEvenementStopNT::StaticClass(), {{u"servNT"}}, &EvenementsSvcMaj_RS_ArretServiceWindows, "0"},
      {TEvenementEchecServiceNT::StaticClass(), {{u"servNT"}, {u"etat", gaEntier}}, &EvenementsSvcMaj_RS_EchecArretServiceWindows_SD, "01"},
      {TEvenementTelechargementLangue::StaticClass(), {{u"natureevenement", gaEntier}, {u"codehttp"}, {u"chaineerreur"}, {u"url"}, {u"fichier"}}, nullptr, ""},
  };
  return table;
}

// Searches the rows one by one and throws when none matches. As the event constructor calls it, a
// class added to the header without a row compiles but cannot be instantiated.
const TDescriptionEvenementSvcMaj& DescriptionEvenementSvcMaj(TClass AClasse) {
  for (const TDescriptionEvenementSvcMaj& d : TableEvenementsSvcMaj())
    if (d.Classe == AClasse) return d;
  throw Exception(EvenementsSvcMaj_RS_ClasseNonDeclaree_S, {AClasse->ClassName()});
}

// Only the argument that matches AGenre is used. Booleans are written as the fixed words True and
// False, which the reading side accepts, and not as localised text.
String ValeurTexte(TGenreAttributSvcMaj AGenre, const String& ATexte, Integer AEntier, bool ABooleen) {
  switch (AGenre) {
    case gaEntier:
      return IntToStr(AEntier);
    case gaBooleen:
      return ABooleen ? u"True" : u"False";
    default:
      return ATexte;
  }
}

// The initialiser exists for its side effect: the function returns nothing, so the comma supplies
// the value true for the constant. It stands after the resource strings, which are therefore
// initialised first within this module.
const bool GDeclarationEvenementsSvcMaj = (DeclarerMetaInfosEvenementsSvcMaj(), true);

}  // namespace

// FDescription must stay declared before FValeurs in the class, because members are initialised in
// declaration order and the number of slots is read through that reference. The class is passed in
// by the derived constructor since the object is not yet of its final type here.
TEvenementSvcMaj::TEvenementSvcMaj(TClass AClasse)
    : TObjetSerialisable(true), FDescription(DescriptionEvenementSvcMaj(AClasse)), FValeurs(FDescription.Attributs.size()) {}

// The position returned is valid for both Attributs and FValeurs, which have the same size for the
// whole life of the event.
std::size_t TEvenementSvcMaj::Indice(const String& ANom) const {
  for (std::size_t i = 0; i < FDescription.Attributs.size(); ++i)
    if (ANom == FDescription.Attributs[i].Nom) return i;
  // ClassName() names the actual class of the event, so the message tells which row lacks the
  // attribute.
  throw EConvertError(EvenementsSvcMaj_RS_AttributInconnu_SS, {ClassName(), ANom});
}

// These accessors check the name but not the kind. A slot has separate text, integer and Boolean
// fields, so Entier on a text attribute gives 0, and a value set through the wrong Definir method
// is neither written nor shown. Use the one that fits the Genre in the row.
String TEvenementSvcMaj::Texte(const String& ANom) const { return FValeurs[Indice(ANom)].Texte; }
Integer TEvenementSvcMaj::Entier(const String& ANom) const { return FValeurs[Indice(ANom)].Entier; }
bool TEvenementSvcMaj::Booleen(const String& ANom) const { return FValeurs[Indice(ANom)].Booleen; }
void TEvenementSvcMaj::DefinirTexte(const String& ANom, const String& AValeur) { FValeurs[Indice(ANom)].Texte = AValeur; }
void TEvenementSvcMaj::DefinirEntier(const String& ANom, Integer AValeur) { FValeurs[Indice(ANom)].Entier = AValeur; }
void TEvenementSvcMaj::DefinirBooleen(const String& ANom, bool AValeur) { FValeurs[Indice(ANom)].Booleen = AValeur; }

// Every attribute of the row is written, even when empty or zero; integers and Booleans need this,
// as an absent one could not be read back.
void TEvenementSvcMaj::SerialiserDansXml(const DomNode& AElement) {
  for (std::size_t i = 0; i < FValeurs.size(); ++i) {
    const TAttributEvenementSvcMaj& a = FDescription.Attributs[i];
    AElement.setAttribute(a.Nom, ValeurTexte(a.Genre, FValeurs[i].Texte, FValeurs[i].Entier, FValeurs[i].Booleen));
  }
}

void TEvenementSvcMaj::DeserialiserDepuisXml(const DomNode& AElement) {
  // The values are read into a separate vector so that an exception halfway leaves FValeurs
  // untouched.
  std::vector<TValeur> lues(FValeurs.size());
  for (std::size_t i = 0; i < lues.size(); ++i) {
    const TAttributEvenementSvcMaj& a = FDescription.Attributs[i];
    // A missing attribute gives an empty text here. That is accepted for a text attribute, but is
    // no valid number or Boolean, so the conversions below raise an error.
    const String texte = AElement.getAttribute(a.Nom);
    if (a.Genre == gaEntier) lues[i].Entier = StrToInt(texte);
    else if (a.Genre == gaBooleen) lues[i].Booleen = LireBooleenSvcMaj(texte);
    else lues[i].Texte = texte;
  }
  // Reached only once every attribute has been converted; nothing after it can fail and leave a
  // mixture of old and new values.
  FValeurs = std::move(lues);
}

// Turns each character of Arguments into one argument for Format. For the free-space event, "021"
// over produit, placelibre, lecteur gives produit, lecteur, placelibre, which matches the %s, %s,
// %d of its sentence.
String TEvenementSvcMaj::GetLibelle() {
  if (FDescription.Texte == nullptr) return String();
  // Text values are held here while Format reads them.
  const String supplementaire = ValeurSupplementaire();
  std::vector<TVarRec> arguments;
  for (const char* p = FDescription.Arguments; *p; ++p) {
    // Must be tested before the digit conversion: 'x' minus '0' is 72, far beyond the attributes
    // of a row.
    if (*p == 'x') {
      arguments.emplace_back(supplementaire);
      continue;
    }
    const std::size_t i = static_cast<std::size_t>(*p - '0');
    // Integers are passed as numbers for %d and the rest as text. A Boolean attribute would come
    // out as an empty text, so no row lists one in its Arguments; the class that has Booleans
    // builds its own sentence.
    if (FDescription.Attributs[i].Genre == gaEntier) arguments.emplace_back(FValeurs[i].Entier);
    else arguments.emplace_back(FValeurs[i].Texte);
  }
  return Format(FDescription.Texte->Texte(), arguments.data(), arguments.size());
}

// An Integer argument selects this constructor over the one taking a bool. An unsigned code must
// be cast to Integer first, because it converts equally well to either type and the call would be
// ambiguous.
TEvenementErrConnecWinHttp::TEvenementErrConnecWinHttp(Integer ACodeErreur) : TEvenementSvcMaj(StaticClass()) {
  DefinirEntier(u"codeErreur", ACodeErreur);
}

// The options are tested from the strongest down: with majAuto false the other two attributes are
// ignored, and horaire counts only when heureFixe is true as well.
String TEvenementChangOpt::GetLibelle() {
  const String produit = Texte(u"produit");
  if (!Booleen(u"majAuto")) return Format(EvenementsSvcMaj_RS_DesactivationMajAuto.Texte(), {produit});
  if (!Booleen(u"heureFixe")) return Format(EvenementsSvcMaj_RS_ActivationMajAuto.Texte(), {produit});
  // horaire is a number of minutes since midnight: 485 gives 485 / 60 = 8 and 485 % 60 = 5, shown
  // as 8:05. The range is not checked, so 1440 shows as 24:00.
  const Cardinal horaire = static_cast<Cardinal>(Entier(u"horaire"));
  const Cardinal minutes = horaire % 60;
  // Without the added zero, 485 would show as 8:5. The hour is left unpadded.
  const String texteMinutes = (minutes < 10 ? u"0" : u"") + UIntToStr(minutes);
  return Format(EvenementsSvcMaj_RS_ActivationMajSilencieuse_SDS.Texte(), {produit, horaire / 60, texteMinutes});
}

// natureevenement selects the sentence. It starts at 0, which is the success case, so a caller
// reporting a failure has to set it explicitly.
String TEvenementTelechargementLangue::GetLibelle() {
  const String code = Texte(u"codehttp");
  const String erreur = Texte(u"chaineerreur");
  const String url = Texte(u"url");
  switch (Entier(u"natureevenement")) {
    case 0:
      return Format(EvenementsSvcMaj_RS_LangueReussie_SS.Texte(), {url, Texte(u"fichier")});
    case 1:
      // The HTTP code is optional: when it is empty, the shorter sentence avoids an empty pair of
      // brackets after the error message.
      if (!code.empty()) return Format(EvenementsSvcMaj_RS_LangueEchecCode_SSS.Texte(), {url, erreur, code});
      return Format(EvenementsSvcMaj_RS_LangueEchec_SS.Texte(), {url, erreur});
    // This sentence concerns the languages as a whole, so it shows the error text alone, even if a
    // url is set.
    case 2:
      return Format(EvenementsSvcMaj_RS_LangueErreur_S.Texte(), {erreur});
    // An unknown kind, for instance one read from a journal, gives an empty sentence instead of an
    // exception, so the event can still be listed.
    default:
      return String();
  }
}

// Taken from the table, so a new row is declared to the serialisation without a second list to
// maintain.
std::vector<TClass> ClassesEvenementsSvcMaj() {
  std::vector<TClass> classes;
  for (const TDescriptionEvenementSvcMaj& d : TableEvenementsSvcMaj()) classes.push_back(d.Classe);
  return classes;
}

void DeclarerMetaInfosEvenementsSvcMaj() {
  DeclarerMetaInfosErreursSvcMaj();
  // Classes that already have a factory are left alone, which is what makes a repeated call
  // harmless.
  DeclarerMetaInfosClasses(ClassesEvenementsSvcMaj());
}
