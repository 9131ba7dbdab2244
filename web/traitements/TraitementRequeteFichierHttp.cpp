/*
 * Answers HTTP requests for published files and for the generated translation script. Both
 * ComposerReponse methods take the same path: split the URL with DecomposerUrlPubliee, answer 304
 * if EstModifieDepuis allows it, otherwise look up the content, answer 404 if there is none, then
 * set the type, charset and cache headers. FDateApplication is both the Last-Modified date sent
 * and the date compared with If-Modified-Since.
 */
#include "web/traitements/TraitementRequeteFichierHttp.h"

#include <sys/stat.h>

#include <cmath>

#include "foundation/support/DateTime.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"
#include "web/fichiers/DeclarationFichiersHttp.h"
#include "web/fichiers/ParametresFichiersInternet.h"
#include "web/http/TypesMIME.h"
#include "web/http/UtilitaireConnexionHttp.h"
#include "web/serveur/ConnexionHttp.h"
#include "web/traduction/GestionnaireTraductionHttp.h"

namespace {

bool EnRessource() { return ParametresFichiersInternet().DeclarationsEnRessource; }

bool EstJsOuCss(const String& ANomFichier) {
  const String nom = LowerCase(ANomFichier);
  return nom.ends_with(u".js") || nom.ends_with(u".css");
}

// The extension of the last segment of a URL, without its dot, at most 20 characters.
String ExtensionUrl(const String& AUrl) {
  const std::size_t segment = AUrl.find_last_of(u"/\\");
  const std::size_t point = AUrl.rfind(u'.');
  // A dot before the last separator belongs to a folder: "/a.b/c" has no extension.
  if (point == String::npos || (segment != String::npos && point < segment)) return String();
  return AUrl.substr(point + 1, 20);
}

}  // namespace

TTraitementRequeteFichierHttp::TTraitementRequeteFichierHttp(TDateTime ADateApplication)
    : FDateApplication(ADateApplication) {}

// Reads the modification time of the running binary through the Linux /proc link, which stat
// follows; 0 when it cannot be read. Only whole seconds are kept.
TDateTime TTraitementRequeteFichierHttp::DateExecutable() {
  struct stat s {};
  if (::stat("/proc/self/exe", &s) != 0) return 0;
  return UnixVersDateTimeLocal(static_cast<Int64>(s.st_mtim.tv_sec));
}

// Expects a leading separator: the segment examined lies between the first and the second one.
// "/E_2_C_123/js/a.js" gives space 2, version "123" and file "js\a.js"; "/js/a.js" gives space 0,
// version "0" and the same file.
void TTraitementRequeteFichierHttp::DecomposerUrlPubliee(const String& AUrl, String& AFichier, String& AVersion,
                                                         Byte& AEspace) {
  String url = AUrl;
  for (char16_t& c : url)
    if (c == u'/') c = u'\\';
  AFichier = url;
  AVersion = String(1, u'0');
  AEspace = 0;
  const std::size_t premier = url.find(u'\\');
  const std::size_t second = premier == String::npos ? String::npos : url.find(u'\\', premier + 1);
  String segment = premier == String::npos ? String() : url.substr(premier + 1, second == String::npos ? String::npos : second - premier - 1);
  const String reste = second == String::npos ? String() : url.substr(second + 1);
  if (segment.starts_with(u"E_")) {
    const std::size_t code = segment.find(u"_C_");
    if (code != String::npos) {
      AVersion = segment.substr(code + 3);
      segment.resize(code);
    }
    segment.erase(0, 2);
    Integer espace = -1;
    // Three digits at most keep the sum under 1000, so it cannot overflow before the test against
    // 255. "E_300" leaves espace at -1, and the segment stays part of the file name.
    if (!segment.empty() && segment.size() <= 3 && segment.find_first_not_of(u"0123456789") == String::npos) {
      espace = 0;
      for (char16_t c : segment) espace = espace * 10 + (c - u'0');
      if (espace > 255) espace = -1;
    }
    if (espace >= 0) {
      AEspace = static_cast<Byte>(espace);
      AFichier = reste;
      return;
    }
  }
  if (AFichier.starts_with(u'\\')) AFichier.erase(0, 1);
}

// Outside resource mode the answer is always true, so no 304 is sent. A tag header without the
// version settles it as modified; otherwise the date decides. An absent or unconvertible date
// counts as modified, an equal one as not modified.
bool TTraitementRequeteFichierHttp::EstModifieDepuis(IConnexionHttp* AConnexion, const String& AVersion) const {
  if (!EnRessource()) return true;
  if (!AVersion.empty()) {
    String etiquettes = LowerCase(Trim(AConnexion->GetEnteteConnu(HttpHeaderIfNoneMatch)));
    if (!etiquettes.empty() && etiquettes.find(LowerCase(AVersion)) == String::npos) return true;
  }
  const String depuis = Trim(AConnexion->GetEnteteConnu(HttpHeaderIfModifiedSince));
  if (depuis.empty()) return true;
  try {
    return TUtilitaireConnexionHttp::RFC1123_StrToDate(depuis) < FDateApplication;
  } catch (const EConvertError&) {
    return true;
  }
}

void TTraitementRequeteFichierHttp::ReponseCachable(IConnexionHttp* AConnexion, const String& ANomFichier) const {
  // TDateTime counts days, so the expiry falls 365 days after the application date, whenever the
  // request comes.
  if (EnRessource() && EstJsOuCss(ANomFichier)) AConnexion->AutoriserCacheJusquA(FDateApplication + 365);
  else AConnexion->InterdireCache();
}

String TTraitementRequeteFichierHttp::GetTypeMIME(const String& AExtension) const {
  return TTypesMIMECourants::StrMIMEPourLExtension(AExtension);
}

// Adds the leading separator that DecomposerUrlPubliee relies on; without it, "E_2/a.js" would
// have "a.js" examined as its segment and lose its space.
String TTraitementRequeteFichierHttp::UrlAiguillage(IConnexionHttp* AConnexion) {
  String url = AConnexion->GetUrlAiguillage();
  if (!url.starts_with(u'/') && !url.starts_with(u'\\')) url = u"/" + url;
  return url;
}

void TTraitementRequeteFichierHttp::AppliquerTypeMIMEDeLUrl(IConnexionHttp* AConnexion, const String& AUrl) const {
  AConnexion->SetTypeContenu(GetTypeMIME(ExtensionUrl(AUrl)));
}

bool TTraitementRequeteFichierHttpPublie::Verifier(IConnexionHttp* AConnexion) {
  String fichier, version;
  Byte espace;
  DecomposerUrlPubliee(UrlAiguillage(AConnexion), fichier, version, espace);
  if (FDeclarationFichiers != nullptr && FDeclarationFichiers->GetFichier(LowerCase(fichier)) != nullptr) return true;
  AConnexion->RepondreNonTrouve();
  return false;
}

void TTraitementRequeteFichierHttpPublie::ComposerReponse(IConnexionHttp* AConnexion) {
  AConnexion->SetJeuCaracteres(String());
  const String url = UrlAiguillage(AConnexion);
  String fichier, version;
  Byte espace;
  DecomposerUrlPubliee(url, fichier, version, espace);
  if (TSuiviConnexionHttp* suivi = AConnexion->GetSuivi()) suivi->NomAppel = fichier;
  TInfosPublicationFichierEspaces* entree = FDeclarationFichiers ? FDeclarationFichiers->GetFichier(fichier) : nullptr;
  if (!EstModifieDepuis(AConnexion, entree ? entree->GetCodeVersion() : String())) {
    AConnexion->RepondreNonModifie();
    return;
  }
  std::unique_ptr<TMemoryStream> flux = FDeclarationFichiers ? FDeclarationFichiers->GetStreamFichier(fichier, espace) : nullptr;
  if (!flux || entree == nullptr) {
    AConnexion->RepondreNonTrouve();
    return;
  }
  AppliquerTypeMIMEDeLUrl(AConnexion, url);
  AConnexion->SetDerniereModification(FDateApplication);
  if (!EnRessource()) {
    AConnexion->InterdireCache();
  } else if (entree->EstJsOuCss()) {
    AConnexion->AutoriserCacheJusquA(FDateApplication + 365);
  } else {
    AConnexion->AutoriserCache();
    // HTTP wants the tag in quotes; EstModifieDepuis searches for the code inside the header, so
    // the quotes do not disturb the match.
    if (!entree->GetCodeVersion().empty()) AConnexion->SetETag(u"\"" + entree->GetCodeVersion() + u"\"");
  }
  if (entree->GetExtension() == u".js") AConnexion->SetJeuCaracteres(u"utf-8");
  AConnexion->SetVary(u"Accept-Encoding");
  // From release on, this method no longer frees the stream; on the earlier exits the unique_ptr
  // does.
  AConnexion->SetFluxReponse(flux.release());
}

// Accepts exactly two segments, such as "/E_2_C_123/traductions.js"; the space and version are not
// checked here but when the reply is composed.
bool TFiltreRequeteFichierTraduction::EstConcernePar(const String& AUrl) const {
  String url = AUrl;
  if (!url.starts_with(u'/')) url = u"/" + url;
  const std::size_t premier = url.find(u'/', 1);
  if (premier == String::npos) return false;
  const String second = url.substr(1, premier - 1);
  const String troisieme = url.substr(premier + 1);
  if (troisieme.find(u'/') != String::npos) return false;
  return troisieme == u"traductions.js" && second.starts_with(u"E_") && second.find(u"_C_") != String::npos;
}

// Past the date test, the script is served only when the version in the URL equals the space's
// current code. GetCRC32 builds and keeps the page, so GetPage returns the very text that code was
// computed from.
void TTraitementRequeteFichierTraduction::ComposerReponse(IConnexionHttp* AConnexion) {
  const String url = UrlAiguillage(AConnexion);
  String fichier, version;
  Byte espace;
  DecomposerUrlPubliee(url, fichier, version, espace);
  if (TSuiviConnexionHttp* suivi = AConnexion->GetSuivi()) suivi->NomAppel = fichier;
  if (!EstModifieDepuis(AConnexion, String())) {
    AConnexion->RepondreNonModifie();
    return;
  }
  String page;
  if (FGestionnaireTraductionHttp != nullptr) {
    // A space without a page has an empty code, which no URL may claim.
    const String crc = FGestionnaireTraductionHttp->GetCRC32(espace);
    if (!crc.empty() && crc == version) page = FGestionnaireTraductionHttp->GetPage(espace);
  }
  if (page.empty()) {
    AConnexion->RepondreNonTrouve();
    return;
  }
  AConnexion->SetReponse(page);
  AppliquerTypeMIMEDeLUrl(AConnexion, url);
  AConnexion->SetJeuCaracteres(u"utf-8");
  AConnexion->SetDerniereModification(FDateApplication);
  // The long expiry can hold because the version is in the URL: a text with another code has
  // another address.
  ReponseCachable(AConnexion, fichier);
  AConnexion->SetVary(u"Accept-Encoding");
}
