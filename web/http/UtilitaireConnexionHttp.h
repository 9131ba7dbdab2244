#pragma once
// TUtilitaireConnexionHttp: the text routines shared by the HTTP server: dates in the form of
// RFC 1123, path normalisation, multipart form data, form parameters, the proxy chain and the
// status texts. No state; any thread.
#include <cstddef>
#include <string>
#include <string_view>

#include "foundation/support/Types.h"

class TUtilitaireConnexionHttp {
 public:
  TUtilitaireConnexionHttp() = delete;

  // A path with "/" separators without its "." and ".." components. A ".." never climbs above the
  // root of the path (the server of "//server/", a drive "C:", or nothing): with no component
  // before it, it is dropped. An empty path, "." or ".." gives an empty text.
  static String AbsolutisePath(std::u16string_view APath);

  // "Sun, 06 Nov 1994 08:49:37 GMT" for a local date and time (milliseconds dropped).
  static String RFC1123_Date(TDateTime ADate);
  // Reads the fixed positions of that form back; a number that cannot be read counts 0; with
  // "GMT" in the text the date is converted to local time. Raises EConvertError for a date that
  // does not exist (a text too short or an unknown month among them).
  static TDateTime RFC1123_StrToDate(std::u16string_view ADate);

  // The longest multipart boundary read (RFC 2046); a longer one finds no part.
  static constexpr std::size_t CLongueurMaxFrontiere = 70;

  // The part of a multipart/form-data body whose Content-Disposition name begins with ANomArg
  // (ignoring case): its bytes and its file name. False, both empty, when no part matches. One
  // pass over the body: a part's header lines end at its empty line or at the next boundary.
  static bool ExtraireDonneeFormulaireMultiPartie(std::u16string_view ANomArg, std::string_view AFrontiereRequete,
                                                  std::string& AValeur, String& ANomFichier,
                                                  std::string_view ABuffer);

  // The value, not decoded, of the first "&"-separated pair whose name equals ANomParametre
  // ignoring case (a piece without "=" is a name with an empty value).
  static bool ExtraireParametreHttp(std::u16string_view AParametres, std::u16string_view ANomParametre,
                                    String& AValeur);

  // The chain of addresses of a request: empty without X-Forwarded-For; the peer alone when the
  // header holds one address; else what follows the header's first "," (blank kept), ", " and the
  // peer.
  static String ExtraireChaineProxy(std::u16string_view APeerAddr, std::u16string_view AXForwardedFor);

  // The reason phrase of a status and the explanation of its HTML page; empty for an unknown code.
  static String DescriptionStatut(int AStatut);
  static String MessageStatut(int AStatut);
};
