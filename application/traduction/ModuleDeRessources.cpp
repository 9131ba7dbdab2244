/*
 * Reads and writes the sectioned file image of a language module and the tagged text of its
 * strings. Loading goes from file bytes through a strict parse to a map of sections, fetched by
 * name; the object's state changes only once the whole image is accepted. Composing is the
 * inverse, and both depend on the same signature and byte counts. String elements are found by
 * plain text search rather than an XML parser, so the reader relies on the layout the writer
 * emits.
 */
#include "application/traduction/ModuleDeRessources.h"

#include <atomic>
#include <fstream>
#include <sstream>

#include "foundation/support/EntitesSgml.h"
#include "foundation/support/String.h"

namespace {

constexpr std::string_view kSignature = "SOLVARA-MODULE-RESSOURCES 1\n";

// Starts at the program's own handle and is incremented before use, so the first loaded module
// gets 2; atomic, so concurrent loads get distinct values.
std::atomic<THandleModule> GDernierHandle{HandleProgramme};

// Escaping the double quote lets the reader take the next one as the end of a key.
String EncoderEntites(std::u16string_view S) {
  String r;
  for (char16_t c : S) {
    switch (c) {
      case u'&': r += u"&amp;"; break;
      case u'<': r += u"&lt;"; break;
      case u'>': r += u"&gt;"; break;
      case u'"': r += u"&quot;"; break;
      default: r += c;
    }
  }
  return r;
}

String Decoder(std::string_view AUtf8) {
  const String s = Utf8Decode(AUtf8);
  if (s.find(u'&') == String::npos) return s;
  try {
    return DecoderEntites(s, TEntitesXml(), false);
  } catch (...) {
    return s;  // an unknown entity stays as written
  }
}

// A lone CR, a lone LF and a CR LF pair each become one CR LF, so text already in that form is
// unchanged.
String LignesCrLf(const String& S) {
  String r;
  for (std::size_t i = 0; i < S.size(); ++i) {
    if (S[i] == u'\r') {
      r += u"\r\n";
      if (i + 1 < S.size() && S[i + 1] == u'\n') ++i;
    } else if (S[i] == u'\n') {
      r += u"\r\n";
    } else {
      r += S[i];
    }
  }
  return r;
}

}  // namespace

TModuleDeRessources::TModuleDeRessources(String ANomFichier, TTraceur ATraceur)
    : FNomFichier(std::move(ANomFichier)), FTraceur(std::move(ATraceur)) {}

void TModuleDeRessources::Tracer(const String& ATexte) const {
  if (FTraceur) FTraceur(ATexte);
}

bool TModuleDeRessources::Charger() {
  std::ifstream f(Utf8Encode(FNomFichier), std::ios::binary);
  if (!f) {
    Tracer(u"Module de ressources absent : " + FNomFichier);
    return false;
  }
  std::ostringstream o;
  o << f.rdbuf();
  auto sections = Decomposer(o.str());
  if (!sections) {
    Tracer(u"Module de ressources invalide : " + FNomFichier);
    return false;
  }
  FSections = std::move(*sections);
  FCharge = true;
  // A further successful load takes a new handle; a failed one keeps the earlier sections and
  // handle.
  FHandle = ++GDernierHandle;
  return true;
}

std::string TModuleDeRessources::Section(const std::string& ANom) const {
  auto it = FSections.find(ANom);
  return it == FSections.end() ? std::string() : it->second;
}

std::string TModuleDeRessources::Composer(const std::map<std::string, std::string>& ASections) {
  std::string r(kSignature);
  // The size counts bytes, so content may hold line feeds: "DRC" with "abc" gives "DRC 3", LF,
  // "abc", LF. A name must hold no space or line feed, since the reader cuts there.
  for (const auto& [nom, contenu] : ASections) r += nom + " " + std::to_string(contenu.size()) + "\n" + contenu + "\n";
  return r;
}

std::optional<std::map<std::string, std::string>> TModuleDeRessources::Decomposer(std::string_view AImage) {
  if (AImage.substr(0, kSignature.size()) != kSignature) return std::nullopt;
  std::map<std::string, std::string> sections;
  std::size_t p = kSignature.size();
  while (p < AImage.size()) {
    const std::size_t fin = AImage.find('\n', p);
    if (fin == std::string_view::npos) return std::nullopt;
    const std::string_view entete = AImage.substr(p, fin - p);
    const std::size_t espace = entete.find(' ');
    // At most 12 digits are accepted, so the sum below cannot overflow a 64-bit size.
    if (espace == std::string_view::npos || espace == 0 || espace + 1 == entete.size() || espace + 1 + 12 < entete.size())
      return std::nullopt;
    std::size_t taille = 0;
    for (char c : entete.substr(espace + 1)) {
      if (c < '0' || c > '9') return std::nullopt;
      taille = taille * 10 + static_cast<std::size_t>(c - '0');
    }
    p = fin + 1;
    // The size is checked against what the file holds before anything is taken.
    if (taille > AImage.size() - p || AImage.size() - p - taille < 1 || AImage[p + taille] != '\n') return std::nullopt;
    // A repeated name keeps the last section.
    sections[std::string(entete.substr(0, espace))] = std::string(AImage.substr(p, taille));
    p += taille + 1;
  }
  return sections;
}

std::string ComposerChaines(const std::vector<std::pair<String, String>>& ATraductions) {
  std::string r;
  for (const auto& [nom, valeur] : ATraductions) {
    r += "<chaine cle=\"" + Utf8Encode(EncoderEntites(nom)) + "\"";
    r += valeur.empty() ? "/>\r\n" : ">" + Utf8Encode(EncoderEntites(valeur)) + "</chaine>\r\n";
  }
  return r;
}

void LireChaines(std::string_view AChaines, const std::function<void(const String&, const String&)>& AElement) {
  static constexpr std::string_view kCle = "cle=\"";
  static constexpr std::string_view kFin = "</chaine>";
  std::size_t p = 0;
  for (;;) {
    const std::size_t debut = AChaines.find(kCle, p);
    if (debut == std::string_view::npos) return;
    const std::size_t debutNom = debut + kCle.size();
    const std::size_t finNom = AChaines.find('"', debutNom);
    if (finNom == std::string_view::npos) return;
    const String nom = Decoder(AChaines.substr(debutNom, finNom - debutNom));
    // A slash right after the key's closing quote marks the self-closed form, which has no end tag
    // to look for.
    if (finNom + 1 < AChaines.size() && AChaines[finNom + 1] == '/') {
      AElement(nom, String());
      p = finNom + 2;
      continue;
    }
    // The writer escapes "<" in values, so the first end tag found is the element's own.
    const std::size_t fin = AChaines.find(kFin, finNom);
    if (fin == std::string_view::npos) return;
    // The value starts right after the tag's closing ">".
    const std::size_t debutValeur = finNom + 2 <= fin ? finNom + 2 : fin;
    AElement(nom, LignesCrLf(Decoder(AChaines.substr(debutValeur, fin - debutValeur))));
    p = fin + kFin.size();
  }
}
