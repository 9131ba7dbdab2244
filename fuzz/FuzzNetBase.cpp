// libFuzzer target of the network-database file reader: random bytes read as a whole base file
// (header, data sections into two tables, command sections replayed) must end in an exception of
// the program, never in a crash, a sanitizer report or a leak.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/support/Stream.h"
#include "store/netbase/NetFormatter.h"
#include "store/netbase/NetXi.h"

struct TypeGroupeFuzz {
  Cardinal Ident;
  Integer Code;
  String Nom;
};
DECLARE_RECORD(TypeGroupeFuzz, Ident, Code, Nom)

namespace {

class TBaseFuzz : public TObjetInterfacable, public IBaseFichierNet, public IContexteSerialisation, public IResolutionNetDonnee {
  DECLARE_CLASS(TBaseFuzz, TObjetInterfacable)
  INTERFACES(TBaseFuzz, TObjetInterfacable, IBaseFichierNet, IContexteSerialisation, IResolutionNetDonnee)

 public:
  TBaseFuzz() {
    for (const char16_t* nom : {u"TABLEA", u"TABLEB"}) {
      FTables.push_back(std::make_unique<TXi<TypeGroupeFuzz, TXiClientServeur_>>());
      FDonnees.push_back(::Creer<TNetXi>(this, TBytes{}, nom, FTables.back().get(), nullptr));
    }
  }
  ~TBaseFuzz() override {
    for (TNetXi* d : FDonnees) delete d;
  }
  String GetNomFichier() override { return u"fuzz"; }
  TypeVersion GetVersionApplication() override { return {12, 0, 2, 0}; }
  String GetIdentifiantBase() override { return String(); }
  Cardinal GetFlags() override { return 0; }
  Integer NombreNetDonnees() override { return static_cast<Integer>(FDonnees.size()); }
  TObjetSerialisable* GetNetDonnee(Integer i) override { return FDonnees[i]; }
  String NomNetDonnee(Integer i) override { return FDonnees[i]->Nom(); }
  TObjetSerialisable* GetNetDonneeParNom(const String& ANom) override {
    for (TNetXi* d : FDonnees)
      if (d->Nom() == ANom) return d;
    return nullptr;
  }
  void EnteteLue(const TypeEnteteNetBase&, Byte, const TypeVersion&) override {}
  void EcrireParametres(IFormatter*) override {}
  void LireParametres(IFormatter*) override {}

 private:
  std::vector<std::unique_ptr<TXi<TypeGroupeFuzz, TXiClientServeur_>>> FTables;
  std::vector<TNetXi*> FDonnees;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  TBaseFuzz base;
  TMemoryStream flux(TBytes(AData, AData + ATaille));
  auto f = TNetDatabaseFormatter::StaticClasse()->CreerSurFlux(&flux, &base);
  f->SetContexteSerialisation(Ref<IContexteSerialisation>(static_cast<IContexteSerialisation*>(&base)));
  try {
    f->LireEnteteEtParametres();
    while (f->EstSectionDATA()) f->LireNetDonnee();
    while (f->EstSectionCMD()) {
      std::unique_ptr<TCommandeModification> c = f->LireCommande();
      if (auto* ca = dynamic_cast<TCommandeModificationArticle*>(c.get())) {
        Ref<IErreur> e;
        ca->Appliquer(ca->Table(), e);
      }
    }
  } catch (const Exception&) {
  }
  return 0;
}
