/*
 * Keeps a network base in memory, so that a test can change a table, collect the commands this
 * produces, and write or read a whole file. A change made through a table reaches its datum, which
 * hands the serialised command back to this object as the receiver. On reading, the names found in
 * a file or a command are resolved to data by a single lookup. The version read is kept apart from
 * the one written, so that a test can compare them.
 */
#pragma once
// A small network base for the file-format tests: three tables of groups, each held by a
// recording table datum, behind the formatter's view of a base and a name-resolving context.
#include <memory>
#include <vector>

#include "foundation/support/Stream.h"
#include "store/netbase/NetXi.h"
#include "tests/store/EnregistrementsTest.h"

class TBaseNetTest : public TObjetInterfacable,
                     public IBaseFichierNet,
                     public IContexteSerialisation,
                     public IResolutionNetDonnee,
                     public IReceveurCommandes {
  DECLARE_CLASS(TBaseNetTest, TObjetInterfacable)
  INTERFACES(TBaseNetTest, TObjetInterfacable, IBaseFichierNet, IContexteSerialisation, IResolutionNetDonnee)

 public:
  // Names follow the index: TABLEA for 0, TABLEC for 2. Each table is made before its datum
  // because the datum takes a bare pointer to it.
  explicit TBaseNetTest(TNetFormatterClass AClasse, Integer ANombreTables = 3) : FClasse(AClasse) {
    for (Integer i = 0; i < ANombreTables; ++i) {
      FTables.push_back(std::make_unique<TXi<TypeGroupeTest, TXiClientServeur_>>());
      FDonnees.push_back(::Creer<TNetXiTrans>(this, TBytes{}, u"TABLE" + String(1, char16_t(u'A' + i)), FTables.back().get(),
                                              nullptr));
      FDonnees.back()->SetReceveurCommandes(this, AClasse, Ref<IContexteSerialisation>(static_cast<IContexteSerialisation*>(this)));
    }
  }
  // The data point at the tables, so they are deleted here, before FTables is released with the
  // other members.
  ~TBaseNetTest() override {
    for (TNetXiTrans* d : FDonnees) delete d;
  }

  TXi<TypeGroupeTest, TXiClientServeur_>& Table(Integer i) { return *FTables[i]; }
  // A further datum commands may address (not owned, not written in the file).
  void AjouterDonneeCible(TCustomNetDonnee* ADonnee) { FDonneesCibles.push_back(ADonnee); }
  TNetXiTrans* Donnee(Integer i) { return FDonnees[i]; }
  std::vector<TypeCommandeSerialisee>& Commandes() { return FCommandes; }

  String GetNomFichier() override { return u"test.profils"; }
  TypeVersion GetVersionApplication() override { return FVersion; }
  // Braces and dashes included, this is 38 characters, the length the header test expects at
  // position 44.
  String GetIdentifiantBase() override { return u"{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}"; }
  Cardinal GetFlags() override { return 3; }
  Integer NombreNetDonnees() override { return static_cast<Integer>(FDonnees.size()); }
  TObjetSerialisable* GetNetDonnee(Integer i) override { return FDonnees[i]; }
  String NomNetDonnee(Integer i) override { return FDonnees[i]->Nom(); }
  // Both the formatter's and the serialisation context's lookup.
  TObjetSerialisable* GetNetDonneeParNom(const String& ANom) override { return Chercher(ANom); }
  void EnteteLue(const TypeEnteteNetBase& AEntete, Byte AProduit, const TypeVersion& AVersion) override {
    FEnteteLue = AEntete;
    FVersionLue = AVersion;
  }
  // Nothing is written, so the PARAM section has size 0. The reading side must stay empty as well,
  // or it would consume bytes of the next section.
  void EcrireParametres(IFormatter*) override {}
  void LireParametres(IFormatter*) override {}
  void AjouterCommande(TypeCommandeSerialisee ACommande) override { FCommandes.push_back(std::move(ACommande)); }

  TypeVersion FVersion{12, 0, 2, 0};
  TypeEnteteNetBase FEnteteLue;
  TypeVersion FVersionLue;

 private:
  // The data of the base are searched before the added targets, so one of its tables hides a
  // target of the same name. Returns null when neither list has the name.
  TCustomNetDonnee* Chercher(const String& ANom) {
    for (TNetXiTrans* d : FDonnees)
      if (d->Nom() == ANom) return d;
    for (TCustomNetDonnee* d : FDonneesCibles)
      if (d->Nom() == ANom) return d;
    return nullptr;
  }

 private:
  [[maybe_unused]] TNetFormatterClass FClasse;
  // Held by pointer so that each table keeps its address while the vector grows; the data and the
  // references given out by Table depend on it.
  std::vector<std::unique_ptr<TXi<TypeGroupeTest, TXiClientServeur_>>> FTables;
  std::vector<TNetXiTrans*> FDonnees;
  std::vector<TCustomNetDonnee*> FDonneesCibles;
  std::vector<TypeCommandeSerialisee> FCommandes;
};
