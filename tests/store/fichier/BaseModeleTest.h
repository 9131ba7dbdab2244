#pragma once
// A network base over an object model for the tests: a model of two tables of groups, the first
// with a manager of one built-in article; the base stores every table of the model (or the first
// only), records its events, the open/close notifications, the corrective-patch calls, and
// installs a given verification object after each read.
#include <memory>
#include <vector>

#include "store/fichier/NetBase.h"
#include "store/tables/AgregationErreurs.h"
#include "tests/store/EnregistrementsTest.h"

class TXiGroupesModele : public TXi<TypeGroupeTest, TXiClientServeur_> {
  DECLARE_CLASS(TXiGroupesModele, TXiClientServeur_)
};
class TXiEquipesModele : public TXi<TypeGroupeTest, TXiClientServeur_> {
  DECLARE_CLASS(TXiEquipesModele, TXiClientServeur_)
};

// One built-in article (code 99) in its table.
class TArticleInitialModele : public TGestionnaireArticlesInitiaux {
 public:
  explicit TArticleInitialModele(TXiClientServeur_* ATable) : FTable(ATable) {}
  void CreerArticlesInitiaux(bool) override {
    TypeGroupeTest g{0, 99, u"initial"};
    FTable->CreerArticle(&g);
  }

 private:
  TXiClientServeur_* FTable;
};

class TModeleTest : public TBaseXi {
  DECLARE_CLASS(TModeleTest, TBaseXi)

 public:
  void CreerTables() override {
    AjouterTable(Creer<TXiGroupesModele>());
    AjouterTable(Creer<TXiEquipesModele>());
    for (TXiClientServeur_* t : Tables())
      DeclarerGestionnaireArticlesInitiaux(t->ClassType(), Ref<IGestionnaireArticlesInitiaux>(Creer<TArticleInitialModele>(t)));
  }
  TXiClientServeur_& Groupes() { return *GetTableFromIndex(0); }
  TXiClientServeur_& Equipes() { return *GetTableFromIndex(1); }
};

inline std::unique_ptr<TModeleTest> NouveauModele() { return std::unique_ptr<TModeleTest>(Creer<TModeleTest>()); }

class TBaseModeleTest : public TNetBase {
  DECLARE_CLASS(TBaseModeleTest, TNetBase)

 public:
  TBaseModeleTest(TBaseXi* AModele, TypeVersion AVersion = {1, 2, 3, 0}, Cardinal AEtat = 0, bool AToutesLesTables = true,
                  TListeNetFormatterClass* AFormateurs = ListeFormateursNetBase())
      : TNetBase(AEtat, AFormateurs), FToutesLesTables(AToutesLesTables) {
    SetVersionApplication(AVersion);
    SetBaseXi(AModele);
    Evenements()->AjouterAbonne(TEvenementNetBase::De<&TBaseModeleTest::SurEvenement>(this));
  }
  ~TBaseModeleTest() override {
    Evenements()->RetirerAbonne(TEvenementNetBase::De<&TBaseModeleTest::SurEvenement>(this));
    OublierNetDonnees();
  }

  Integer VerifierVersionLisible(Integer ACode, TNetFormatterClass AClasse, const TypeVersion& AVersion, Byte AProduit,
                                 String& AMessage) override {
    const Integer r = TNetBase::VerifierVersionLisible(ACode, AClasse, AVersion, AProduit, AMessage);
    return r == 0 && ACode == 1 ? 1 : r;
  }

  std::vector<TypeEvenementNetBase> Evenements_;
  std::vector<bool> Patchs;              // the older-base flag of each corrective-patch run
  bool ConvertisseursPendantLecture = false;
  Ref<IVerifiable> Verifiable;           // installed after each read
  String PrefixeNoms = u"T_";            // the data are named prefix + table class name
  TypeVersion IntroductionEquipes;       // the version that introduced the second table
  Integer EtapesApresLecture = 0;        // runs of the after-read step of new content
  bool AvecParametres = false;           // keeps user parameters: one string
  String Parametre;

 protected:
  void CreerNetDonnees() override {
    for (TXiClientServeur_* t : GetBaseXi()->Tables()) {
      if (!FToutesLesTables && t != GetBaseXi()->GetTableFromIndex(0)) continue;
      if (t == GetBaseXi()->GetTableFromIndex(1))
        CreerNetXiTrans(PrefixeNoms + t->ClassName(), t, IntroductionEquipes);
      else
        CreerNetXiTrans(PrefixeNoms + t->ClassName(), t);
    }
  }
  TNetBase* CreerBaseVide(Cardinal AEtat) override {
    return ::Creer<TBaseModeleTest>(GetBaseXi(), GetVersionApplication(), AEtat, FToutesLesTables, Formateurs());
  }
  Ref<IErreur> PatchsCorrectifs(bool AAncienne) override {
    Patchs.push_back(AAncienne);
    ConvertisseursPendantLecture = GetConvertisseurs() != nullptr;
    return nullptr;
  }
  Ref<IVerifiable> CreerVerifiable() override { return Verifiable; }
  void EtapeApresLecture() override { ++EtapesApresLecture; }
  bool GereParametresUtilisateurs() override { return AvecParametres; }
  Ref<IErreur> ParametresUtilisateurParDefaut() override {
    Parametre = u"défaut";
    return nullptr;
  }
  Ref<IErreur> LireParametresUtilisateur(IFormatter* AFormateur) override {
    AFormateur->LireString(Parametre);
    return nullptr;
  }
  Ref<IErreur> EcrireParametresUtilisateur(IFormatter* AFormateur) override {
    AFormateur->EcrireString(Parametre);
    return nullptr;
  }

 private:
  void SurEvenement(TNetBase*, TypeEvenementNetBase AEvenement) { Evenements_.push_back(AEvenement); }
  bool FToutesLesTables;
};

template <class T = TBaseModeleTest, class... A>
std::unique_ptr<T> NouvelleBaseModele(A&&... AArgs) {
  return std::unique_ptr<T>(::Creer<T>(std::forward<A>(AArgs)...));
}

// The codes of a table, sorted.
inline std::vector<Integer> CodesDe(TXiClientServeur_& ATable) {
  std::vector<Integer> codes;
  for (Cardinal n : ATable.ListeNumeros()) {
    TypeGroupeTest g{};
    ATable.Lire(n, &g);
    codes.push_back(g.Code);
  }
  std::sort(codes.begin(), codes.end());
  return codes;
}
