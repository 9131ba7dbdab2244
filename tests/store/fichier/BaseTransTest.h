/*
 * Puts a running transactional base within reach of a test through TBaseEtModele, which builds the
 * model, the base over it and the broadcaster, then opens a file and calls Activer. Articles are
 * created and read back through the model's table, while the base counts the command batches it is
 * asked to append and can fail a chosen number of them. The broadcaster keeps the batches it is
 * given. The journal stands apart: a test that needs it keeps a TJournalPublie alive for as long
 * as it should be found.
 */
#pragma once
// A transactional network base on disk for the tests: an object model with one table of groups,
// the base that provides its transactions, a broadcaster and an event journal that record what
// they receive.
#include <algorithm>
#include <memory>
#include <vector>

#include "foundation/objets/EcritureJournalEvenements.h"
#include "store/fichier/NetBaseTrans.h"
#include "store/netbase/NetDonneeNotification.h"
#include "store/netbase/NetDonneeParametresBase.h"
#include "store/netbase/NetException.h"
#include "tests/store/EnregistrementsTest.h"

class TXiGroupesTrans : public TXi<TypeGroupeTest, TXiClientServeur_> {
  DECLARE_CLASS(TXiGroupesTrans, TXiClientServeur_)
};

class TModeleTrans : public TBaseXi {
  DECLARE_CLASS(TModeleTrans, TBaseXi)

 public:
  using TBaseXi::TBaseXi;
  // The group table must stay at index 0, where CreerNetDonnees looks for it.
  void CreerTables() override { AjouterTable(Creer<TXiGroupesTrans>()); }
  TXiGroupesTrans& Groupes() { return *GetTable<TXiGroupesTrans>(); }
};

class TBaseTransTest : public TNetBaseTrans {
  DECLARE_CLASS(TBaseTransTest, TNetBaseTrans)

 public:
  // The model is not owned and must be set before CreerNetDonnees runs, which takes its table from
  // it.
  explicit TBaseTransTest(TBaseXi* AModele) : TNetBaseTrans(0) {
    SetVersionApplication({1, 0, 0, 0});
    SetBaseXi(AModele);
  }
  // Runs while this class is still whole; its overrides no longer apply once the base destructor
  // starts.
  ~TBaseTransTest() override { OublierNetDonnees(); }

  // Accepts every file the inherited check does not refuse.
  Integer VerifierVersionLisible(Integer ACode, TNetFormatterClass AClasse, const TypeVersion& AVersion, Byte AProduit,
                                 String& AMessage) override {
    // Only a 0 for code 1 becomes 1; other codes and results pass unchanged.
    const Integer r = TNetBaseTrans::VerifierVersionLisible(ACode, AClasse, AVersion, AProduit, AMessage);
    return r == 0 && ACode == 1 ? 1 : r;
  }

  // Appends that fail, one per count, before the real ones.
  Integer EchecsEcriture = 0;
  // Counts attempts, failed ones included: with EchecsEcriture at 2, three calls give 3 here and
  // one real append.
  Integer Ecritures = 0;

 protected:
  void CreerNetDonnees() override {
    CreerNetXiTrans(u"GROUPES", GetBaseXi()->GetTableFromIndex(0));
    AjouterNetDonnee(::Creer<TNetDonneeNotification>(this, GetBaseXi()->GestionnaireInvocateursMultiples()));
    AjouterNetDonnee(::Creer<TNetDonneeParametresBase>(this));
  }
  void EcrireCommandesFichier(const std::vector<TypeCommandeSerialisee>& ACommandes) override {
    ++Ecritures;
    if (EchecsEcriture > 0) {
      --EchecsEcriture;
      // Thrown before the inherited call, so the batch does not reach the file.
      throw EExceptionEcritureFichier(CreerResultat<TErreur>(u"disque débranché"));
    }
    TNetBaseTrans::EcrireCommandesFichier(ACommandes);
  }
};

class TDiffuseurTest : public TObjetInterfacable, public IDiffuseurCommandes {
  DECLARE_CLASS(TDiffuseurTest, TObjetInterfacable)
  INTERFACES(TDiffuseurTest, TObjetInterfacable, IDiffuseurCommandes)

 public:
  TDiffuseurTest() : TObjetInterfacable(true) {}
  // Stores a copy, one entry per call, so batches stay separate and remain readable afterwards.
  void DiffuserCommandes(const std::vector<TypeCommandeSerialisee>& ACommandes) override { Envois.push_back(ACommandes); }
  std::vector<std::vector<TypeCommandeSerialisee>> Envois;
};

// The event journal, published in the service locator for its lifetime.
class TJournalTest : public TObjetInterfacable, public IEcritureJournalEvenements {
  DECLARE_CLASS(TJournalTest, TObjetInterfacable)
  INTERFACES(TJournalTest, TObjetInterfacable, IEcritureJournalEvenements)

 public:
  TJournalTest() : TObjetInterfacable(true) {}
  struct TEvenementJournal {
    String Categorie, Priorite, Infos, Detail;
    Cardinal Niveau;
  };
  void Ecrire(const String& ACategorie, const String& APriorite, const String& AInfos, const String& ADetail,
              Cardinal ANiveau) override {
    Evenements.push_back({ACategorie, APriorite, AInfos, ADetail, ANiveau});
  }
  std::vector<TEvenementJournal> Evenements;
};

struct TJournalPublie {
  Ref<TJournalTest> Journal{Creer<TJournalTest>()};
  TJournalPublie() {
    TSingletonDictionnaireExtensions::AjouterExtension(IEcritureJournalEvenements::iid,
                                                       static_cast<IEcritureJournalEvenements*>(Journal.get()));
  }
  // Removal goes by iid, and this body runs before the Journal member releases its reference, so
  // the locator entry goes first. Two overlapping instances would share the same key.
  ~TJournalPublie() { TSingletonDictionnaireExtensions::SupprimerExtension(IEcritureJournalEvenements::iid); }
};

// A model and its base, created in a file, loaded, recording and active.
struct TBaseEtModele {
  // Declaration order matters: the base is built from the model and destroyed before it.
  std::unique_ptr<TModeleTrans> Modele{::Creer<TModeleTrans>()};
  std::unique_ptr<TBaseTransTest> Base{::Creer<TBaseTransTest>(Modele.get())};
  Ref<TDiffuseurTest> Diffuseur{::Creer<TDiffuseurTest>()};

  void Creer(const String& AChemin) {
    Base->CreerBase(AChemin, {GOF_LectureEcriture});
    Activer();
  }
  void Lire(const String& AChemin) {
    Base->LireBaseDepuisFichiers(AChemin, {GOF_LectureEcriture});
    Activer();
  }
  void Activer() {
    Base->SetDiffuseur(Ref<IDiffuseurCommandes>(Diffuseur.get()));
    Base->SetEnregistrementCommandes(true);
    Base->SetBaseActive(true);
  }
  TXiGroupesTrans& Groupes() { return Modele->Groupes(); }
  Cardinal Creer(Integer ACode) {
    TypeGroupeTest g{0, ACode, u"g"};
    return Groupes().CreerArticle(&g);
  }
  std::vector<Integer> Codes() {
    std::vector<Integer> codes;
    for (Cardinal n : Groupes().ListeNumeros()) {
      TypeGroupeTest g{};
      Groupes().Lire(n, &g);
      codes.push_back(g.Code);
    }
    // Sorted so that comparisons do not depend on the order of the article numbers.
    std::sort(codes.begin(), codes.end());
    return codes;
  }
};
