#pragma once
// Selection lists on a real form (offscreen), over the resource module of the tests: a container
// that records what it is told, a content whose rows, initial states and compatibilities the test
// sets, and a content over a real record table and its index.
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/support/String.h"
#include "store/tables/IndexXi.h"
#include "tests/store/EnregistrementsTest.h"
#include "tests/ui/controls/skins/ControlesTest.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "ui/lists/selection/ContenuSelecXi.h"
#include "ui/lists/selection/ListeSelec.h"
#include "ui/lists/skinliste/KvSkinListe.h"

// What the frame tells its owner, in order ("S" selection, "V<n>" validation, "C<op>,<row>"
// content changed, "E1"/"E0" editing, "T<w>x<h>" size asked).
class TConteneurEssai : public IContainerListeSelec {
 public:
  virtual ~TConteneurEssai() = default;
  HRESULT QueryInterface(const TGUID&, void**) override { return E_NOINTERFACE; }
  Integer _AddRef() override { return -1; }
  Integer _Release() override { return -1; }
  void SelectionModifiee(TListeSelec*) override { Journal.push_back("S"); }
  void ValidationEffectuee(TListeSelec*, int AResultat) override { Journal.push_back("V" + std::to_string(AResultat)); }
  void ContenuModifie(TListeSelec*, int AOperation, int ALigne) override {
    Journal.push_back("C" + std::to_string(AOperation) + "," + std::to_string(ALigne));
  }
  void EditionEnCours(TListeSelec*, bool AEnCours) override { Journal.push_back(AEnCours ? "E1" : "E0"); }
  void DemanderTaille(TListeSelec*, int ALargeur, int AHauteur) override {
    Journal.push_back("T" + std::to_string(ALargeur) + "x" + std::to_string(AHauteur));
  }
  int Compter(const std::string& AEntree) const { return static_cast<int>(std::count(Journal.begin(), Journal.end(), AEntree)); }
  std::vector<std::string> Journal;
};

// Rows "L0", "L1"...; each row's initial state, the pairs of rows that may not be checked
// together, and what the content does when it creates, modifies or validates, set by the test.
class TContenuEssai : public TContenuSelec {
 public:
  explicit TContenuEssai(int ANbLignes) : NbLignes(ANbLignes) {}
  int NbLignes;
  std::map<int, TypeEtatCoche> Initiaux;
  std::function<bool(int, int)> Compatibles;
  std::vector<int> Decochees;
  std::vector<int> ClicsTitre;
  std::vector<std::string> Operations;
  // The edits of cells that answer True (then False).
  int EditionsAcceptees = 0;
  bool LeverEnEdition = false;
  bool LeverEnValidation = false;
  bool AccepterValidation = true;
  int ExceptionTraitee = -1;
  bool TraiterRetour = true;

  bool Valider(TListeSelec*, const TLignesSelec&, const TLignesSelec&) override {
    if (LeverEnValidation) throw std::runtime_error("validation impossible");
    return AccepterValidation;
  }
  bool Remplir(TListeSelec*, TLignesSelec&, TLignesSelec&, int& ANbLignes, bool) override {
    ANbLignes = NbLignes;
    return false;
  }
  TypeEtatCoche GetEtatCocheInitial(TListeSelec*, int ALigne) override {
    const auto it = Initiaux.find(ALigne);
    return it == Initiaux.end() ? TypeEtatCoche::cEtatDecoche : it->second;
  }
  TypeEtatCoche GetEtatCocheGlobal(TListeSelec* Liste) override {
    const size_t n = Liste->GetLignesSelectionnees().size();
    return n == 0 ? TypeEtatCoche::cEtatDecoche : n == size_t(NbLignes) ? TypeEtatCoche::cEtatCoche : TypeEtatCoche::cEtatMixte;
  }
  void DecocherLigne(TListeSelec*, int ALigne) override { Decochees.push_back(ALigne); }
  void ClicLigneTitre(TListeSelec*, int ALigneTitre, int) override { ClicsTitre.push_back(ALigneTitre); }
  bool CocherTout(TListeSelec* Liste, TypeEtatCoche AGlobal, TLignesSelec& ALignes) override {
    ALignes.clear();
    if (AGlobal != TypeEtatCoche::cEtatCoche)
      for (int i = 0; i < NbLignes; ++i) ALignes.push_back(i);
    return true;
  }
  bool SontCompatibles(TListeSelec*, int A, int B) override { return !Compatibles || Compatibles(A, B); }
  void GetTexteCellule(TListeSelec*, int AColonne, int ALigne, TypeFondCellule&, std::u16string& ATexte) override {
    ATexte = u"L" + IntToStr(ALigne);
  }
  void GetTitreColonne(TListeSelec*, int AColonne, std::u16string& ATexte) override { ATexte = u"Titre " + IntToStr(AColonne); }
  bool EditerCellule(TListeSelec*, TypeModeEditionSelec AMode, int& ALigne, int AColonne, const TRect&) override {
    Operations.push_back("edit" + std::to_string(int(AMode)) + ":" + std::to_string(ALigne) + "," + std::to_string(AColonne));
    if (LeverEnEdition) throw std::runtime_error("cellule refusée");
    if (EditionsAcceptees == 0) return false;
    --EditionsAcceptees;
    return true;
  }
  bool Modifier(TListeSelec*, TypeEtatValidation AEtat, int& ALigne) override {
    Operations.push_back("modifier" + std::to_string(int(AEtat)));
    return true;
  }
  void Creer(TListeSelec*, TypeEtatValidation AEtat) override { Operations.push_back("creer" + std::to_string(int(AEtat))); }
  bool TraiterException(int AOperation, const std::exception&) override {
    ExceptionTraitee = AOperation;
    return TraiterRetour;
  }

 protected:
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);
};

// The records of a TXi<TypeCleTest> in the order of its key; the cells show the name.
class TContenuCles : public TContenuSelecXi {
 public:
  using TContenuSelecXi::TContenuSelecXi;
  void GetTexteObjet(Cardinal AObjet, int AColonne, TypeFondCellule&, std::u16string& ATexte) override {
    TypeCleTest r{};
    Table->Lire(AObjet, &r);
    ATexte = AColonne == 0 ? r.Nom : IntToStr(r.Cle);
  }
  void GetTitreColonne(TListeSelec*, int AColonne, std::u16string& ATexte) override { ATexte = AColonne == 0 ? u"Nom" : u"Clé"; }

 protected:
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);
};

// A form holding one selection list.
struct TListeSelecEssai {
  explicit TListeSelecEssai(IContainerListeSelec* AConteneur = nullptr) {
    InstallerModuleRessources();
    Fiche.SetBounds(0, 0, 420, 460);
    Liste = TListeSelec::Nouvelle(&Fiche, AConteneur);
    Liste->SetBounds(10, 10, Liste->Width(), Liste->Height());
  }
  void Montrer() {
    Fiche.Show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Fiche.Handle()));
  }
  TQuilloStringList& Grille() { return Liste->ListeChoix().Liste(); }
  // The middle of the cell of data row ALigne (negative: title rows) in grid column ACol.
  QPoint Cellule(int ALigne, int ACol) {
    const TRect r = Grille().CellRect(ACol, ALigne + Grille().FixedRows());
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  void Clic(int ALigne, int ACol) { QTest::mouseClick(Grille().ClientHandle(), Qt::LeftButton, Qt::NoModifier, Cellule(ALigne, ACol)); }
  void DoubleClic(int ALigne, int ACol) {
    QTest::mouseDClick(Grille().ClientHandle(), Qt::LeftButton, Qt::NoModifier, Cellule(ALigne, ACol));
  }
  TFicheKv Fiche;
  std::unique_ptr<TListeSelec> Liste;
};
