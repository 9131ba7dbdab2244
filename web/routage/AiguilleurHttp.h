#pragma once
// TAiguilleurHttp: the router that maps a request kind and an URL to one request treatment: the
// links of the kind (URLs normalised and compared ignoring case with the user locale's collation),
// then its filters in order of addition, then its default treatment. The router owns its entries
// (and through them their treatments); a default treatment stays its giver's. Main thread only.
#include <memory>
#include <vector>

#include "foundation/objets/ObjetInterfacable.h"
#include "web/routage/TraitementRequeteHttp.h"

class TAiguillageTraitementRequeteHttp : public TObject {
  DECLARE_CLASS(TAiguillageTraitementRequeteHttp, TObject)

 public:
  TAiguillageTraitementRequeteHttp(TypeGenreRequeteHttp AGenre, std::unique_ptr<TTraitementRequeteHttp> ATraitement)
      : FGenreRequete(AGenre), FTraitementRequeteHttp(std::move(ATraitement)) {}

  TypeGenreRequeteHttp GenreRequete() const { return FGenreRequete; }
  TTraitementRequeteHttp* Traitement() const { return FTraitementRequeteHttp.get(); }
  void SetTraitement(std::unique_ptr<TTraitementRequeteHttp> ATraitement) { FTraitementRequeteHttp = std::move(ATraitement); }

 private:
  TypeGenreRequeteHttp FGenreRequete;
  std::unique_ptr<TTraitementRequeteHttp> FTraitementRequeteHttp;
};

class TLienUrlTraitementRequeteHttp : public TAiguillageTraitementRequeteHttp {
  DECLARE_CLASS(TLienUrlTraitementRequeteHttp, TAiguillageTraitementRequeteHttp)

 public:
  TLienUrlTraitementRequeteHttp(TypeGenreRequeteHttp AGenre, const String& AUrl,
                                std::unique_ptr<TTraitementRequeteHttp> ATraitement)
      : TAiguillageTraitementRequeteHttp(AGenre, std::move(ATraitement)), FUrl(TransformerUrl(AUrl)) {}

  // "\" becomes "/", the text is lowered, and starts with "/".
  static String TransformerUrl(const String& AUrl);
  const String& Url() const { return FUrl; }

 private:
  String FUrl;
};

class TFiltreTraitementRequeteHttp : public TAiguillageTraitementRequeteHttp {
  DECLARE_CLASS(TFiltreTraitementRequeteHttp, TAiguillageTraitementRequeteHttp)

 public:
  explicit TFiltreTraitementRequeteHttp(TypeGenreRequeteHttp AGenre)
      : TAiguillageTraitementRequeteHttp(AGenre, nullptr) {}
  // Receives the URL as the client sent it (not decoded).
  virtual bool EstConcernePar(const String& AUrl) = 0;
};

class TAiguilleurHttp : public TObjetInterfacable {
  DECLARE_CLASS(TAiguilleurHttp, TObjetInterfacable)

 public:
  class TListeAiguillageTraitementRequeteHttp {
   public:
    virtual ~TListeAiguillageTraitementRequeteHttp() = default;
    virtual bool Indice(const String& AUrl, int& APosition) const = 0;
    // False (and the entry freed) when it is not added.
    virtual bool Ajouter(std::unique_ptr<TAiguillageTraitementRequeteHttp> AEntree) = 0;
    int Nombre() const { return static_cast<int>(FEntrees.size()); }
    TAiguillageTraitementRequeteHttp* Element(int AIndice) const { return FEntrees[static_cast<std::size_t>(AIndice)].get(); }

   protected:
    std::vector<std::unique_ptr<TAiguillageTraitementRequeteHttp>> FEntrees;
  };

  // Sorted by URL. Indice: on a miss, the position of the last link sorting before the URL (-1
  // when none). A link whose URL is present already is not added: the first stays in force.
  class TListeLiensUrlTraitementRequeteHttp : public TListeAiguillageTraitementRequeteHttp {
   public:
    bool Indice(const String& AUrl, int& APosition) const override;
    bool Ajouter(std::unique_ptr<TAiguillageTraitementRequeteHttp> AEntree) override;
  };

  // In order of addition; Indice gives the first filter concerned by the URL.
  class TListeFiltresTraitementRequeteHttp : public TListeAiguillageTraitementRequeteHttp {
   public:
    bool Indice(const String& AUrl, int& APosition) const override;
    bool Ajouter(std::unique_ptr<TAiguillageTraitementRequeteHttp> AEntree) override;
  };

  TAiguilleurHttp() : TObjetInterfacable(false) {}
  ~TAiguilleurHttp() override;

  // False when the URL is taken already (the treatment is then freed).
  bool AjouterLien(TypeGenreRequeteHttp AGenre, const String& AUrl, std::unique_ptr<TTraitementRequeteHttp> ATraitement);
  bool AjouterFiltre(std::unique_ptr<TFiltreTraitementRequeteHttp> AFiltre, std::unique_ptr<TTraitementRequeteHttp> ATraitement);
  // A link goes to the links of its kind, any other entry to the filters of its kind.
  bool Ajouter(std::unique_ptr<TAiguillageTraitementRequeteHttp> AEntree);
  // Not owned: the giver clears it before the router goes.
  void SetTraitementParDefaut(TypeGenreRequeteHttp AGenre, TTraitementRequeteHttp* ATraitement);

  // The link of the decoded URL, else the first filter of the URL as received, else the default.
  static bool ChercherTraitement(const TAiguilleurHttp* AAiguilleur, TypeGenreRequeteHttp AGenre, const String& AUrl,
                                 TTraitementRequeteHttp*& ATraitement);
  bool ChercherTraitement(TypeGenreRequeteHttp AGenre, const String& AUrl, TTraitementRequeteHttp*& ATraitement) const {
    return ChercherTraitement(this, AGenre, AUrl, ATraitement);
  }

  const TListeLiensUrlTraitementRequeteHttp& Liens(TypeGenreRequeteHttp AGenre) const { return FLiens[AGenre]; }
  const TListeFiltresTraitementRequeteHttp& Filtres(TypeGenreRequeteHttp AGenre) const { return FFiltres[AGenre]; }

 private:
  TListeLiensUrlTraitementRequeteHttp FLiens[CNombreGenresRequeteHttp];
  TListeFiltresTraitementRequeteHttp FFiltres[CNombreGenresRequeteHttp];
  TTraitementRequeteHttp* FTraitementsParDefaut[CNombreGenresRequeteHttp] = {};
};
