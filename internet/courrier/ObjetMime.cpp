/*
 * Holds a MIME entity, made of headers and either a text or child sections, and writes it as mail
 * text. EnChaine drives the work: it goes down through the sections, has PlierEntete fold each
 * header, then EncoderEnteteRfc2047 encode each folded line, with EncoderMotQ for the words that
 * need it. Once an object has sections its own content is not written, and its separator has to
 * match the boundary in its media type.
 */
#include "internet/courrier/ObjetMime.h"

#include "foundation/support/Exception.h"
#include "foundation/support/String.h"
#include "platform/commun/Base64.h"

namespace {

constexpr std::u16string_view DebutMotEncode = u"=?utf-8?Q?";
constexpr std::u16string_view FinMotEncode = u"?=";

bool EstBlanc(char16_t AC) { return AC == u' ' || AC == u'\t'; }

bool AEncoder(std::u16string_view AMot) {
  for (char16_t c : AMot)
    if (c > 127) return true;
  return false;
}

}  // namespace

// An empty ACodage adds no transfer-encoding header, which is how containers are created.
TObjetMime::TObjetMime(const String& ATypeMedia, const String& ACodage) {
  FEntetes.Append(u"Content-Type: " + ATypeMedia);
  if (!ACodage.empty()) FEntetes.Append(u"Content-Transfer-Encoding: " + ACodage);
}

TObjetMime::~TObjetMime() = default;

void TObjetMime::AjouterEntete(const String& AEntete) { FEntetes.Append(AEntete); }

// The parent owns the new section. The pointer stays valid when more are added, since the list
// moves its unique_ptr and not the objects.
TObjetMime* TObjetMime::AjouterSection(const String& ATypeMedia, const String& ACodage) {
  FSections.push_back(std::make_unique<TObjetMime>(ATypeMedia, ACodage));
  return FSections.back().get();
}

TObjetMime* TObjetMime::Section(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= NombreSections())
    throw ERangeError(u"Index de liste hors limites (" + IntToStr(AIndex) + u")");
  return FSections[static_cast<std::size_t>(AIndex)].get();
}

String TObjetMime::EncoderEnBase64(std::string_view AOctets) { return Utf8Decode(EncoderBase64(AOctets, true)); }

// Cuts after each "; " and starts the rest with a tab, which marks a continuation: "a/b; x; y"
// gives "a/b;", tab + "x;" and tab + "y". A line without "; " comes back whole.
std::vector<String> PlierEntete(std::u16string_view ALigne) {
  std::vector<String> lignes;
  String reste(ALigne);
  std::size_t depart = 0;
  for (;;) {
    const std::size_t p = reste.find(u"; ", depart);
    if (p == String::npos) break;
    // A semicolon that itself follows a space is not a fold point: the search goes on after it in
    // the same line.
    if (p > 1 && reste[p - 1] == u' ') {
      depart = p + 1;
      continue;
    }
    lignes.push_back(reste.substr(0, p + 1));
    reste = u"\t" + reste.substr(p + 2);
    depart = 0;
  }
  lignes.push_back(std::move(reste));
  return lignes;
}

// Works on UTF-8 bytes: "é" becomes "=C3=A9" and a space "=20". "=", "?" and "_" are encoded too,
// as they have a meaning of their own inside an encoded word.
String EncoderMotQ(std::u16string_view AMot) {
  static constexpr char Gardes[] = "!*+-/";
  static constexpr char Hexa[] = "0123456789ABCDEF";
  String r;
  for (const unsigned char o : Utf8Encode(AMot)) {
    const bool garde = (o >= '0' && o <= '9') || (o >= 'A' && o <= 'Z') || (o >= 'a' && o <= 'z') ||
                       (o != 0 && std::string_view(Gardes).find(static_cast<char>(o)) != std::string_view::npos);
    if (garde) {
      r += static_cast<char16_t>(o);
    } else {
      r += u'=';
      r += static_cast<char16_t>(Hexa[o >> 4]);
      r += static_cast<char16_t>(Hexa[o & 15]);
    }
  }
  return r;
}

// Encodes just the parts that need it, so a pure ASCII line comes back unchanged. The line "é b"
// <a>, quotes included, becomes =?utf-8?Q?=22=C3=A9=20b=22?= <a>.
String EncoderEnteteRfc2047(std::u16string_view ALigne) {
  // Runs of blanks and runs of other characters, alternating.
  std::vector<std::u16string_view> jetons;
  for (std::size_t i = 0; i < ALigne.size();) {
    const bool blanc = EstBlanc(ALigne[i]);
    std::size_t j = i;
    while (j < ALigne.size() && EstBlanc(ALigne[j]) == blanc) ++j;
    jetons.push_back(ALigne.substr(i, j - i));
    i = j;
  }
  std::vector<bool> marques(jetons.size());
  bool guillemetMarque = false;
  for (std::size_t i = 0; i < jetons.size(); ++i) {
    marques[i] = AEncoder(jetons[i]);
    if (marques[i] && jetons[i].find(u'"') != std::u16string_view::npos) guillemetMarque = true;
  }
  // If one quote went into an encoded word and its partner stayed outside, the quotes would no
  // longer pair; so all the tokens holding a quote are marked together.
  if (guillemetMarque)
    for (std::size_t i = 0; i < jetons.size(); ++i)
      if (jetons[i].find(u'"') != std::u16string_view::npos) marques[i] = true;
  // The unmarked tokens between two marked ones join them when that costs little.
  const std::size_t coutMaximal = DebutMotEncode.size() + FinMotEncode.size();
  // The size, which is no valid index, stands for "no marked token yet".
  std::size_t precedent = jetons.size();
  for (std::size_t i = 0; i < jetons.size(); ++i) {
    if (!marques[i]) continue;
    if (precedent != jetons.size() && i > precedent + 1) {
      // The cost is the number of characters encoding adds. The limit, 10 + 2 = 12, is what
      // closing one encoded word and opening another takes: a single space costs 2, so it is
      // joined.
      std::size_t cout = 0;
      for (std::size_t k = precedent + 1; k < i; ++k) cout += EncoderMotQ(jetons[k]).size() - jetons[k].size();
      if (cout < coutMaximal)
        for (std::size_t k = precedent + 1; k < i; ++k) marques[k] = true;
    }
    precedent = i;
  }
  String r;
  for (std::size_t i = 0; i < jetons.size();) {
    if (!marques[i]) {
      r += jetons[i++];
      continue;
    }
    r += DebutMotEncode;
    while (i < jetons.size() && marques[i]) r += EncoderMotQ(jetons[i++]);
    r += FinMotEncode;
  }
  return r;
}

String TObjetMime::EnChaine(const std::vector<String>& AEntetesSuplementaires, bool AConteneur) const {
  // The only child takes the container's place, so it has to receive the extra headers and the
  // root flag, or the mail would lose its subject and MIME-Version.
  if (FSections.size() == 1 && FReduireSiUneSeuleSection) return FSections[0]->EnChaine(AEntetesSuplementaires, AConteneur);
  std::vector<String> entetes = FEntetes.Items();
  entetes.insert(entetes.end(), AEntetesSuplementaires.begin(), AEntetesSuplementaires.end());
  String r;
  if (AConteneur) r += String(u"MIME-Version: 1.0") + CrLf;
  // Folding goes first because encoding may turn "; " into "=3B=20", where no fold point would be
  // found.
  for (const String& e : entetes)
    for (const String& ligne : PlierEntete(e)) r += EncoderEnteteRfc2047(ligne) + CrLf;
  if (FSections.empty()) {
    // Leading and trailing blanks and control characters go.
    std::size_t debut = 0, fin = FContenu.size();
    while (debut < fin && FContenu[debut] <= u' ') ++debut;
    while (fin > debut && FContenu[fin - 1] <= u' ') --fin;
    // The first line break makes the empty line that separates the headers from the content.
    r += CrLf + FContenu.substr(debut, fin - debut) + CrLf;
    return r;
  }
  if (AConteneur) r += String(CrLf) + u"This is a multi-part message in MIME format." + CrLf;
  // Children get no extra headers and no root flag, so the message headers appear once. With
  // separator "X", "--X" precedes each section and "--X--" follows the last.
  for (const auto& s : FSections) r += CrLf + (u"--" + FSeparateur) + CrLf + s->EnChaine({}, false);
  r += CrLf + (u"--" + FSeparateur + u"--") + CrLf;
  return r;
}
