// libFuzzer target of the network-database file reader: random bytes read as a whole base file
// (header, data sections into two tables, command sections replayed) must end in an exception of
// the program, never in a crash, a sanitizer report or a leak. Beyond that:
// - after the replay, every index of each table agrees with the table's articles;
// - a base read without error is written, read back into a new base and written again: both
//   writings are the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "foundation/support/Stream.h"
#include "foundation/support/String.h"
#include "store/netbase/NetFormatter.h"
#include "store/netbase/NetXi.h"
#include "store/tables/IndexXi.h"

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
      // Beside the Ident index: one with doubles allowed, one that refuses a second equal name.
      CreerIndex(FTables.back().get(), {u"Code"}, false);
      CreerIndex(FTables.back().get(), {u"!Nom"}, true);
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
  TXiClientServeur_& Table(std::size_t i) { return *FTables[i]; }
  std::size_t NombreTables() const { return FTables.size(); }

 private:
  std::vector<std::unique_ptr<TXi<TypeGroupeFuzz, TXiClientServeur_>>> FTables;
  std::vector<TNetXi*> FDonnees;
};

void Echec(const char* AQuoi) {
  std::fprintf(stderr, "%s\n", AQuoi);
  std::abort();
}

// Every comparison index holds the table's articles (all of them when unfiltered), in its order,
// each at the rank it answers; the Ident index finds each article by its Ident.
void VerifierIndex(TXiClientServeur_& ATable) {
  std::vector<Cardinal> articles = ATable.ListeNumeros();
  std::sort(articles.begin(), articles.end());
  for (TIndexComparaison_* index : ATable.ListeIndexComparaison()) {
    try {
      index->VerifierTri();
    } catch (const Exception&) {
      Echec("index out of order");
    }
    std::vector<Cardinal> tenus = index->ListeNumeros();
    if (static_cast<Integer>(tenus.size()) != index->NombreArticles()) Echec("index count differs from its list");
    for (std::size_t r = 0; r < tenus.size(); ++r) {
      if (index->RangDuNumero(tenus[r]) != static_cast<Integer>(r + 1)) Echec("index rank differs from its list");
      if (!std::binary_search(articles.begin(), articles.end(), tenus[r])) Echec("index holds a number without article");
    }
    std::sort(tenus.begin(), tenus.end());
    if (std::adjacent_find(tenus.begin(), tenus.end()) != tenus.end()) Echec("index holds a number twice");
    if (index->EstSansFiltre() && tenus != articles) Echec("unfiltered index misses articles");
  }
  void* donnees = ATable.AllouerBuffer();
  for (Cardinal n : articles) {
    ATable.Lire(n, donnees);
    if (ATable.NumeroParIdent(ATable.IdentDe(donnees)) != n) Echec("Ident index does not find the article");
  }
  ATable.LibererBuffer(donnees);
}

// The whole file into the base, commands replayed; what was refused, empty when nothing was.
String Lire(TBaseFuzz& ABase, const TBytes& AOctets) {
  TMemoryStream flux(AOctets);
  auto f = TNetDatabaseFormatter::StaticClasse()->CreerSurFlux(&flux, &ABase);
  f->SetContexteSerialisation(Ref<IContexteSerialisation>(static_cast<IContexteSerialisation*>(&ABase)));
  String refus;
  auto noter = [&](const String& AMessage) { refus = AMessage.empty() ? String(u"?") : AMessage; };
  try {
    f->LireEnteteEtParametres();
    while (f->EstSectionDATA())
      if (Ref<IErreur> e = f->LireNetDonnee()) noter(e->GetMessage());
    while (f->EstSectionCMD()) {
      std::unique_ptr<TCommandeModification> c = f->LireCommande();
      if (auto* ca = dynamic_cast<TCommandeModificationArticle*>(c.get())) {
        Ref<IErreur> e;
        ca->Appliquer(ca->Table(), e);
        if (e) noter(e->GetMessage());
      }
    }
  } catch (const Exception& e) {
    noter(e.Message());
  }
  return refus;
}

TBytes Ecrire(TBaseFuzz& ABase) {
  TMemoryStream flux;
  auto f = TNetDatabaseFormatter::StaticClasse()->CreerSurFlux(&flux, &ABase);
  f->EcrireEnteteEtParametres();
  for (Integer i = 0; i < ABase.NombreNetDonnees(); ++i)
    if (f->EcrireNetDonnee(ABase.GetNetDonnee(i), ABase.NomNetDonnee(i))) Echec("a base read cannot be written");
  return flux.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  TBaseFuzz base;
  const bool complet = Lire(base, TBytes(AData, AData + ATaille)).empty();
  for (std::size_t t = 0; t < base.NombreTables(); ++t) VerifierIndex(base.Table(t));
  if (!complet) return 0;
  try {
    const TBytes ecrit = Ecrire(base);
    TBaseFuzz relue;
    if (const String refus = Lire(relue, ecrit); !refus.empty())
      Echec(("a base written cannot be read back: " + Utf8Encode(refus)).c_str());
    if (Ecrire(relue) != ecrit) Echec("a base read back is written to other bytes");
  } catch (const Exception&) {
    Echec("a base read cannot be written again");
  }
  return 0;
}
