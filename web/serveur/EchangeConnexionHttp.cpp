/*
 * Presents one HTTP exchange to the code that answers it: request data is read from the attached
 * request and decoded to UTF-16, while the answer is gathered in members until it is handed back.
 * InitialiserAdresses must run first, because the address and URL getters read what it stored. A
 * body already set, a response stream and a response text compete for the answer, and
 * PreparerStructureReponse settles which one is sent. Objects attached under a key and owned here
 * are freed with the exchange unless they were detached earlier.
 */
#include "web/serveur/EchangeConnexionHttp.h"

#include <atomic>

#include "foundation/support/DateTime.h"
#include "foundation/support/Format.h"
#include "foundation/support/String.h"
#include "platform/httpsys/HttpSys.h"
#include "web/http/DecodageUrl.h"
#include "web/http/UtilitaireConnexionHttp.h"
#include "foundation/serialisation/FluxSerialisable.h"

namespace {

// Atomic because exchanges are created on listener threads. The constructor increments before
// reading, so the first exchange gets number 1.
std::atomic<Cardinal> gDernierNumero{0};

TypeAdresseIP VersAdresseIP(const TAdresseHttpSys& AAdresse) {
  return TypeAdresseIP{Utf8Decode(AAdresse.IP), Utf8Decode(AAdresse.Port), AAdresse.IPV4};
}

// Changes a to z alone and leaves accented letters as they are. The length is kept, so
// GetUrlRelative can use a position found in the folded copy on the original text.
String AsciiMajuscules(std::u16string_view ATexte) {
  String resultat(ATexte);
  for (char16_t& c : resultat)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return resultat;
}

}  // namespace

TEchangeConnexionHttp::TEchangeConnexionHttp(String ARacine)
    : FSuivi(std::make_unique<TSuiviConnexionHttp>()), FNumero(++gDernierNumero), FRacine(std::move(ARacine)) {}

TEchangeConnexionHttp::~TEchangeConnexionHttp() {
  // The set, not the map, is walked: objects attached without ownership are left alone, and an
  // owned object attached under two keys is freed once.
  for (TObject* o : FObjetsPossedes) LibererObjet(o);
}

void TEchangeConnexionHttp::LibererObjet(TObject* AObjet) {
  // An interfacable object is released through its own Free rather than deleted directly. A null
  // pointer fails the cast and reaches delete, which ignores it.
  if (auto* oi = dynamic_cast<TObjetInterfacable*>(AObjet)) {
    oi->Free();
  } else {
    delete AObjet;
  }
}

void TEchangeConnexionHttp::InitialiserAdresses() {
  TRequeteHttpSys* r = GetRequete();
  if (r == nullptr) return;
  FAdresseDistante = VersAdresseIP(r->AdresseDistante);
  FAdresseLocale = VersAdresseIP(r->AdresseLocale);
  const std::string hote = GetEnteteRequete(HttpHeaderHost);
  std::string url = r->Url;
  if (url.empty() || url.front() != '/') url = "/" + url;
  FHoteIllisible = false;
  if (!hote.empty()) {
    try {
      // Success ends here. If the URL built on Host is rejected, the split is tried again below on
      // the local address, outside the try, so a path that cannot be split raises to the caller.
      TypeUrlDecomposee::SetUrlRequeteHttp(FUrl, AnsiDecode("http://" + hote + url));
      return;
    } catch (const Exception&) {
      // Answered 400 by the server, once journaled.
      FHoteIllisible = true;
    }
  }
  // IPv6 addresses get brackets so that their colons are not mistaken for the port separator: ::1
  // with port 8080 gives "[::1]:8080".
  const std::string locale =
      (r->AdresseLocale.IPV4 ? r->AdresseLocale.IP : "[" + r->AdresseLocale.IP + "]") + ":" + r->AdresseLocale.Port;
  TypeUrlDecomposee::SetUrlRequeteHttp(FUrl, AnsiDecode("http://" + locale + url));
}

// Without a request the verb is HttpVerbUnparsed, so the tests for POST in GetParametre and
// GetFichierPoste fail and no body is parsed.
Integer TEchangeConnexionHttp::GetVerbe() { return GetRequete() ? NumeroVerbeHttp(GetRequete()->Methode) : HttpVerbUnparsed; }

String TEchangeConnexionHttp::GetStrVerbe() {
  const Integer verbe = GetVerbe();
  if (verbe == HttpVerbGET || verbe == HttpVerbHEAD || verbe == HttpVerbPOST) return AnsiDecode(GetRequete()->Methode);
  return NomVerbeHttp(verbe);
}

String TEchangeConnexionHttp::GetUrlRelative() {
  if (FRacine.empty()) return FUrl.ParamUrl;
  // The search ignores ASCII case, but the result is cut from the original text: with root "/sv/",
  // the path "/SV/page" gives "page". A path without the root gives an empty text.
  const std::size_t p = AsciiMajuscules(FUrl.ParamUrl).find(AsciiMajuscules(FRacine));
  return p == String::npos ? String() : FUrl.ParamUrl.substr(p + FRacine.size());
}

void TEchangeConnexionHttp::SetUrlAiguillage(const String& AUrl) {
  FUrlAiguillage = AUrl;
  // The flag, not the text, says whether a value was set, so an empty routing URL is returned as
  // such instead of falling back to the relative URL.
  FUrlAiguillageDefinie = true;
}

String TEchangeConnexionHttp::GetTexteEntetes() {
  String texte;
  if (GetRequete() == nullptr) return texte;
  for (const auto& [nom, valeur] : GetRequete()->Entetes) texte += AnsiDecode(nom) + u": " + AnsiDecode(valeur) + u"\r\n";
  return texte;
}

String TEchangeConnexionHttp::GetEnteteConnu(Integer AEntete) { return AnsiDecode(GetEnteteRequete(AEntete)); }

// A name that has its own header number gives an empty text here, because GetEnteteInconnu turns
// such names away. Those headers are read by number through GetEnteteConnu.
String TEchangeConnexionHttp::GetEntete(const String& ANom) { return AnsiDecode(GetEnteteInconnu(VersAscii(ANom))); }

// Looks in the posted body first, then in the query string. A parameter found nowhere gives an
// empty text.
String TEchangeConnexionHttp::GetParametre(const String& ANom) {
  String valeur;
  if (GetVerbe() == HttpVerbPOST) {
    const std::string type = GetEnteteRequete(HttpHeaderContentType);
    const TBytes& corps = GetCorpsRecu();
    const std::string_view texte(reinterpret_cast<const char*>(corps.data()), corps.size());
    const std::size_t multi = type.find("multipart/form-data");
    if (multi != std::string::npos) {
      // "boundary=" has 9 characters, so "multipart/form-data; boundary=AB12" passes on "AB12".
      // The npos test matters: npos + 9 wraps round to 8 and would cut the type in the wrong
      // place.
      const std::size_t b = type.find("boundary=");
      std::string octets;
      String fichier;
      if (b != std::string::npos &&
          TUtilitaireConnexionHttp::ExtraireDonneeFormulaireMultiPartie(ANom, type.substr(b + 9), octets, fichier, texte))
        valeur = Utf8Decode(octets);
    } else if (TUtilitaireConnexionHttp::ExtraireParametreHttp(Utf8Decode(texte), ANom, valeur)) {
      // Decoded after the parameter was isolated, so an encoded "&" (%26) inside the value is not
      // taken for a separator.
      valeur = DecoderUrl(valeur);
    }
  }
  // An empty posted value counts as missing, so the query string may still supply one.
  if (valeur.empty() && !FUrl.ExtraInfo.empty()) {
    // A local copy is passed so that the stored URL keeps its query whatever the call does to its
    // argument.
    String requete = FUrl.ExtraInfo;
    ExtraireParametreUrl(ANom, requete, true, valeur);
  }
  return valeur;
}

// The caller receives ownership of a stream in every case. It is empty when the request is not a
// multipart POST or the field is not found, so emptiness is what to test, not null.
TFluxSerialisable* TEchangeConnexionHttp::GetFichierPoste(const String& ANom, String& ANomFichier) {
  ANomFichier.clear();
  auto flux = std::make_unique<TFluxSerialisable>();
  const std::string type = GetEnteteRequete(HttpHeaderContentType);
  const std::size_t b = type.find("boundary=");
  if (GetVerbe() == HttpVerbPOST && type.find("multipart/form-data") != std::string::npos && b != std::string::npos) {
    const TBytes& corps = GetCorpsRecu();
    std::string octets;
    if (TUtilitaireConnexionHttp::ExtraireDonneeFormulaireMultiPartie(
            ANom, type.substr(b + 9), octets, ANomFichier,
            std::string_view(reinterpret_cast<const char*>(corps.data()), corps.size()))) {
      flux->Write(octets.data(), static_cast<Int64>(octets.size()));
      // Rewound so that the caller reads from the first byte rather than from the end of what was
      // just written.
      flux->SetPosition(0);
    }
  }
  return flux.release();
}

String TEchangeConnexionHttp::GetContenuRecu() {
  const TBytes& corps = GetCorpsRecu();
  return Utf8Decode(std::string_view(reinterpret_cast<const char*>(corps.data()), corps.size()));
}

String TEchangeConnexionHttp::GetChaineProxy() {
  return TUtilitaireConnexionHttp::ExtraireChaineProxy(GetIpDistante(), GetXForwardedFor());
}

String TEchangeConnexionHttp::GetVersionHttp() { return GetRequete() ? AnsiDecode(GetRequete()->Version) : String(); }

void TEchangeConnexionHttp::EcrireTypeContenu() {
  // Both setters come through here, so type and character set may be given in either order:
  // "text/html" and "utf-8" end as "text/html; charset=utf-8".
  SetEnteteReponse(HttpHeaderContentType, FJeuCaracteres.empty() ? FTypeContenu : FTypeContenu + u"; charset=" + FJeuCaracteres);
}

void TEchangeConnexionHttp::SetTypeContenu(const String& AType) {
  FTypeContenu = AType;
  EcrireTypeContenu();
}

void TEchangeConnexionHttp::SetJeuCaracteres(const String& AJeu) {
  FJeuCaracteres = AJeu;
  EcrireTypeContenu();
}

void TEchangeConnexionHttp::SetDerniereModification(TDateTime ADate) {
  SetEnteteReponse(HttpHeaderLastModified, TUtilitaireConnexionHttp::RFC1123_Date(ADate));
}

void TEchangeConnexionHttp::SetFluxReponse(TStream* AFlux) {
  // Takes ownership of the stream. Setting the one already held must do nothing, because reset
  // would delete it and keep a dangling pointer.
  if (AFlux != FFluxReponse.get()) FFluxReponse.reset(AFlux);
}

String TEchangeConnexionHttp::GetProxyConnection() { return AnsiDecode(GetAutreEnteteReponse(erhProxyConnection)); }

String TEchangeConnexionHttp::GetContentDisposition() {
  return AnsiDecode(GetAutreEnteteReponse(erhContentDisposition));
}

String TEchangeConnexionHttp::Entete(Integer AEntete) const { return AnsiDecode(GetEnteteReponse(AEntete)); }

void TEchangeConnexionHttp::RepondreStatut(Word AStatut) {
  const String raison = TUtilitaireConnexionHttp::DescriptionStatut(AStatut);
  const String explication = TUtilitaireConnexionHttp::MessageStatut(AStatut);
  // The base version is named explicitly: this class's own SetStatut takes no reason and hides it.
  TEchangeServeurHttp::SetStatut(AStatut, raison);
  // The stream has to go, because PreparerStructureReponse prefers it to the text and the
  // explanation page would not be sent.
  FFluxReponse.reset();
  if (!explication.empty())
    FReponse = Format(u"<HTML><HEAD><TITLE>%0:s</TITLE></HEAD><BODY><H1>%0:s</H1>%1:s<P></BODY></HTML>",
                      {raison, explication});
  // SetReponse clears this flag again, which lets PageStatut tell the standard page from a text
  // written by a treatment.
  FPageStatut = !explication.empty();
}

void TEchangeConnexionHttp::RepondreNonAutorise(const String& AAuthentification) {
  RepondreStatut(401);
  SetEnteteReponse(HttpHeaderWwwAuthenticate, AAuthentification);
}

void TEchangeConnexionHttp::RedirigerDefinitivement(const String& AUrl) {
  RepondreStatut(301);
  SetLocation(AUrl);
}

void TEchangeConnexionHttp::Rediriger(const String& AUrl) {
  RepondreStatut(302);
  SetLocation(AUrl);
}

void TEchangeConnexionHttp::InterdireCache() {
  SetPragma(u"no-cache");
  SetCacheControl(u"no-cache");
}

void TEchangeConnexionHttp::InterdireCacheEtStockage() {
  SetPragma(u"no-cache");
  SetCacheControl(u"no-store, no-cache, must-revalidate");
  // An Expires date in the past makes caches that ignore Cache-Control treat the answer as stale
  // at once.
  SetEnteteReponse(HttpHeaderExpires,
                   TUtilitaireConnexionHttp::RFC1123_Date(EncodeDate(2001, 1, 1) + EncodeTime(11, 11, 11, 11)));
}

void TEchangeConnexionHttp::AutoriserCache() {
  // An empty value removes the header, since empty ones are skipped when the response is prepared.
  SetPragma(u"");
  SetCacheControl(u"");
}

void TEchangeConnexionHttp::AutoriserCacheJusquA(TDateTime ADate) {
  AutoriserCache();
  SetEnteteReponse(HttpHeaderExpires, TUtilitaireConnexionHttp::RFC1123_Date(ADate));
}

TObject* TEchangeConnexionHttp::GetObjetAssocie(const String& ACle) {
  const auto it = FObjetsAssocies.find(ACle);
  return it == FObjetsAssocies.end() ? nullptr : it->second;
}

void TEchangeConnexionHttp::AssocierObjet(const String& ACle, TObject* AObjet, bool APossede) {
  const auto it = FObjetsAssocies.find(ACle);
  // A different object under the same key is detached first, and freed if it was owned. Attaching
  // the same object again keeps it and can add ownership, but APossede false does not withdraw
  // ownership given before.
  if (it != FObjetsAssocies.end() && it->second != AObjet) DissocierObjet(ACle, it->second);
  FObjetsAssocies[ACle] = AObjet;
  if (APossede && AObjet != nullptr) FObjetsPossedes.insert(AObjet);
}

void TEchangeConnexionHttp::DissocierObjet(const String& ACle, TObject* AObjet) {
  FObjetsAssocies.erase(ACle);
  // The object leaves the set before it is freed, so the destructor cannot free it a second time.
  // One that is not owned just loses its key.
  if (FObjetsPossedes.erase(AObjet) != 0) LibererObjet(AObjet);
}

bool TEchangeConnexionHttp::CadrageEquivoque() const {
  return GetRequete() != nullptr && GetRequete()->CadrageEquivoque;
}

bool TEchangeConnexionHttp::GetPartBornee() {
  const TRequeteHttpSys* requete = GetRequete();
  return FRefusee || (requete != nullptr && !requete->Appelant.Admis);
}

void TEchangeConnexionHttp::PreparerStructureReponse() {
  // A body already set, such as the page of RepondreErreurInterne, wins over stream and text.
  if (!CorpsDefini()) {
    TBytes corps;
    if (FFluxReponse) {
      corps.resize(static_cast<std::size_t>(FFluxReponse->Size()));
      FFluxReponse->SetPosition(0);
      // Read from the start, wherever writing left the position. The second resize cuts the buffer
      // to the bytes really read, so Content-Length matches them.
      corps.resize(static_cast<std::size_t>(FFluxReponse->Read(corps.data(), static_cast<Int64>(corps.size()))));
    } else if (!FReponse.empty()) {
      const std::string texte = Utf8Encode(FReponse);
      corps.assign(texte.begin(), texte.end());
    }
    const std::string type = GetEnteteReponse(HttpHeaderContentType);
    // The current type is passed back because SetCorpsReponse overwrites Content-Type. An empty
    // stream still sets a body, with Content-Length 0, while an answer with no content source sets
    // none.
    if (!corps.empty() || FFluxReponse || !FReponse.empty()) SetCorpsReponse(std::move(corps), AnsiDecode(type));
  }
  // Comes last, as it moves the body and copies the headers to the request.
  TEchangeServeurHttp::PreparerStructureReponse();
}
