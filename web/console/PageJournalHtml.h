#pragma once
// A day of an XML journal as the page a browser shows: the journal's style sheet applied here, on
// the server, so that no browser needs XSLT of its own; the file on disk stays as written, its
// style-sheet header included, for the readers that ask for it as it is.
#include <string>
#include <string_view>

#include "foundation/support/String.h"

struct IConnexionHttp;

// The raw XML is wanted: the parameter "f" is "xml" (a link or a script can ask so), or the Accept
// header does not weigh "text/html" above both "text/xml" and "application/xml" (each directly, or
// through "text/*" or "*/*"). A browser, which asks for "text/html" first, gets the page; a client
// without Accept, or with "*/*" alone, gets the file as it always did.
bool XmlBrutDemande(IConnexionHttp* AConnexion);

// The HTML page of a journal file through its style sheet (UTF-8 both), the style sheet's
// parameter "racine" holding ARacine, the path the journal's addresses are relative to. Raises
// Exception with the engine's reason when the file or the style sheet cannot be used.
std::string JournalEnHtml(std::string_view AJournal, std::string_view AFeuilleStyle, const String& ARacine);
