/*
 * Registers request treatments under a request kind and finds the one for an URL. Each kind has
 * its own sorted links, filters and default, held in arrays indexed by the kind. AjouterLien and
 * AjouterFiltre both end in the router's Ajouter, which checks the kind and hands the entry to the
 * matching list. ChercherTraitement tries the links by binary search, then scans the filters, and
 * takes the default only when neither matches.
 */
#include "web/routage/AiguilleurHttp.h"

#include "foundation/support/String.h"
#include "web/http/DecodageUrl.h"

String TLienUrlTraitementRequeteHttp::TransformerUrl(const String& AUrl) {
  // Backslashes are turned first, so that "\Admin" gives "/admin" and not "//admin"; an empty URL
  // gives "/".
  String url = LowerCase(StringReplaceAll(AUrl, u"\\", u"/"));
  if (url.empty() || url.front() != u'/') url.insert(url.begin(), u'/');
  return url;
}

bool TAiguilleurHttp::TListeLiensUrlTraitementRequeteHttp::Indice(const String& AUrl, int& APosition) const {
  const String url = TLienUrlTraitementRequeteHttp::TransformerUrl(AUrl);
  // bas and haut stay just outside the span still to search. With links "/a", "/c", "/e" and "/d"
  // sought, milieu is 1 (bas becomes 1), then 2 (haut becomes 2): the miss gives 1, and Ajouter
  // inserts at 2.
  int bas = -1;
  int haut = Nombre();
  while (haut - bas > 1) {
    const int milieu = bas + (haut - bas) / 2;
    const int c = AnsiCompareText(url, static_cast<const TLienUrlTraitementRequeteHttp*>(Element(milieu))->Url());
    if (c == 0) {
      APosition = milieu;
      return true;
    }
    if (c < 0) {
      haut = milieu;
    } else {
      bas = milieu;
    }
  }
  APosition = bas;
  return false;
}

bool TAiguilleurHttp::TListeLiensUrlTraitementRequeteHttp::Ajouter(std::unique_ptr<TAiguillageTraitementRequeteHttp> AEntree) {
  auto* lien = dynamic_cast<TLienUrlTraitementRequeteHttp*>(AEntree.get());
  if (lien == nullptr) return false;
  int position = -1;
  if (Indice(lien->Url(), position)) return false;
  // The list must keep the order AnsiCompareText gives, or the binary search of Indice would miss
  // links; a miss at -1 inserts at the front.
  FEntrees.insert(FEntrees.begin() + (position + 1), std::move(AEntree));
  return true;
}

bool TAiguilleurHttp::TListeFiltresTraitementRequeteHttp::Indice(const String& AUrl, int& APosition) const {
  for (int i = 0; i < Nombre(); ++i) {
    if (static_cast<TFiltreTraitementRequeteHttp*>(Element(i))->EstConcernePar(AUrl)) {
      APosition = i;
      return true;
    }
  }
  APosition = -1;
  return false;
}

bool TAiguilleurHttp::TListeFiltresTraitementRequeteHttp::Ajouter(std::unique_ptr<TAiguillageTraitementRequeteHttp> AEntree) {
  if (dynamic_cast<TFiltreTraitementRequeteHttp*>(AEntree.get()) == nullptr) return false;
  FEntrees.push_back(std::move(AEntree));
  return true;
}

TAiguilleurHttp::~TAiguilleurHttp() = default;

bool TAiguilleurHttp::AjouterLien(TypeGenreRequeteHttp AGenre, const String& AUrl,
                                  std::unique_ptr<TTraitementRequeteHttp> ATraitement) {
  return Ajouter(std::make_unique<TLienUrlTraitementRequeteHttp>(AGenre, AUrl, std::move(ATraitement)));
}

bool TAiguilleurHttp::AjouterFiltre(std::unique_ptr<TFiltreTraitementRequeteHttp> AFiltre,
                                    std::unique_ptr<TTraitementRequeteHttp> ATraitement) {
  if (!AFiltre) return false;
  AFiltre->SetTraitement(std::move(ATraitement));
  return Ajouter(std::move(AFiltre));
}

bool TAiguilleurHttp::Ajouter(std::unique_ptr<TAiguillageTraitementRequeteHttp> AEntree) {
  // The kind indexes fixed arrays, so it is checked before either list is reached.
  if (!AEntree || AEntree->GenreRequete() >= CNombreGenresRequeteHttp) return false;
  const TypeGenreRequeteHttp genre = AEntree->GenreRequete();
  if (dynamic_cast<TLienUrlTraitementRequeteHttp*>(AEntree.get()) != nullptr) return FLiens[genre].Ajouter(std::move(AEntree));
  return FFiltres[genre].Ajouter(std::move(AEntree));
}

void TAiguilleurHttp::SetTraitementParDefaut(TypeGenreRequeteHttp AGenre, TTraitementRequeteHttp* ATraitement) {
  if (AGenre < CNombreGenresRequeteHttp) FTraitementsParDefaut[AGenre] = ATraitement;
}

bool TAiguilleurHttp::ChercherTraitement(const TAiguilleurHttp* AAiguilleur, TypeGenreRequeteHttp AGenre,
                                         const String& AUrl, TTraitementRequeteHttp*& ATraitement) {
  ATraitement = nullptr;
  if (AAiguilleur == nullptr || AGenre >= CNombreGenresRequeteHttp) return false;
  int position = -1;
  const TListeLiensUrlTraitementRequeteHttp& liens = AAiguilleur->FLiens[AGenre];
  if (liens.Indice(DecoderUrl(AUrl), position)) {
    // A match ends the search even when the entry holds no treatment: the answer is then false and
    // the default is not tried.
    ATraitement = liens.Element(position)->Traitement();
  } else if (const TListeFiltresTraitementRequeteHttp& filtres = AAiguilleur->FFiltres[AGenre];
             filtres.Indice(AUrl, position)) {
    ATraitement = filtres.Element(position)->Traitement();
  } else {
    ATraitement = AAiguilleur->FTraitementsParDefaut[AGenre];
  }
  return ATraitement != nullptr;
}
