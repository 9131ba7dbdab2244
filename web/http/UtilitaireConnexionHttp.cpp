/*
 * Converts and picks apart the texts of HTTP exchanges: dates, paths, multipart bodies, parameter
 * lists, proxy chains and status codes. The public routines work on their arguments and on
 * constant tables, and can be called in any order. Writing and reading a date share the packed
 * month names and the same character positions, so a change to one side needs the same change to
 * the other. The parsers walk views into the caller's text and copy the part they return.
 */
#include "web/http/UtilitaireConnexionHttp.h"

#include <ctime>
#include <string_view>
#include <vector>

#include "foundation/support/DateTime.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Format.h"
#include "foundation/support/String.h"

namespace {

// Names of three letters packed end to end: the name at index n, counted from 0, starts at n * 3.
// They are fixed English texts, as the date header needs, whatever the system language.
constexpr std::u16string_view CJours = u"MonTueWedThuFriSatSun";
constexpr std::u16string_view CMois = u"JanFebMarAprMayJunJulAugSepOctNovDec";

// mktime reads the fields as local time in the system's time zone and gmtime_r writes the same
// instant as UTC fields, so the day itself can change.
TDateTime LocaleVersUniverselle(TDateTime ADate) {
  std::tm t = DateTimeVersTm(ADate);
  const std::time_t secondes = std::mktime(&t);
  std::tm u{};
  gmtime_r(&secondes, &u);
  return TmVersDateTime(u);
}

// The reverse path: timegm reads the fields as UTC and localtime_r writes them in the system's
// time zone.
TDateTime UniverselleVersLocale(TDateTime ADate) {
  std::tm t = DateTimeVersTm(ADate);
  const std::time_t secondes = timegm(&t);
  std::tm l{};
  localtime_r(&secondes, &l);
  return TmVersDateTime(l);
}

// The number at 1-based position APosition over ALongueur characters, 0 when it cannot be read.
Integer NombreA(std::u16string_view ATexte, std::size_t APosition, std::size_t ALongueur) {
  // substr throws when it starts beyond the end, so a text that is too short is answered here with
  // 0.
  if (APosition - 1 >= ATexte.size()) return 0;
  Integer valeur = 0;
  return TryStrToInt(ATexte.substr(APosition - 1, ALongueur), valeur) && valeur >= 0 ? valeur : 0;
}

// Compares as many bytes as ADebut has, ignoring case. An empty ADebut matches every text.
bool CommencePar(std::string_view ATexte, std::string_view ADebut) {
  return ATexte.size() >= ADebut.size() && SameText(Utf8Decode(ATexte.substr(0, ADebut.size())), Utf8Decode(ADebut));
}

// One status: Raison serves DescriptionStatut and Explication serves MessageStatut.
struct TStatut {
  int Code;
  const char16_t* Raison;
  const char16_t* Explication;
};

// An empty explanation makes MessageStatut return the same empty text as for a code that is not in
// the table. The search reads the rows one by one and does not depend on their order.
constexpr TStatut CStatuts[] = {
    {100, u"Continue", u""},
    {101, u"Switching Protocols", u""},
    {200, u"OK", u""},
    {201, u"Created", u""},
    {202, u"Accepted", u""},
    {203, u"Non-Authoritative Information", u""},
    {204, u"No Content", u""},
    {205, u"Reset Content", u""},
    {206, u"Partial Content", u""},
    {300, u"Multiple Choices", u"The requested URI refers to more than one resource."},
    {301, u"Moved Permanently", u"The requested resource has been assigned a new permanent address (URI)."},
    {302, u"Moved Temporarily", u"The requested resource resides temporarily under a different URI."},
    {303, u"See Other",
     u"The requested URI can be found at a different URI (specified in the Location header) and should be "
     u"retrieved by a GET on that resource."},
    {304, u"Not Modified", u""},
    {305, u"Use Proxy", u"The requested URI must be accessed through the proxy in the Location header."},
    {306, u"Switch Proxy", u"Switch Proxy"},
    {307, u"Temporary Redirect", u"Temporary Redirect"},
    {400, u"Bad Request", u"The HTTP request could not be understood by the server due to malformed syntax."},
    {401, u"Unauthorized", u"The request requires user authentication."},
    {403, u"Forbidden", u"The HTTP server understood the request, but is refusing to fulfill it."},
    {404, u"Not Found", u"The server has not found anything matching the requested address (URI) ( not found )."},
    {405, u"Method Not Allowed",
     u"This code is given with the Allow header and indicates that the method used by the client is not "
     u"supported for this URI."},
    {406, u"Not Acceptable", u"The URI specified by the client exists, but not in a format preferred by the client."},
    {407, u"Proxy Authentication Required", u"The proxy server needs to authorize the request before forwarding it."},
    {409, u"Conflict",
     u"This code indicates that the request conflicts with another request or with the server's configuration."},
    {411, u"Length Required",
     u"The server will not accept the request without a Content-Length header supplied in the request."},
    {412, u"Precondition Failed",
     u"The condition specified by one or more If... headers in the request evaluated to false."},
    {413, u"Request Entity Too Large",
     u"The server will not process the request because its entity body is too large."},
    {414, u"Request-URI Too Long", u"The server will not process the request because its request URI is too large."},
    {415, u"Unsupported Media Type",
     u"The server will not process the request because its entity body is in an unsupported format."},
    {416, u"Requested range unsatifiable",
     u"The server will not process the request because the requested range is invalid."},
    {417, u"Expectation failed", u"The behavior expected for the server is not supported."},
    {500, u"Internal Server Error",
     u"The HTTP server encountered an unexpected condition which prevented it from fulfilling the request."},
    {501, u"Not Implemented", u"The HTTP server does not support the functionality required to fulfill the request."},
    {503, u"Service Unavailable",
     u"The HTTP server is currently unable to handle the request due to a temporary overloading or maintenance "
     u"of the server."},
    {505, u"HTTP Version not supported", u"The server will not support the HTTP protocol version used in the request."},
};

// The result points into the constant table, so it stays valid and is not freed; it is null for an
// unknown code.
const TStatut* ChercherStatut(int ACode) {
  for (const TStatut& s : CStatuts)
    if (s.Code == ACode) return &s;
  return nullptr;
}

}  // namespace

// Splits off the root, which is never changed, then rebuilds the rest from a stack of components.
// For //srv/a/../b the root is //srv, a is pushed and popped again, b is pushed, and the result is
// //srv/b.
String TUtilitaireConnexionHttp::AbsolutisePath(std::u16string_view APath) {
  String chemin(APath);
  if (chemin.empty() || chemin == u"." || chemin == u"..") return String();
  std::size_t longueurRacine = 0;
  if (chemin.starts_with(u"//")) {
    const std::size_t fin = chemin.find(u'/', 2);
    // Without a further slash, as in //srv, the whole path is the root.
    longueurRacine = fin == String::npos ? chemin.size() : fin;
    // "." and ".." name no server: such a path has no root to keep.
    const String serveur = chemin.substr(2, longueurRacine - 2);
    if (serveur == u"." || serveur == u"..") longueurRacine = 0;
  } else if (chemin.size() >= 2 && chemin[1] == u':') {
    longueurRacine = 2;
  }
  const String racine = chemin.substr(0, longueurRacine);
  String reste = chemin.substr(longueurRacine);
  // Nothing but the root is left, and its slash is kept: C:/. gives C:/.
  if (reste == u"/" || reste == u"/.") return racine + u"/";
  if (reste.size() > 2 && reste.ends_with(u"/.")) reste.resize(reste.size() - 2);

  // One pass over the components: a relative path's leading "./" and "../" have nothing to stand
  // on; a "." followed by "/" goes; a ".." that is a whole component takes the component before it
  // along (with nothing before it, the first component without "/" of a relative path, or nothing).
  std::u16string_view v(reste);
  while (v.starts_with(u"./") || v.starts_with(u"../")) v.remove_prefix(v.find(u'/') + 1);
  // The text before the first slash is held apart from the stack because it is written back
  // without a slash in front. It is empty when the rest begins with a slash.
  const std::size_t barre = v.find(u'/');
  String premier(v.substr(0, barre));
  // These are views into reste, which must not be changed until the result is built.
  std::vector<std::u16string_view> composants;
  if (barre != std::u16string_view::npos) {
    // A slash at the end yields a last, empty component, which is how a/ keeps its slash. Empty
    // components in the middle are kept as well, so a//b stays as it is.
    for (std::size_t debut = barre + 1;;) {
      const std::size_t fin = v.find(u'/', debut);
      const std::u16string_view composant =
          v.substr(debut, fin == std::u16string_view::npos ? std::u16string_view::npos : fin - debut);
      if (composant == u"..") {
        if (!composants.empty()) {
          composants.pop_back();
        } else {
          premier.clear();
        }
      } else if (composant != u"." || fin == std::u16string_view::npos) {
        composants.push_back(composant);
      }
      if (fin == std::u16string_view::npos) break;
      debut = fin + 1;
    }
  }
  // Each component brings its own slash: a/b/../c has a as its first text and c alone on the
  // stack, giving a/c.
  String resultat = racine + premier;
  for (const std::u16string_view composant : composants) (resultat += u'/') += composant;
  return resultat;
}

String TUtilitaireConnexionHttp::RFC1123_Date(TDateTime ADate) {
  // The conversion comes before the fields are split, since the weekday, day and even year of the
  // UTC date can differ from the local ones.
  const TDateTime u = LocaleVersUniverselle(ADate);
  Word annee, mois, jour, heure, minute, seconde, ms;
  DecodeDate(u, annee, mois, jour);
  DecodeTime(u, heure, minute, seconde, ms);
  // DayOfWeek counts from Sunday as 1: Sunday gives (1 + 5) % 7 = 6, the last name, and Monday
  // gives (2 + 5) % 7 = 0.
  const int jourSemaine = (DayOfWeek(u) + 5) % 7;  // Monday 0
  // The padding to two and four digits keeps every field at the position where RFC1123_StrToDate
  // looks for it. Month 11 starts at (11 - 1) * 3 = 30, which is Nov.
  return String(CJours.substr(jourSemaine * 3, 3)) + u", " +
         Format(u"%2.2d %s %4.4d %2.2d:%2.2d:%2.2d",
                {jour, CMois.substr((mois - 1) * 3, 3), annee, heure, minute, seconde}) +
         u" GMT";
}

// Positions count from 1: in Sun, 06 Nov 1994 08:49:37 GMT the day is at 6, the year at 13, the
// hour at 18, the minute at 21 and the second at 24. The weekday is not checked.
TDateTime TUtilitaireConnexionHttp::RFC1123_StrToDate(std::u16string_view ADate) {
  const Integer jour = NombreA(ADate, 6, 2);
  Integer mois = 0;
  if (ADate.size() >= 11) {
    const std::size_t p = CMois.find(ADate.substr(8, 3));
    // The remainder test refuses a match across two names: anF is found at 1, not a multiple of 3.
    // Nov is found at 30 and gives 30 / 3 + 1 = 11. The case must match.
    if (p != std::u16string_view::npos && p % 3 == 0) mois = static_cast<Integer>(p / 3 + 1);
  }
  const Integer annee = NombreA(ADate, 13, 4);
  const Integer heure = NombreA(ADate, 18, 2);
  const Integer minute = NombreA(ADate, 21, 2);
  const Integer seconde = NombreA(ADate, 24, 2);
  TDateTime date = 0, temps = 0;
  // The upper bounds are tested before the casts to Word, which would cut off larger values. A day
  // or month of 0 passes them and is refused by TryEncodeDate, as is 31 February.
  if (annee > 9999 || mois > 12 || jour > 31 || heure > 23 || minute > 59 || seconde > 59 ||
      !TryEncodeDate(static_cast<Word>(annee), static_cast<Word>(mois), static_cast<Word>(jour), date) ||
      !TryEncodeTime(static_cast<Word>(heure), static_cast<Word>(minute), static_cast<Word>(seconde), 0, temps))
    throw EConvertError(Format(u"'%s' n'est pas une date correcte", {ADate}));
  date += temps;
  // Without GMT in the text the fields are returned as they were read, with no change of zone.
  if (ADate.find(u"GMT") != std::u16string_view::npos) date = UniverselleVersLocale(date);
  return date;
}

// Walks the parts from one start marker to the next, looks in the header lines of each for the
// wanted name, and copies the content of the first part that matches. True means that the part was
// found; its value can still be empty.
bool TUtilitaireConnexionHttp::ExtraireDonneeFormulaireMultiPartie(std::u16string_view ANomArg,
                                                                   std::string_view AFrontiereRequete,
                                                                   std::string& AValeur, String& ANomFichier,
                                                                   std::string_view ABuffer) {
  AValeur.clear();
  ANomFichier.clear();
  // A boundary has at most 70 characters (RFC 2046): a longer one would make every search of
  // the body cost its length at each position.
  if (AFrontiereRequete.size() > CLongueurMaxFrontiere) return false;
  // The line break at the end tells a part's start from the closing marker, where two dashes
  // follow the boundary.
  const std::string debut = "--" + std::string(AFrontiereRequete) + "\r\n";
  // The line break before the marker belongs to the marker, so it does not end up in the value.
  // Nothing is required after the boundary, so this fits both the next start marker and the
  // closing one.
  const std::string fin = "\r\n--" + std::string(AFrontiereRequete);
  const std::string nom = Utf8Encode(ANomArg);
  constexpr std::string_view CDisposition = "Content-Disposition:";
  // The leading blank keeps this from matching inside filename=".
  constexpr std::string_view CName = " name=\"";
  constexpr std::string_view CFilename = " filename=\"";

  // One pass: each part's header lines are read only up to the next start marker, and the search
  // for that marker goes on from where it stopped.
  for (std::size_t p = ABuffer.find(debut); p != std::string_view::npos;) {
    // The view cut here starts at the beginning of the body and not at p, so positions found in it
    // are valid in ABuffer too.
    const std::size_t suivante = ABuffer.find(debut, p + 1);
    const std::string_view partie =
        ABuffer.substr(0, suivante == std::string_view::npos ? ABuffer.size() : suivante);
    std::size_t ligne = p + debut.size();
    while (true) {
      const std::size_t finLigne = partie.find("\r\n", ligne);
      // An empty line ends the headers; with no line break left before the next marker, the part
      // has no more header lines to read.
      if (finLigne == std::string_view::npos || finLigne == ligne) break;
      const std::string_view texte = partie.substr(ligne, finLigne - ligne);
      // The position moves on before the tests below, so that continue goes to the next line and
      // does not read this one again.
      ligne = finLigne + 2;
      if (!CommencePar(texte, CDisposition)) continue;
      const std::size_t pn = texte.find(CName);
      // The closing quote is not part of the comparison: asking for file also accepts a part named
      // file1, if it comes first.
      if (pn == std::string_view::npos || !CommencePar(texte.substr(pn + CName.size()), nom)) continue;
      // The matching part.
      const std::size_t pf = texte.find(CFilename);
      if (pf != std::string_view::npos) {
        const std::string_view suite = texte.substr(pf + CFilename.size());
        // Without a closing quote, find returns npos and the rest of the line is taken as the file
        // name.
        ANomFichier = Utf8Decode(suite.substr(0, suite.find('"')));
      }
      // The other header lines of the part, up to the empty line.
      std::size_t corps = ligne;
      while (true) {
        const std::size_t f = partie.find("\r\n", corps);
        if (f == std::string_view::npos) {
          // No empty line before the next marker means no content: from the end of the body the
          // search below finds nothing and the value stays empty.
          corps = ABuffer.size();
          break;
        }
        // Must be read before corps moves past the line break, or the empty line would go
        // unnoticed.
        const bool vide = f == corps;
        corps = f + 2;
        if (vide) break;
      }
      // Searches the whole body, because the marker that ends the content reaches beyond the view,
      // which stops where the next start marker begins.
      const std::size_t pfin = ABuffer.find(fin, corps);
      if (pfin != std::string_view::npos) AValeur.assign(ABuffer.substr(corps, pfin - corps));
      return true;
    }
    // After the last part this is npos, which ends the loop.
    p = suivante;
  }
  return false;
}

bool TUtilitaireConnexionHttp::ExtraireParametreHttp(std::u16string_view AParametres,
                                                     std::u16string_view ANomParametre, String& AValeur) {
  AValeur.clear();
  if (AParametres.empty()) return false;
  std::size_t debut = 0;
  // The test includes the size itself, so an empty piece after a final & is still looked at. After
  // the last piece debut is the size plus 1, which ends the loop.
  while (debut <= AParametres.size()) {
    std::size_t fin = AParametres.find(u'&', debut);
    if (fin == std::u16string_view::npos) fin = AParametres.size();
    const std::u16string_view piece = AParametres.substr(debut, fin - debut);
    const std::size_t egal = piece.find(u'=');
    // Without an equals sign egal is npos and the whole piece is the name: looking for y in x=1&y
    // returns true with an empty value.
    const std::u16string_view nom = piece.substr(0, egal);
    if (SameText(nom, ANomParametre)) {
      // Cuts at the first equals sign, so a=b=c gives b=c.
      if (egal != std::u16string_view::npos) AValeur = piece.substr(egal + 1);
      return true;
    }
    debut = fin + 1;
  }
  return false;
}

String TUtilitaireConnexionHttp::ExtraireChaineProxy(std::u16string_view APeerAddr,
                                                     std::u16string_view AXForwardedFor) {
  if (AXForwardedFor.empty()) return String();
  const std::size_t virgule = AXForwardedFor.find(u',');
  if (virgule == std::u16string_view::npos) return String(APeerAddr);
  // The first address of the header is left out: a header of a, b with the peer c gives b, c with
  // a blank in front.
  return String(AXForwardedFor.substr(virgule + 1)) + u", " + String(APeerAddr);
}

String TUtilitaireConnexionHttp::DescriptionStatut(int AStatut) {
  const TStatut* s = ChercherStatut(AStatut);
  return s ? String(s->Raison) : String();
}

String TUtilitaireConnexionHttp::MessageStatut(int AStatut) {
  const TStatut* s = ChercherStatut(AStatut);
  return s ? String(s->Explication) : String();
}
