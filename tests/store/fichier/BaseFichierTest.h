#pragma once
// A small network base on disk for the tests: tables of groups, each held by a recording table
// datum, an optional datum whose write fails on demand, and a record of the phases announced.
#include <memory>
#include <vector>

#include "store/fichier/NetBase.h"
#include "store/tables/AgregationErreurs.h"
#include "tests/store/EnregistrementsTest.h"

using TTableGroupes = TXi<TypeGroupeTest, TXiClientServeur_>;

// A datum with no content that can make the write of the base fail, and counts its writes.
class TDonneeFragile : public TNetDonneeSansContenu {
  DECLARE_CLASS(TDonneeFragile, TNetDonneeSansContenu)

 public:
  TDonneeFragile(TObject* ABase, bool* AEchouer) : TNetDonneeSansContenu(ABase, u"FRAGILE"), FEchouer(AEchouer) {}
  void EcrireDonnees(IFormatter*, Ref<IErreur>& AErreur) override {
    ++Ecritures;
    if (*FEchouer) AErreur = CreerErreur(u"écriture refusée");
  }
  // The images of the base built so far, this datum being written in each.
  Integer Ecritures = 0;
  void DebutEnvoiPartiel() override { ++Debuts; }
  void FinEnvoiPartiel() override { ++Fins; }
  Integer Debuts = 0;
  Integer Fins = 0;

 private:
  bool* FEchouer;
};

class TBaseFichierTest : public TNetBase {
  DECLARE_CLASS(TBaseFichierTest, TNetBase)

 public:
  explicit TBaseFichierTest(Integer ANombreTables = 2, TypeVersion AVersion = {1, 2, 3, 0}, Cardinal AEtat = 0)
      : TNetBase(AEtat) {
    SetVersionApplication(AVersion);
    for (Integer i = 0; i < ANombreTables; ++i) FTables.push_back(std::make_unique<TTableGroupes>());
  }
  ~TBaseFichierTest() override { OublierNetDonnees(); }

  TTableGroupes& Table(Integer i) { return *FTables[i]; }
  std::vector<std::pair<Cardinal, bool>> Phases;
  bool EchecEcriture = false;
  TDonneeFragile* Fragile = nullptr;

  // Accepts every file the inherited check does not refuse.
  Integer VerifierVersionLisible(Integer ACode, TNetFormatterClass AClasse, const TypeVersion& AVersion, Byte AProduit,
                                 String& AMessage) override {
    const Integer r = TNetBase::VerifierVersionLisible(ACode, AClasse, AVersion, AProduit, AMessage);
    return r == 0 && ACode == 1 ? 1 : r;
  }

 protected:
  void CreerNetDonnees() override {
    for (std::size_t i = 0; i < FTables.size(); ++i)
      CreerNetXiTrans(u"TABLE" + String(1, char16_t(u'A' + i)), FTables[i].get());
    Fragile = ::Creer<TDonneeFragile>(this, &EchecEcriture);
    AjouterNetDonnee(Fragile);
  }
  void AnnoncerPhase(Cardinal APhase, bool ADebut) override { Phases.emplace_back(APhase, ADebut); }

 private:
  std::vector<std::unique_ptr<TTableGroupes>> FTables;
};

template <class T = TBaseFichierTest, class... A>
std::unique_ptr<T> NouvelleBase(A&&... AArgs) {
  return std::unique_ptr<T>(::Creer<T>(std::forward<A>(AArgs)...));
}
