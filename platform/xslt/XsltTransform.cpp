/*
 * Applies a style sheet to a document, both given as text, and returns the serialised result.
 * XsltTransform prepares the libraries once, parses both texts through Lire, forbids file and
 * network access on the context, then passes the parameters, runs the transformation and saves the
 * result. What the libraries report on the way goes through a thread-local pointer into a string
 * local to the call, and Raison adds it to the XsltError thrown. Each library object has a
 * deleter, so that a throw at any step frees what was already made.
 */
#include "platform/xslt/XsltTransform.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxslt/documents.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/variables.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>

namespace {

// The messages libxslt reports during one call on this thread.
thread_local std::string* tMessages = nullptr;

void CollecterMessage(void*, const char* AFormat, ...) {
  // Outside a call there is no string to write to, so the message is dropped.
  if (tMessages == nullptr) return;
  char tampon[512];
  va_list arguments;
  va_start(arguments, AFormat);
  // vsnprintf returns the length it wanted, not the one it wrote: a message of 700 characters
  // returns 700 but leaves 511 in the buffer, hence the min below.
  const int n = std::vsnprintf(tampon, sizeof tampon, AFormat, arguments);
  va_end(arguments);
  // Enough of a reason to tell the user; the rest of a long message is left out.
  if (n > 0 && tMessages->size() < 2048) tMessages->append(tampon, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof tampon - 1));
}

// Nothing outside the texts given: every document, style sheet module or entity asked for is absent.
xmlDocPtr RienACharger(const xmlChar*, xmlDictPtr, int, void*, xsltLoadType) { return nullptr; }

void Initialiser() {
  static std::once_flag fait;
  // The loader is global to libxslt, so it is set under call_once, before the first style sheet is
  // parsed.
  std::call_once(fait, [] {
    xmlInitParser();
    xsltSetLoaderFunc(RienACharger);
  });
}

struct LibererDocument {
  void operator()(xmlDocPtr ADoc) const { xmlFreeDoc(ADoc); }
};
struct LibererFeuille {
  void operator()(xsltStylesheetPtr AFeuille) const { xsltFreeStylesheet(AFeuille); }
};
struct LibererContexte {
  void operator()(xsltTransformContextPtr AContexte) const { xsltFreeTransformContext(AContexte); }
};
struct LibererPreferences {
  void operator()(xsltSecurityPrefsPtr APreferences) const { xsltFreeSecurityPrefs(APreferences); }
};
struct LibererAnalyseur {
  void operator()(xmlParserCtxtPtr AContexte) const { xmlFreeParserCtxt(AContexte); }
};
using Document = std::unique_ptr<xmlDoc, LibererDocument>;

// The libraries end their messages with a newline, taken off here. Without any detail the result
// is AQuoi alone, with no colon after it.
std::string Raison(const std::string& AQuoi, const std::string& AMessages) {
  std::string raison = AQuoi;
  std::string detail = AMessages;
  while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' ')) detail.pop_back();
  if (!detail.empty()) raison += ": " + detail;
  return raison;
}

// The text as a tree: no network, no entity substituted, no DTD loaded; a document type refused.
Document Lire(std::string_view ATexte, const char* ANom) {
  // The parser takes the size as an int; the test must come before the cast.
  if (ATexte.size() > static_cast<std::size_t>(INT32_MAX)) throw XsltError(std::string(ANom) + ": too large");
  std::unique_ptr<xmlParserCtxt, LibererAnalyseur> analyseur(xmlNewParserCtxt());
  if (!analyseur) throw XsltError("out of memory");
  Document doc(xmlCtxtReadMemory(analyseur.get(), ATexte.data(), static_cast<int>(ATexte.size()), ANom, nullptr,
                                 XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  if (!doc) {
    const xmlError* erreur = xmlCtxtGetLastError(analyseur.get());
    std::string message = erreur != nullptr && erreur->message != nullptr ? erreur->message : "";
    if (erreur != nullptr && erreur->line > 0) message += " (line " + std::to_string(erreur->line) + ")";
    throw XsltError(Raison(std::string(ANom) + " is not well-formed", message));
  }
  if (doc->intSubset != nullptr || doc->extSubset != nullptr)
    throw XsltError(std::string(ANom) + ": a document type declaration is refused");
  return doc;
}

}  // namespace

std::string XsltTransform(std::string_view ADocument, std::string_view AStyleSheet,
                          const std::vector<XsltParameter>& AParameters) {
  Initialiser();
  std::string messages;
  tMessages = &messages;
  // Declared after messages, so destroyed before it: on return or throw the thread's pointer is
  // cleared while the string still exists.
  struct Retablir {
    ~Retablir() { tMessages = nullptr; }
  } retablir;
  xsltSetGenericErrorFunc(nullptr, CollecterMessage);
  xmlSetGenericErrorFunc(nullptr, CollecterMessage);

  Document texteFeuille = Lire(AStyleSheet, "style sheet");
  std::unique_ptr<xsltStylesheet, LibererFeuille> feuille(xsltParseStylesheetDoc(texteFeuille.get()));
  // The style sheet owns its document once parsed; a refused one leaves it to us.
  if (!feuille) throw XsltError(Raison("not a usable style sheet", messages));
  // Released before the error count is tested: that throw destroys both holders, and the tree
  // would be freed twice.
  texteFeuille.release();
  if (feuille->errors > 0) throw XsltError(Raison("not a usable style sheet", messages));

  Document document = Lire(ADocument, "document");
  // The context only borrows the preferences. Declared first, they are destroyed after it.
  std::unique_ptr<xsltSecurityPrefs, LibererPreferences> preferences(xsltNewSecurityPrefs());
  std::unique_ptr<xsltTransformContext, LibererContexte> contexte(xsltNewTransformContext(feuille.get(), document.get()));
  if (!preferences || !contexte) throw XsltError("out of memory");
  for (xsltSecurityOption option : {XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                                    XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK})
    xsltSetSecurityPrefs(preferences.get(), option, xsltSecurityForbid);
  if (xsltSetCtxtSecurityPrefs(preferences.get(), contexte.get()) != 0) throw XsltError("security preferences refused");
  xsltSetTransformErrorFunc(contexte.get(), nullptr, CollecterMessage);

  // Name and value alternate, closed by a null: one parameter ("titre", "A") gives "titre", "A",
  // nullptr. The pointers borrow from AParameters, which must stay unchanged until they are read.
  std::vector<const char*> parametres;
  for (const XsltParameter& p : AParameters) {
    parametres.push_back(p.first.c_str());
    parametres.push_back(p.second.c_str());
  }
  parametres.push_back(nullptr);
  // The quoting variant takes values as plain strings; it needs the context, and must come before
  // the transformation that reads them.
  if (xsltQuoteUserParams(contexte.get(), parametres.data()) != 0)
    throw XsltError(Raison("a parameter was refused", messages));

  Document resultat(xsltApplyStylesheetUser(feuille.get(), document.get(), nullptr, nullptr, nullptr, contexte.get()));
  // A tree can come back from a transformation that was stopped, by xsl:message terminate="yes"
  // for example, so the state is tested as well.
  if (!resultat || contexte->state != XSLT_STATE_OK) throw XsltError(Raison("the transformation failed", messages));
  xmlChar* octets = nullptr;
  int taille = 0;
  if (xsltSaveResultToString(&octets, &taille, resultat.get(), feuille.get()) != 0)
    throw XsltError(Raison("the result could not be written", messages));
  // An empty result leaves the buffer null, which becomes an empty string.
  std::string texte = octets != nullptr ? std::string(reinterpret_cast<const char*>(octets), static_cast<std::size_t>(taille)) : std::string();
  xmlFree(octets);
  return texte;
}
