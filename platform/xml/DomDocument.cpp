#include "platform/xml/DomDocument.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/xml/DomInternal.h"

DomTree::~DomTree() {
  xmlFreeDoc(doc);
  for (xmlNsPtr ns : retiredNs) xmlFreeNs(ns);
}

std::shared_ptr<DomDocumentState> DomAcces::NouvelEtat(std::shared_ptr<DomTree> ATree) {
  auto etat = std::make_shared<DomDocumentState>();
  ATree->owner = etat;
  etat->tree = std::move(ATree);
  return etat;
}

namespace {
std::shared_ptr<DomTree> NouvelArbre(xmlDocPtr ADoc) {
  if (!ADoc) ADoc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
  if (!ADoc) throw std::bad_alloc();
  return std::make_shared<DomTree>(ADoc);
}

void VerifierNom(const std::string& ANom, const std::u16string& ANomAffiche) {
  if (ANom.empty() || xmlValidateQName(DomX(ANom), 0) != 0)
    DomRaiseKind(DomErrorKind::InvalidName, u"", ANomAffiche);
}
}  // namespace

DomDocument DomDocument::Create() { return DomDocument(DomAcces::NouvelEtat(NouvelArbre(nullptr))); }

DomDocumentState& DomDocument::Etat() const {
  if (!FState) DomRaiseKind(DomErrorKind::NullNode, u"document");
  return *FState;
}

DomNode DomDocument::node() const {
  const auto& arbre = Etat().tree;
  return DomAcces::Noeud(arbre, reinterpret_cast<xmlNodePtr>(arbre->doc));
}

DomNode DomDocument::documentElement() const {
  const auto& arbre = Etat().tree;
  return DomAcces::Noeud(arbre, xmlDocGetRootElement(arbre->doc));
}

void DomDocument::setDocumentElement(const DomNode& AElement) const {
  DomNode ancien = documentElement();
  if (ancien == AElement) return;
  if (ancien) node().replaceChild(AElement, ancien);
  else node().appendChild(AElement);
}

DomNode DomDocument::createElement(const std::u16string& ATagName) const {
  const std::string nom = DomU8(ATagName);
  VerifierNom(nom, ATagName);
  const auto& arbre = Etat().tree;
  xmlNodePtr n = xmlNewDocNode(arbre->doc, nullptr, DomX(nom), nullptr);
  return DomAcces::Noeud(arbre, n);
}

DomNode DomDocument::createElementNS(const std::u16string& ANamespaceUri, const std::u16string& AQualifiedName) const {
  if (ANamespaceUri.empty()) return createElement(AQualifiedName);
  const std::string nom = DomU8(AQualifiedName);
  VerifierNom(nom, AQualifiedName);
  const std::size_t deuxPoints = nom.find(':');
  const std::string prefixe = deuxPoints == std::string::npos ? "" : nom.substr(0, deuxPoints);
  const std::string local = deuxPoints == std::string::npos ? nom : nom.substr(deuxPoints + 1);
  const auto& arbre = Etat().tree;
  xmlNodePtr n = xmlNewDocNode(arbre->doc, nullptr, DomX(local), nullptr);
  const std::string uri = DomU8(ANamespaceUri);
  xmlSetNs(n, xmlNewNs(n, DomX(uri), prefixe.empty() ? nullptr : DomX(prefixe)));
  return DomAcces::Noeud(arbre, n);
}

DomNode DomDocument::createTextNode(const std::u16string& AText) const {
  const auto& arbre = Etat().tree;
  xmlNodePtr n = xmlNewDocText(arbre->doc, DomX(DomU8(AText)));
  return DomAcces::Noeud(arbre, n);
}

DomNode DomDocument::createComment(const std::u16string& AText) const {
  const auto& arbre = Etat().tree;
  xmlNodePtr n = xmlNewDocComment(arbre->doc, DomX(DomU8(AText)));
  return DomAcces::Noeud(arbre, n);
}

DomNode DomDocument::createCDATASection(const std::u16string& AText) const {
  const auto& arbre = Etat().tree;
  const std::string t = DomU8(AText);
  xmlNodePtr n = xmlNewCDataBlock(arbre->doc, DomX(t), static_cast<int>(t.size()));
  return DomAcces::Noeud(arbre, n);
}

DomNode DomDocument::createProcessingInstruction(const std::u16string& ATarget, const std::u16string& AData) const {
  const std::string cible = DomU8(ATarget);
  if (cible.empty() || xmlValidateNCName(DomX(cible), 0) != 0) DomRaiseKind(DomErrorKind::InvalidName, u"", ATarget);
  const auto& arbre = Etat().tree;
  xmlNodePtr n = xmlNewDocPI(arbre->doc, DomX(cible), DomX(DomU8(AData)));
  return DomAcces::Noeud(arbre, n);
}

DomNode DomDocument::createAttribute(const std::u16string& AName) const {
  const std::string nom = DomU8(AName);
  VerifierNom(nom, AName);
  const auto& arbre = Etat().tree;
  xmlNodePtr n = reinterpret_cast<xmlNodePtr>(xmlNewDocProp(arbre->doc, DomX(nom), nullptr));
  return DomAcces::Noeud(arbre, n);
}

DomNode DomDocument::importNode(const DomNode& ANode, bool ADeep) const {
  xmlNodePtr source = ANode.handle();
  if (!source) DomRaiseKind(DomErrorKind::NullNode, u"importNode");
  if (source->type == XML_DOCUMENT_NODE) DomRaiseKind(DomErrorKind::InvalidOperation, u"importNode", u"#document");
  const auto& arbre = Etat().tree;
  xmlNodePtr copie = xmlDocCopyNode(source, arbre->doc, ADeep ? 1 : 2);
  if (!copie) throw std::bad_alloc();
  return DomAcces::Noeud(arbre, copie);
}

namespace {
bool Charger(DomDocumentState& AEtat, std::string_view AOctets, const std::string& AUrl, bool AForcerUtf8,
             std::size_t AMaxNoeuds = 0) {
  xmlDocPtr doc = DomAnalyser(AOctets, AUrl, AForcerUtf8, AEtat.parseError, AMaxNoeuds);
  auto arbre = NouvelArbre(doc);
  arbre->owner = AEtat.tree->owner;
  AEtat.tree = std::move(arbre);
  return doc != nullptr;
}
}  // namespace

bool DomDocument::load(const std::u16string& AFileName) const {
  DomDocumentState& etat = Etat();
  const std::string chemin = DomU8(AFileName);
  std::ifstream f(chemin, std::ios::binary);
  std::string octets;
  if (f) octets.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  if (!f || f.bad()) {
    const int code = errno;
    auto vide = NouvelArbre(nullptr);
    vide->owner = etat.tree->owner;
    etat.tree = vide;
    etat.parseError = DomParseError();
    etat.parseError.kind = DomErrorKind::FileRead;
    etat.parseError.reason = DomU16(std::strerror(code ? code : EIO));
    etat.parseError.source = AFileName;
    return false;
  }
  return Charger(etat, octets, chemin, false);
}

bool DomDocument::loadXML(std::u16string_view AText) const { return Charger(Etat(), DomU8(AText), "", true); }

bool DomDocument::loadBytes(std::string_view ABytes) const { return Charger(Etat(), ABytes, "", false); }

bool DomDocument::loadBytes(std::string_view ABytes, std::size_t AMaxNodes) const {
  return Charger(Etat(), ABytes, "", false, AMaxNodes);
}

const DomParseError& DomDocument::parseError() const { return Etat().parseError; }

std::string DomDocument::saveToBytes(const DomSaveOptions& AOptions) const {
  xmlDocPtr doc = Etat().tree->doc;
  const std::string encodage = AOptions.encoding.empty() ? DomEncodageDeclare(doc) : DomU8(AOptions.encoding);
  return DomEncoder(DomSerialiser(reinterpret_cast<xmlNodePtr>(doc)), encodage, AOptions.byteOrderMark);
}

void DomDocument::save(const std::u16string& AFileName, const DomSaveOptions& AOptions) const {
  const std::string octets = saveToBytes(AOptions);
  std::ofstream f(DomU8(AFileName), std::ios::binary | std::ios::trunc);
  if (f) f.write(octets.data(), static_cast<std::streamsize>(octets.size()));
  if (f) f.close();
  if (!f) {
    const int code = errno;
    DomRaiseKind(DomErrorKind::FileWrite, DomU16(std::strerror(code ? code : EIO)), AFileName);
  }
}

std::u16string DomDocument::xml() const { return DomU16(DomSerialiser(reinterpret_cast<xmlNodePtr>(Etat().tree->doc))); }

void DomDocument::setSelectionNamespaces(const std::u16string& ADeclarations) const {
  // xmlns:p='uri' (or "uri"), separated by blanks.
  std::vector<std::pair<std::string, std::string>> liste;
  const std::string t = DomU8(ADeclarations);
  std::size_t i = 0;
  auto blanc = [&](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (true) {
    while (i < t.size() && blanc(t[i])) ++i;
    if (i >= t.size()) break;
    const std::size_t egal = t.find('=', i);
    if (t.compare(i, 6, "xmlns:") != 0 || egal == std::string::npos || egal + 1 >= t.size() ||
        (t[egal + 1] != '\'' && t[egal + 1] != '"'))
      DomRaiseKind(DomErrorKind::XPath, u"malformed namespace declarations", ADeclarations);
    const std::string prefixe = t.substr(i + 6, egal - i - 6);
    const std::size_t fin = t.find(t[egal + 1], egal + 2);
    if (fin == std::string::npos || prefixe.empty() || xmlValidateNCName(DomX(prefixe), 0) != 0)
      DomRaiseKind(DomErrorKind::XPath, u"malformed namespace declarations", ADeclarations);
    liste.emplace_back(prefixe, t.substr(egal + 2, fin - egal - 2));
    i = fin + 1;
  }
  Etat().selectionNs = std::move(liste);
}
