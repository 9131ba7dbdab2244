#pragma once
// TDeclarationFichiersHttp: the declaration an HTTP console serves its published files from
// (its checking of incorrect files is left to the console), with the lists of files that filters
// make. Lists hold the declaration's entries without owning them; they are valid until the
// declaration is reloaded or freed. Main thread only.
#include <memory>
#include <vector>

#include "web/fichiers/DeclarationFichiersInternet.h"

// Files in the order they were added.
class TListeFichiersServeurHttp {
 public:
  virtual ~TListeFichiersServeurHttp() = default;
  virtual void Ajouter(TInfosPublicationFichierServeurHttp* AFichier) { FFichiers.push_back(AFichier); }
  std::size_t Count() const { return FFichiers.size(); }
  TInfosPublicationFichierServeurHttp* operator[](std::size_t AIndex) const { return FFichiers.at(AIndex); }
  const std::vector<TInfosPublicationFichierServeurHttp*>& Fichiers() const { return FFichiers; }

 protected:
  std::vector<TInfosPublicationFichierServeurHttp*> FFichiers;
};

// Files in declaration order: each goes before the first one declared after it.
class TListeFichiersEspaces : public TListeFichiersServeurHttp {
 public:
  void Ajouter(TInfosPublicationFichierServeurHttp* AFichier) override;
};

class TFiltreFichiersServeurHttp {
 public:
  virtual ~TFiltreFichiersServeurHttp() = default;
  virtual std::unique_ptr<TListeFichiersServeurHttp> CreerListe() const {
    return std::make_unique<TListeFichiersServeurHttp>();
  }
  virtual bool Passe(TInfosPublicationFichierServeurHttp* AFichier) const { return true; }
};

// The scripts and style sheets, of one space when AControlerEspace.
class TFiltreFichiersServeurHttpPourCssEtScript : public TFiltreFichiersServeurHttp {
 public:
  TFiltreFichiersServeurHttpPourCssEtScript(Byte AEspace, bool AControlerEspace)
      : FEspace(AEspace), FControlerEspace(AControlerEspace) {}
  std::unique_ptr<TListeFichiersServeurHttp> CreerListe() const override {
    return std::make_unique<TListeFichiersEspaces>();
  }
  bool Passe(TInfosPublicationFichierServeurHttp* AFichier) const override;

 private:
  Byte FEspace;
  bool FControlerEspace;
};

class TDeclarationFichiersHttp : public TDeclarationFichiersInternet {
 public:
  using TDeclarationFichiersInternet::TDeclarationFichiersInternet;

  void Verifier() override {}
  // Every entry the filter passes and, with AVerifierPublie, that is published.
  std::unique_ptr<TListeFichiersServeurHttp> GetListeFichiers(const TFiltreFichiersServeurHttp& AFiltre,
                                                              bool AVerifierPublie);
};
