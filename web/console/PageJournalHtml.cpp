#include "web/console/PageJournalHtml.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/support/Exception.h"
#include "foundation/support/FichierPosix.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "platform/xslt/XsltTransform.h"
#include "web/compression/CompresseurHttp.h"
#include "web/serveur/ConnexionHttp.h"

RESOURCESTRING(PageJournalHtml_RS_EnteteDemesure, u"la première ligne du fichier dépasse %d octets");
RESOURCESTRING(PageJournalHtml_RS_PageDemesuree, u"une page du fichier dépasse %d octets");

namespace {

// What no journal line comes near: the first line, and a page of kLignesParPage lines.
constexpr Int64 kEnteteMax = 64 * 1024;
constexpr Int64 kPageMax = 16 * 1024 * 1024;
constexpr std::size_t kMorceau = 1024 * 1024;
// The end of the elements looked at for the line saying the file is full.
constexpr Int64 kFinExaminee = 4096;

// The weight the Accept list gives AType ("text/xml"): its own entry, else its family's "text/*",
// else "*/*"; 0 when none names it. The list is read with the same bounds as Accept-Encoding.
double Poids(const TListeFormatsCompressionHttp& AListe, const String& AType) {
  const String famille = AType.substr(0, AType.find(u'/')) + u"/*";
  double poids[3] = {-1, -1, -1};
  for (int i = 0; i < AListe.Nombre(); ++i) {
    const TFormatCompressionHttp& entree = AListe.Element(i);
    const int rang = SameText(entree.Nom(), AType) ? 0 : SameText(entree.Nom(), famille) ? 1 : entree.Nom() == u"*/*" ? 2 : -1;
    if (rang >= 0 && poids[rang] < 0) poids[rang] = entree.Poids();
  }
  for (double p : poids)
    if (p >= 0) return p;
  return 0;
}

std::string Lire(TFichierPosix& AFichier, Int64 ADebut, Int64 AFin) {
  std::string octets(static_cast<std::size_t>(AFin - ADebut), '\0');
  AFichier.Positionner(ADebut);
  octets.resize(AFichier.Lire(octets.data(), octets.size()));
  return octets;
}

// The root's name in the first line: the last opening tag's.
std::string NomRacine(std::string_view AEntete) {
  const std::size_t debut = AEntete.rfind('<');
  if (debut == std::string_view::npos) return std::string();
  const std::size_t fin = AEntete.find_first_of("> \t\r\n/", debut + 1);
  return std::string(AEntete.substr(debut + 1, (fin == std::string_view::npos ? AEntete.size() : fin) - debut - 1));
}

// The time of the last element of AFin (the end of the elements) when it says the file is full.
std::string PleinDepuis(std::string_view AFin) {
  const std::size_t element = AFin.rfind("<E ");
  if (element == std::string_view::npos) return std::string();
  const std::string_view dernier = AFin.substr(element);
  if (dernier.find(" ERR=\"Journal plein") == std::string_view::npos) return std::string();
  const std::size_t h = dernier.find(" H=\"");
  if (h == std::string_view::npos) return std::string();
  const std::size_t fin = dernier.find('"', h + 4);
  return fin == std::string_view::npos || fin - h - 4 > 16 ? std::string() : std::string(dernier.substr(h + 4, fin - h - 4));
}

}  // namespace

bool XmlBrutDemande(IConnexionHttp* AConnexion) {
  if (SameText(AConnexion->GetParametre(u"f"), u"xml")) return true;
  const String accept = AConnexion->GetAccept();
  if (accept.empty()) return true;
  const auto liste = TListeFormatsCompressionHttp::GetFormatsCompressionAcceptes(accept);
  return Poids(*liste, u"text/html") <= std::max(Poids(*liste, u"text/xml"), Poids(*liste, u"application/xml"));
}

TPageJournal LirePageJournal(const String& AChemin, Int64 APage) {
  TFichierPosix fichier(AChemin, TFichierPosix::foLecture);
  // One pass over the line ends: where the first line ends, where each page starts, where the
  // elements end (the closing tag's line, or the end of the file).
  Int64 finEntete = -1;
  std::vector<Int64> debutsPages;
  Int64 lignes = 0;
  Int64 finElements = -1;
  Int64 position = 0;
  // An element's line starting at ADebut.
  const auto compter = [&](Int64 ADebut) {
    if (lignes % TPageJournal::kLignesParPage == 0) debutsPages.push_back(ADebut);
    ++lignes;
  };
  // 0: within a line; 1: at the start of a line; 2: after the "<" that starts one.
  int etat = 0;
  std::vector<char> tampon(kMorceau);
  for (;;) {
    const std::size_t lus = fichier.Lire(tampon.data(), tampon.size());
    if (lus == 0) break;
    for (std::size_t i = 0; i < lus && finElements < 0; ++i) {
      // Within a line, straight to its end.
      if (etat == 0) {
        const void* fin = std::memchr(tampon.data() + i, '\n', lus - i);
        if (fin == nullptr) break;
        i = static_cast<std::size_t>(static_cast<const char*>(fin) - tampon.data());
      }
      const char c = tampon[i];
      const Int64 ici = position + static_cast<Int64>(i);
      if (etat == 2) {
        // "</": the root's closing tag; anything else an element.
        if (c == '/') {
          finElements = ici - 1;
          break;
        }
        compter(ici - 1);
        etat = 0;
      } else if (etat == 1) {
        if (c == '\n' || c == '\r') continue;
        if (c == '<') {
          etat = 2;
          continue;
        }
        compter(ici);
        etat = 0;
      }
      if (c == '\n') {
        if (finEntete < 0) finEntete = ici + 1;
        etat = 1;
      }
    }
    position += static_cast<Int64>(lus);
    if (finElements >= 0) break;
    if (finEntete < 0 && position > kEnteteMax) break;
  }
  // A "<" alone at the end: a line cut short.
  if (etat == 2 && finElements < 0) compter(position - 1);
  if (finEntete < 0) finEntete = position;
  if (finEntete > kEnteteMax) throw Exception(Format(PageJournalHtml_RS_EnteteDemesure.Texte(), {kEnteteMax}));
  if (finElements < 0) finElements = position;

  TPageJournal page;
  page.Lignes = lignes;
  page.Pages = std::max<Int64>(static_cast<Int64>(debutsPages.size()), 1);
  page.Page = std::clamp<Int64>(APage, 1, page.Pages);
  const std::string entete = Lire(fichier, 0, finEntete);
  page.Document = entete;
  if (!debutsPages.empty()) {
    const std::size_t indice = static_cast<std::size_t>(page.Page - 1);
    const Int64 debut = debutsPages[indice];
    const Int64 fin = indice + 1 < debutsPages.size() ? debutsPages[indice + 1] : finElements;
    if (fin - debut > kPageMax) throw Exception(Format(PageJournalHtml_RS_PageDemesuree.Texte(), {kPageMax}));
    page.Document += Lire(fichier, debut, fin);
    page.Premiere = (page.Page - 1) * TPageJournal::kLignesParPage + 1;
  }
  page.Document += "</" + NomRacine(entete) + ">";
  page.PleinDepuis = PleinDepuis(Lire(fichier, std::max<Int64>(finEntete, finElements - kFinExaminee), finElements));
  return page;
}

void RetablirChemins(std::string& AElements) {
  static constexpr std::string_view kAttribut = " URI=\"";
  std::string resultat;
  resultat.reserve(AElements.size());
  std::size_t depuis = 0;
  for (std::size_t p = AElements.find(kAttribut); p != std::string::npos; p = AElements.find(kAttribut, depuis)) {
    const std::size_t debut = p + kAttribut.size();
    const std::size_t fin = std::min(AElements.find('"', debut), AElements.size());
    resultat.append(AElements, depuis, debut - depuis);
    for (std::size_t i = debut; i < fin; ++i) {
      if (AElements[i] == '\\' && i + 1 < fin && AElements[i + 1] == '\\') {
        resultat += '/';
        ++i;
      } else {
        resultat += AElements[i];
      }
    }
    depuis = fin;
  }
  resultat.append(AElements, depuis, std::string::npos);
  AElements = std::move(resultat);
}

std::string JournalEnHtml(const TPageJournal& APage, std::string_view AFeuilleStyle, const String& ARacine,
                          const String& ALien) {
  std::string document = APage.Document;
  RetablirChemins(document);
  const Int64 surPage = APage.Premiere == 0 ? 0 : std::min(APage.Lignes - APage.Premiere + 1, TPageJournal::kLignesParPage);
  try {
    return XsltTransform(document, AFeuilleStyle,
                         {{"racine", Utf8Encode(ARacine)},
                          {"chemins", "1"},
                          {"lien", Utf8Encode(ALien)},
                          {"total", std::to_string(APage.Lignes)},
                          {"page", std::to_string(APage.Page)},
                          {"pages", std::to_string(APage.Pages)},
                          {"premiere", std::to_string(APage.Premiere)},
                          {"derniere", std::to_string(APage.Premiere == 0 ? 0 : APage.Premiere + surPage - 1)},
                          {"plein", APage.PleinDepuis}});
  } catch (const XsltError& e) {
    throw Exception(Utf8Decode(e.what()));
  }
}
