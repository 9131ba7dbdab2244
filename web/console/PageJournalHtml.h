#pragma once
// A day of an XML journal as the page a browser shows: the journal's style sheet applied here, on
// the server, so that no browser needs XSLT of its own; the file on disk stays as written, its
// style-sheet header included, for the readers that ask for it as it is.
// A page shows a bounded number of the file's elements (kLignesParPage) with links to the others,
// and the file is only scanned for its line ends, not parsed whole: what a page costs does not
// grow with what a day holds.
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/support/String.h"
#include "foundation/support/Types.h"

struct IConnexionHttp;

// The raw XML is wanted: the parameter "f" is "xml" (a link or a script can ask so), or the Accept
// header does not weigh "text/html" above both "text/xml" and "application/xml" (each directly, or
// through "text/*" or "*/*"). A browser, which asks for "text/html" first, gets the page; a client
// without Accept, or with "*/*" alone, gets the file as it always did.
bool XmlBrutDemande(IConnexionHttp* AConnexion);

// One page of a journal file as the console writes it: its first line (the declarations and the
// root's opening tag), then one element a line, then the root's closing tag.
struct TPageJournal {
  static constexpr Int64 kLignesParPage = 200;
  // The first line, the page's lines and the root's closing tag: a document of its own.
  std::string Document;
  // Elements in the whole file; the page's number (from 1, within the pages) and the pages.
  Int64 Lignes = 0;
  Int64 Page = 1;
  Int64 Pages = 1;
  // The number (from 1) of the page's first element; 0 when the file has none.
  Int64 Premiere = 0;
  // When the file's last element says that the file is full ("Journal plein" in its ERR), its
  // time (H); empty otherwise.
  std::string PleinDepuis;
};

// Page APage (brought within the file's pages) of the journal file AChemin. Raises Exception when
// the file cannot be read or its first line, or a page, is beyond all reason (a file not written
// by a journal); a page cut short is left to the style sheet's reader to refuse.
TPageJournal LirePageJournal(const String& AChemin, Int64 APage);

// Every value of the attribute URI in AElements, where the journal keeps each "/" as two
// backslashes, with its "/" back.
void RetablirChemins(std::string& AElements);

// The HTML page of a journal page through its style sheet (UTF-8 both). The style sheet's
// parameters: "racine", the path the journal's addresses are relative to; "lien", the address of
// the day's page that the links to the other pages complete with "&p=" and their number; the
// counts of the page; "plein", the time since which the day's file is full (empty when it is
// not). Raises Exception with the engine's reason when the page or the style sheet
// cannot be used.
std::string JournalEnHtml(const TPageJournal& APage, std::string_view AFeuilleStyle, const String& ARacine,
                          const String& ALien);
