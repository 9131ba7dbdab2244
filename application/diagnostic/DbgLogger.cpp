/*
 * Builds debug text in a storage owned by the logger, then sends it to stderr, a dialog or a list
 * of lines. Indentation follows the stack of open block names, and the tagged variants forward to
 * the plain ones only for tagged objects.
 */
#include "application/diagnostic/DbgLogger.h"

#include <cstdio>

#include "application/messages/MessagesSimples.h"
#include "foundation/support/String.h"

namespace {
// Ownership goes to AStorage; the returned typed pointer is valid only as long as AStorage keeps
// that object.
TDbgStorage* NouveauDbgStorage(std::unique_ptr<TTextStorage>& AStorage) {
  auto storage = std::make_unique<TDbgStorage>();
  TDbgStorage* resultat = storage.get();
  AStorage = std::move(storage);
  return resultat;
}
}  // namespace

TBaseDbgLogger::TBaseDbgLogger() : TLogger(nullptr), FDbgStorage(NouveauDbgStorage(FStorage)) {}

void TBaseDbgLogger::Dump() {
  const std::string texte = Utf8Encode(ToDebugString());
  std::fwrite(texte.data(), 1, texte.size(), stderr);
  std::fflush(stderr);
}

void TBaseDbgLogger::ToDialog() { AfficherInformation(ToDebugString()); }

// Appends to ALignes without clearing it. Empty lines are kept, but a final line break adds none:
// "a\r\n\r\nb\r\n" gives "a", "" and "b".
void TBaseDbgLogger::ToMemo(std::vector<String>& ALignes) const {
  const String texte = ToDebugString();
  std::size_t debut = 0;
  while (debut < texte.size()) {
    std::size_t fin = texte.find(u"\r\n", debut);
    if (fin == String::npos) fin = texte.size();
    ALignes.push_back(texte.substr(debut, fin - debut));
    debut = fin + 2;
  }
}

// Two spaces per open block, only at the start of a line: inside two blocks, text starts after
// four spaces.
void TDbgIndenter::Indenter() {
  if (!FPrefixWritten) ad(String(FBlockNames.size() * 2, u' '));
}

// The name is stacked after its header is written, so the header stays at the parent's depth.
void TDbgIndenter::push(const String& ANom) {
  if (FPrefixWritten) adln();
  Indenter();
  switch (FIndentStyle) {
    case TypeIndentStyle::indArrow:
      ad(u"-> " + ANom);
      break;
    case TypeIndentStyle::indXML:
      ad(u"<" + ANom + u">");
      break;
    case TypeIndentStyle::indYAML:
      ad(ANom + u":");
      break;
  }
  adln();
  FBlockNames.push_back(ANom);
}

void TDbgIndenter::pop() {
  if (FBlockNames.empty()) return;
  const String nom = FBlockNames.back();
  // Unstacking before Indenter aligns the closing tag with its opening one.
  FBlockNames.pop_back();
  if (FPrefixWritten) adln();
  if (FIndentStyle == TypeIndentStyle::indXML) {
    Indenter();
    ad(u"</" + nom + u">");
    adln();
  }
}

void TDbgIndenter::log(const String& ATexte) {
  Indenter();
  ad(ATexte);
}

void TDbgIndenter::log_(const String& ATexte) {
  log(ATexte);
  ad_();
}

void TDbgIndenter::logln(const String& ATexte) {
  log(ATexte);
  adln();
}

// An untagged object opens no block, so a pop() made for it would close the enclosing one.
void TDbgTagLogger::push(const void* AObjet, const String& ANom) {
  if (isTagged(AObjet)) push(ANom);
}

void TDbgTagLogger::log(const void* AObjet, const String& ATexte) {
  if (isTagged(AObjet)) log(ATexte);
}

void TDbgTagLogger::log_(const void* AObjet, const String& ATexte) {
  if (isTagged(AObjet)) log_(ATexte);
}

void TDbgTagLogger::logln(const void* AObjet, const String& ATexte) {
  if (isTagged(AObjet)) logln(ATexte);
}

namespace {
TDebugLogger GDebugLogger;
}

TDebugLogger& DebugLogger() { return GDebugLogger; }
