// Loading: libxml2 reads only the bytes it is given. No network, no DTD loading, no entity
// substitution, and any document type declaration stops the parse before its content is read, so
// no external entity can be resolved and no entity expansion can blow up.
#include <libxml/parser.h>
#include <libxml/SAX2.h>

#include <climits>
#include <string>

#include "platform/xml/DomInternal.h"

namespace {

struct EtatAnalyse {
  DomParseError premiere;  // the first error reported is the one that explains the others
  bool dtd = false;
  // The bound on the nodes read (0: none), those read so far, and the tree builder's own calls.
  std::size_t maxNoeuds = 0;
  std::size_t noeuds = 0;
  bool tropDeNoeuds = false;
  startElementNsSAX2Func debutElement = nullptr;
  commentSAXFunc commentaire = nullptr;
  processingInstructionSAXFunc instruction = nullptr;
  cdataBlockSAXFunc cdata = nullptr;
};

EtatAnalyse& Etat(void* AContexte) {
  return *static_cast<EtatAnalyse*>(static_cast<xmlParserCtxtPtr>(AContexte)->_private);
}

// Counts ANombre more nodes; past the bound the parse stops, before the tree grows further.
bool Compter(void* AContexte, std::size_t ANombre) {
  EtatAnalyse& etat = Etat(AContexte);
  if (etat.tropDeNoeuds) return false;
  etat.noeuds += ANombre;
  if (etat.noeuds <= etat.maxNoeuds) return true;
  etat.tropDeNoeuds = true;
  auto* ctxt = static_cast<xmlParserCtxtPtr>(AContexte);
  etat.premiere = DomParseError();  // the cause of the stop, whatever came before
  etat.premiere.kind = DomErrorKind::Parse;
  etat.premiere.reason = u"too many nodes (more than " + DomU16(std::to_string(etat.maxNoeuds)) + u")";
  etat.premiere.line = xmlSAX2GetLineNumber(ctxt);
  etat.premiere.column = xmlSAX2GetColumnNumber(ctxt);
  xmlStopParser(ctxt);
  return false;
}

void SurDebutElement(void* AContexte, const xmlChar* ANom, const xmlChar* APrefixe, const xmlChar* AUri,
                     int ANbEspaces, const xmlChar** AEspaces, int ANbAttributs, int ANbDefauts,
                     const xmlChar** AAttributs) {
  if (Compter(AContexte, 1 + static_cast<std::size_t>(ANbAttributs > 0 ? ANbAttributs : 0)))
    Etat(AContexte).debutElement(AContexte, ANom, APrefixe, AUri, ANbEspaces, AEspaces, ANbAttributs, ANbDefauts,
                                 AAttributs);
}
void SurCommentaire(void* AContexte, const xmlChar* ATexte) {
  if (Compter(AContexte, 1)) Etat(AContexte).commentaire(AContexte, ATexte);
}
void SurInstruction(void* AContexte, const xmlChar* ACible, const xmlChar* ADonnees) {
  if (Compter(AContexte, 1)) Etat(AContexte).instruction(AContexte, ACible, ADonnees);
}
void SurCData(void* AContexte, const xmlChar* ATexte, int ALongueur) {
  if (Compter(AContexte, 1)) Etat(AContexte).cdata(AContexte, ATexte, ALongueur);
}

void SurErreur(void* AContexte, xmlErrorPtr AErreur) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(AContexte);
  auto* etat = ctxt ? static_cast<EtatAnalyse*>(ctxt->_private) : nullptr;
  if (!etat || !AErreur || AErreur->level < XML_ERR_ERROR || etat->premiere.failed()) return;
  etat->premiere.kind = DomErrorKind::Parse;
  std::string message = AErreur->message ? AErreur->message : "";
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  etat->premiere.reason = DomU16(message);
  etat->premiere.line = AErreur->line;
  etat->premiere.column = AErreur->int2;
}

void SurDtd(void* AContexte, const xmlChar*, const xmlChar*, const xmlChar*) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(AContexte);
  auto* etat = static_cast<EtatAnalyse*>(ctxt->_private);
  if (!etat->dtd) {
    etat->dtd = true;
    etat->premiere = DomParseError();
    etat->premiere.kind = DomErrorKind::DtdProhibited;
    etat->premiere.reason = u"<!DOCTYPE";
    etat->premiere.line = xmlSAX2GetLineNumber(ctxt);
    etat->premiere.column = xmlSAX2GetColumnNumber(ctxt);
  }
  xmlStopParser(ctxt);
}

// The declaration's content ("version=... encoding=...") when the input starts with one.
bool DeclarationBrute(std::string_view AOctets, bool AForcerUtf8, std::string& AContenu) {
  std::string debut;
  std::size_t pas = 1, decalage = 0;
  if (AOctets.substr(0, 3) == "\xEF\xBB\xBF") {
    decalage = 3;
  } else if (!AForcerUtf8 && AOctets.size() >= 2 &&
             ((AOctets[0] == '\xFF' && AOctets[1] == '\xFE') || (AOctets[0] == '\xFE' && AOctets[1] == '\xFF'))) {
    pas = 2;
    decalage = AOctets[0] == '\xFF' ? 2 : 3;
  } else if (!AForcerUtf8 && AOctets.size() >= 2 && (AOctets[0] == 0 || AOctets[1] == 0)) {
    pas = 2;
    decalage = AOctets[0] == 0 ? 1 : 0;
  }
  for (std::size_t i = decalage; i < AOctets.size() && debut.size() < 512; i += pas) debut += AOctets[i];
  if (debut.compare(0, 5, "<?xml") != 0 || debut.size() < 6 || !(debut[5] == ' ' || debut[5] == '\t' ||
                                                                 debut[5] == '\r' || debut[5] == '\n'))
    return false;
  std::size_t fin = debut.find("?>");
  if (fin == std::string::npos) return false;
  AContenu = debut.substr(6, fin - 6);
  while (!AContenu.empty() && (AContenu.back() == ' ' || AContenu.back() == '\t' || AContenu.back() == '\r' ||
                               AContenu.back() == '\n'))
    AContenu.pop_back();
  while (!AContenu.empty() && (AContenu[0] == ' ' || AContenu[0] == '\t' || AContenu[0] == '\r' || AContenu[0] == '\n'))
    AContenu.erase(0, 1);
  return true;
}

}  // namespace

xmlDocPtr DomAnalyser(std::string_view AOctets, const std::string& AUrl, bool AForcerUtf8, DomParseError& AErreur,
                      std::size_t AMaxNoeuds) {
  static const bool initialise = (xmlInitParser(), true);
  (void)initialise;
  AErreur = DomParseError();
  auto echec = [&](DomParseError AInfo) {
    AErreur = std::move(AInfo);
    if (AErreur.kind == DomErrorKind::None) AErreur.kind = DomErrorKind::Parse;
    AErreur.source = DomU16(AUrl);
    return nullptr;
  };
  if (AOctets.size() > static_cast<std::size_t>(INT_MAX)) {
    DomParseError e;
    e.reason = u"document too large";
    return echec(e);
  }

  EtatAnalyse etat;
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (!ctxt) {
    DomParseError e;
    e.reason = u"out of memory";
    return echec(e);
  }
  ctxt->_private = &etat;
  ctxt->sax->internalSubset = SurDtd;
  ctxt->sax->serror = SurErreur;
  if (AMaxNoeuds != 0 && ctxt->sax->startElementNs && ctxt->sax->comment && ctxt->sax->processingInstruction &&
      ctxt->sax->cdataBlock) {
    etat.maxNoeuds = AMaxNoeuds;
    etat.debutElement = ctxt->sax->startElementNs;
    etat.commentaire = ctxt->sax->comment;
    etat.instruction = ctxt->sax->processingInstruction;
    etat.cdata = ctxt->sax->cdataBlock;
    ctxt->sax->startElementNs = SurDebutElement;
    ctxt->sax->comment = SurCommentaire;
    ctxt->sax->processingInstruction = SurInstruction;
    ctxt->sax->cdataBlock = SurCData;
  }
  int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  if (AForcerUtf8) options |= XML_PARSE_IGNORE_ENC;
  xmlDocPtr doc = xmlCtxtReadMemory(ctxt, AOctets.data(), static_cast<int>(AOctets.size()),
                                    AUrl.empty() ? nullptr : AUrl.c_str(), AForcerUtf8 ? "UTF-8" : nullptr, options);
  if (doc && (etat.dtd || etat.tropDeNoeuds || !ctxt->wellFormed)) {
    xmlFreeDoc(doc);
    doc = nullptr;
  }
  if (!doc && !etat.premiere.failed()) {
    xmlErrorPtr e = xmlCtxtGetLastError(ctxt);
    etat.premiere.kind = DomErrorKind::Parse;
    etat.premiere.reason = DomU16(e && e->message ? std::string_view(e->message) : std::string_view("unreadable document"));
    while (!etat.premiere.reason.empty() && etat.premiere.reason.back() == u'\n') etat.premiere.reason.pop_back();
    if (e) {
      etat.premiere.line = e->line;
      etat.premiere.column = e->int2;
    }
  }
  xmlFreeParserCtxt(ctxt);
  if (!doc) return echec(etat.premiere);

  std::string declaration;
  if (DeclarationBrute(AOctets, AForcerUtf8, declaration)) {
    // The declaration stays in the tree as the processing instruction "xml", first of the document.
    xmlNodePtr pi = xmlNewDocPI(doc, reinterpret_cast<const xmlChar*>("xml"), DomX(declaration));
    if (pi) {
      pi->parent = reinterpret_cast<xmlNodePtr>(doc);
      pi->next = doc->children;
      if (doc->children) doc->children->prev = pi;
      else doc->last = pi;
      doc->children = pi;
    }
  }
  return doc;
}
