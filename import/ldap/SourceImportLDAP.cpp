/*
 * Reads the entries of an LDAP directory as import tuples. Connecter turns the settings into a
 * bound connection for the operations that talk to the server: listing classes, learning columns
 * and starting an import. InitialiserSource keeps its connection, schema and search result in
 * members; ProchainTupleImport then moves through that result, and ImporterTuple or
 * GetEntreeCourante renders the entry it stopped on. FEntreeCourante links these steps: it is true
 * only while the result stands on an entry.
 */
#include "import/ldap/SourceImportLDAP.h"

#include <algorithm>
#include <cctype>

#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "import/ldap/RenduValeurLdap.h"
#include "import/noyau/CorrespondanceImport.h"
#include "platform/commun/Ascii.h"
#include "platform/ldap/ConnexionLdap.h"

RESOURCESTRING(ImportLDAP_RS_ErrConnexionImpossible, u"Connexion impossible, vérifier les informations saisies.");
RESOURCESTRING(ImportLDAP_RS_ErrChiffrementRequis,
               u"Connexion impossible : le serveur LDAP n'a pas accepté de liaison chiffrée. Un mot de passe n'est "
               u"envoyé que chiffré : StartTLS ou une URL ldaps:// est requis, avec un certificat reconnu (fichier "
               u"de l'autorité de certification).");
RESOURCESTRING(ImportLDAP_RS_ErrRechercheInterrompue, u"Execution de la recherche interrompue.");
RESOURCESTRING(ImportLDAP_RS_ClasseInconnue_S, u"Classe d'objets inconnue : %s");

namespace {

std::string U8(const String& ATexte) { return Utf8Encode(ATexte); }

}  // namespace

bool UrlLdapDepuisChemin(const String& AURL, std::string& AUrlLdap) {
  const std::string url = U8(AURL);
  const std::string minuscules = MinusculesAscii(url);
  bool tls = false;
  std::size_t debut = 0;
  if (minuscules.rfind("ldaps://", 0) == 0) {
    tls = true;
    debut = 8;
  } else if (minuscules.rfind("ldap://", 0) == 0) {
    debut = 7;
  } else {
    return false;
  }
  // The search starts after the scheme, so its own two slashes are not taken for the end of the
  // host.
  const std::size_t fin = url.find('/', debut);
  const std::string hote = url.substr(debut, fin == std::string::npos ? std::string::npos : fin - debut);
  if (hote.empty() || (fin != std::string::npos && fin + 1 != url.size())) return false;
  // Space, comma, '?' and '@' are among the characters refused, so the text cannot carry a list of
  // servers, a query or a user name into the URL.
  for (const char c : hote)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']' || c == '_'))
      return false;
  const std::size_t crochet = hote.rfind(']');
  const std::size_t deuxPoints = hote.rfind(':');
  // The colons inside a bracketed IPv6 address are not port separators. In "[::1]" the last colon
  // (2) comes before the bracket (4), so there is no port; in "[::1]:636" it comes after (5), and
  // the port is 636.
  const bool avecPort = deuxPoints != std::string::npos && (crochet == std::string::npos || deuxPoints > crochet);
  if (avecPort && hote.substr(deuxPoints + 1) == "636") tls = true;
  AUrlLdap = (tls ? "ldaps://" : "ldap://") + hote;
  return true;
}

// FObjetRequete is built from the members because the parameters have been moved from by then;
// FURL and FRacine must therefore stay declared before it. The base gets a null pointer for the
// options, as FOptionsPropres does not exist yet when the base is constructed.
TSourceImportLDAP::TSourceImportLDAP(String ALogin, String APassword, String AURL, String ARacine, String AFiltreRequete)
    : TSourceImportAvecSelection(nullptr),
      FURL(std::move(AURL)),
      FRacine(std::move(ARacine)),
      FLogin(std::move(ALogin)),
      FPassword(std::move(APassword)),
      FObjetRequete(FURL + FRacine),
      FFiltreRequete(std::move(AFiltreRequete)),
      FOptionsPropres(std::make_unique<TOptionsFormatImportExport>()) {
  FOptionsFormat = FOptionsPropres.get();
}

// Defined here, where the connection, result and schema types are complete; the header only
// declares them, and unique_ptr needs the full type to delete.
TSourceImportLDAP::~TSourceImportLDAP() = default;

std::unique_ptr<TConnexionLdap> TSourceImportLDAP::Connecter() {
  TypeParametresLdap parametres;
  if (!UrlLdapDepuisChemin(FURL, parametres.Url)) throw ELdap(-1, "URL LDAP incorrecte");
  parametres.FichierAutorites = U8(FFichierAutorites);
  parametres.DelaiSecondes = FDelaiSecondes;
  auto connexion = std::make_unique<TConnexionLdap>(parametres);
  if (FConnexionAnonyme) {
    connexion->Lier("", "");
    return connexion;
  }
  // A name with an empty password would be an unauthenticated bind, taken by some servers as an
  // anonymous success: refused.
  if (FPassword.empty()) throw ELdap(KLdapIdentifiantsInvalides, "Mot de passe vide");
  // The password leaves only encrypted, unless a clear bind is allowed.
  try {
    connexion->DemarrerTls();
  } catch (const ELdap&) {
    // Said as such: the credentials were never tried.
    if (!FAutoriserLiaisonEnClair) throw EErreurRechercheLDAP(ImportLDAP_RS_ErrChiffrementRequis);
    connexion = std::make_unique<TConnexionLdap>(parametres);
  }
  connexion->Lier(U8(FLogin), U8(FPassword));
  return connexion;
}

// AListe is changed only once the bind and the search have succeeded, so either of those failures
// leaves it as it was. The connection is declared before the result and so outlives it.
void TSourceImportLDAP::ListerObjectClasses(std::vector<String>& AListe) {
  std::unique_ptr<TConnexionLdap> connexion;
  try {
    connexion = Connecter();
  } catch (const ELdap&) {
    throw EErreurRechercheLDAP(ImportLDAP_RS_ErrConnexionImpossible);
  }
  std::unique_ptr<TResultatLdap> resultat;
  try {
    resultat = std::make_unique<TResultatLdap>(connexion->Rechercher(U8(FRacine), "(objectclass=*)", {"objectclass"}, 0));
  } catch (const ELdap&) {
    throw EErreurRechercheLDAP(ImportLDAP_RS_ErrRechercheInterrompue);
  }
  while (resultat->Suivante())
    for (const std::string& v : resultat->Valeurs("objectclass")) {
      const String classe = Utf8Decode(v);
      if (std::none_of(AListe.begin(), AListe.end(), [&](const String& c) { return MemeNomChamp(c, classe); }))
        AListe.push_back(classe);
    }
}

void TSourceImportLDAP::InitialiserListeChamps(const std::vector<String>& AObjectClass) {
  // The old columns go before the server is asked, so a failed bind leaves the lists empty. An
  // unknown class leaves the columns of the classes before it, and FSchema is replaced only when
  // every class was found.
  ViderChamps();
  TSchemaLdap schema;
  try {
    schema = Connecter()->LireSchema();
  } catch (const ELdap& e) {
    throw Exception(Utf8Decode(e.what()));
  }
  for (const String& classe : AObjectClass) {
    std::vector<std::string> obligatoires, facultatifs;
    if (!schema.AttributsDeClasse(U8(classe), obligatoires, facultatifs))
      throw Exception(ImportLDAP_RS_ClasseInconnue_S, {classe});
    for (const auto* liste : {&obligatoires, &facultatifs})
      for (const std::string& attribut : *liste) AjouterChamp(classe, Utf8Decode(attribut));
  }
  FSchema = std::make_unique<TSchemaLdap>(std::move(schema));
}

void TSourceImportLDAP::InitialiserSource() {
  // The old result is released before its connection is replaced below. Clearing FEntreeCourante
  // as well keeps a failed start from leaving an entry that seems readable.
  FResultat.reset();
  FEntreeCourante = false;
  try {
    FConnexion = Connecter();
    FSchema = std::make_unique<TSchemaLdap>(FConnexion->LireSchema());
  } catch (const ELdap& e) {
    throw Exception(Utf8Decode(e.what()));
  }
  try {
    // Only the chosen columns travel: nothing else of an entry is read.
    std::vector<std::string> attributs;
    for (const String& colonne : FChampSource) attributs.push_back(U8(colonne));
    // In LDAP an empty attribute list asks for all user attributes, so the special name is needed
    // to get none.
    if (attributs.empty()) attributs.push_back("1.1");  // no attribute at all
    FResultat =
        std::make_unique<TResultatLdap>(FConnexion->Rechercher(U8(FRacine), U8(FFiltreRequete), attributs, FNombreLignes));
  } catch (const ELdap&) {
    throw EErreurRechercheLDAP(ImportLDAP_RS_ErrRechercheInterrompue);
  }
  // Makes the next ProchainTupleImport start at the first entry instead of counting one on.
  FDonneesEnCours = false;
  if (FProgression) {
    FProgression->SetValeurMax(static_cast<Cardinal>(FNombreLignes > 0 ? FNombreLignes : FResultat->NbEntrees()));
    FProgression->SetValeur(0);
  }
}

bool TSourceImportLDAP::ProchainTupleImport() {
  if (!FResultat) return false;
  // The first call after InitialiserSource rewinds and sets FNoLigne to 0, which
  // GetNumeroEntreeCourante gives as 1; each later call adds one before moving on.
  if (!FDonneesEnCours) {
    FResultat->Rembobiner();
    FDonneesEnCours = true;
    FNoLigne = 0;
  } else {
    ++FNoLigne;
  }
  FEntreeCourante = FResultat->Suivante();
  return FEntreeCourante;
}

// Needs a current entry: FResultat is used without a test, and both callers check FEntreeCourante
// first. An attribute absent from the entry gives an empty text.
String TSourceImportLDAP::Rendu(const String& AAttribut) const {
  const std::string attribut = U8(AAttribut);
  const std::vector<std::string> valeurs = FResultat->Valeurs(attribut);
  if (valeurs.empty()) return String();
  return RendreValeurLdap(valeurs.front(), FSchema ? FSchema->SyntaxeAttribut(attribut) : std::string());
}

void TSourceImportLDAP::ImporterTuple(TCorrespondanceImport& ACorrespondance) {
  if (!FEntreeCourante) LeverImportApresFinDonnees();
  for (Integer i = 0; i < ACorrespondance.NbChampsSources(); ++i) {
    // A column without field takes no value: its attribute is not read.
    if (ACorrespondance.GetAssocieParPosition(i) == nullptr) continue;
    ACorrespondance.NotifierDonneeImportParPosition(i, GetOptionsFormat(), Rendu(ACorrespondance.GetChampSource(i)));
  }
  if (FProgression) FProgression->SetValeur(static_cast<Cardinal>(FNoLigne));
}

// Gives one text per chosen column, in their order and whether or not a field is associated,
// unlike ImporterTuple. Without a current entry the list is empty.
std::vector<String> TSourceImportLDAP::GetEntreeCourante() {
  std::vector<String> entree;
  if (!FEntreeCourante) return entree;
  for (const String& colonne : FChampSource) entree.push_back(Rendu(colonne));
  return entree;
}
