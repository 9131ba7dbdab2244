#pragma once
// TContenuSelecBalaise: a selection content made of typed, indented lines instead of records:
// categories that expand and collapse, hidden lines, lines whose check box only sums up the lines
// below them, lines that give their check state to the lines below them, and several lines that
// stand for the same object (same kind, reference and complement) and are checked together. A
// derived class builds the lines (ConstruireLignes); the content keeps them sorted per level
// (TUtilitaireTriSelecBalaise), maps them to the frame's rows and answers the frame's questions
// about check states and clicks. The user's choices live in each line's Selection until Valider;
// expansion and hidden states are carried over from one line list to the next by object.
//
// The tree sorter finds the parent of a line by the position of the line before it, never by its
// key: two sibling lines with the same text keep their own children. A line indented more than
// one level deeper than the one before it goes under that line, and a line less indented than the
// first goes to the top level, so that every line given to the sorter has its row.
// Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "foundation/support/Types.h"
#include "ui/lists/selection/ContenuSelec.h"

// The complement of a line's reference, and the free data of a derived class.
using TVarianteLigne = std::variant<std::monostate, int64_t, std::u16string>;

class TContenuSelecBalaise : public TContenuSelec {
  DECLARE_CLASS(TContenuSelecBalaise, TContenuSelec)

 public:
  using TypeGenreLigne = int;
  using TypeIndentation = int;
  enum TypeCliquabilite : uint32_t {
    cNonSelectionnable = 1u << 0,
    cNonMultiSelectionnable = 1u << 1,
    cCategorie = 1u << 2,
    cDeployee = 1u << 3,
    cCumulableSiCheck = 1u << 4,
    cEchoSelectionVersFils = 1u << 5,
    cColonneCocheRecuperable = 1u << 6,
    cElementMasque = 1u << 7,
  };
  using TypeCliquabiliteLigne = uint32_t;
  enum class TypeSelectionLigne { cSelectionPlus, cSelectionMoins, cSelectionInitiale };

  class TContenuLigne {
   public:
    TContenuLigne(TypeGenreLigne AGenreLigne, Cardinal ANumeroRef, TVarianteLigne AComplementRef, TypeIndentation AIndentation,
                  TypeCliquabiliteLigne ACliquabilite, TypeEtatCoche ACheckInitiale,
                  TypeSelectionLigne ASelection = TypeSelectionLigne::cSelectionInitiale)
        : GenreLigne(AGenreLigne),
          NumeroRef(ANumeroRef),
          ComplementRef(std::move(AComplementRef)),
          Indentation(AIndentation),
          Cliquabilite(ACliquabilite),
          Selection(ASelection),
          CheckInitiale(ACheckInitiale) {}
    static std::unique_ptr<TContenuLigne> CreateAvecTri(TypeGenreLigne AGenreLigne, Cardinal ANumeroRef, TVarianteLigne AComplementRef,
                                                        TypeIndentation AIndentation, TypeCliquabiliteLigne ACliquabilite,
                                                        TypeEtatCoche ACheckInitiale, TypeSelectionLigne ASelection,
                                                        const std::u16string& AStringTri) {
      auto ligne = std::make_unique<TContenuLigne>(AGenreLigne, ANumeroRef, std::move(AComplementRef), AIndentation, ACliquabilite,
                                                   ACheckInitiale, ASelection);
      ligne->StringTri = AStringTri;
      return ligne;
    }
    bool A(TypeCliquabiliteLigne ABit) const { return (Cliquabilite & ABit) != 0; }
    void Mettre(TypeCliquabiliteLigne ABit, bool AValeur) { Cliquabilite = AValeur ? Cliquabilite | ABit : Cliquabilite & ~ABit; }
    // A check box of its own.
    bool ACoche() const { return !A(cNonSelectionnable); }
    // Its state is the summary of its children.
    bool EstResume() const { return !ACoche() && A(cCumulableSiCheck); }
    bool MemeObjet(const TContenuLigne& AAutre) const {
      return GenreLigne == AAutre.GenreLigne && NumeroRef == AAutre.NumeroRef && ComplementRef == AAutre.ComplementRef;
    }

    TypeGenreLigne GenreLigne;
    Cardinal NumeroRef;
    TVarianteLigne ComplementRef;
    Cardinal ComplementDuplication = 0;
    TypeIndentation Indentation;
    TypeCliquabiliteLigne Cliquabilite;
    TypeSelectionLigne Selection;
    TypeEtatCoche CheckInitiale;
    TVarianteLigne InfosLibres = int64_t(0);
    std::u16string StringTri;
  };

  // The lines, owned, with the positions of the lines of each (kind, reference).
  class TContenusLignes {
   public:
    int Add(std::unique_ptr<TContenuLigne> AContenu);
    int Count() const { return static_cast<int>(FItems.size()); }
    // Nil out of range.
    TContenuLigne* GetContenu(int I) const;
    // The positions of the lines of the same kind and reference with an equal complement, AContenu's
    // own included; empty for nil.
    std::vector<int> DeMemeRef(const TContenuLigne* AContenu) const;

   private:
    std::vector<std::unique_ptr<TContenuLigne>> FItems;
    std::map<std::pair<TypeGenreLigne, Cardinal>, std::vector<int>> FParRef;
  };

  // Sorts lines given in order with their indentation: each line's children (the lines that
  // follow it, more indented) are sorted by key under it, case ignored, in the user's locale;
  // equal keys keep their order of arrival.
  class TUtilitaireTriSelecBalaise {
   public:
    TUtilitaireTriSelecBalaise(int ANbMaxInfo, TypeIndentation ADecalageIndent, bool ACaseSensitive, bool AAccepteDoublons);
    ~TUtilitaireTriSelecBalaise();
    void ComptabiliserInformation(const std::u16string& ACle, int ALigne, TypeIndentation AIndentation);
    void Trier();
    // The lines in sorted order, and the row of each line position (-1: not shown).
    const std::vector<int>& Tri() const { return FTri; }
    const std::vector<int>& ContreTri() const { return FContreTri; }
    int NbInfoVisible() const { return static_cast<int>(FTri.size()); }

   private:
    struct TTreeNode;
    void Parcourir(TTreeNode& ANoeud);
    std::unique_ptr<TTreeNode> FArbre;
    // The last node placed at each depth.
    std::vector<TTreeNode*> FFilDAriane;
    TypeIndentation FDecalageIndent;
    int FNbMaxInfo;
    std::vector<int> FTri, FContreTri;
    bool FCaseSensitive;
    bool FAccepteDoublons;
  };

  // The sort text of a line; AGroupe (0 for kind -1, 2 otherwise) may be changed to 0, 1 or 2.
  using TypeMethodeGetString = std::function<std::u16string(const TContenuLigne& ALigne, int& AGroupe)>;

  TContenuSelecBalaise();

  TypeMethodeGetString MethodeTexteTri;
  bool SansCocheGlobale = false;

  // Rows and lines.
  int NbLignesAffichees() const { return static_cast<int>(FLigneDeRang.size()); }
  // Nil for a row without line.
  TContenuLigne* LigneDeRang(int ARang) const;
  int PositionDeRang(int ARang) const;
  int RangDePosition(int APosition) const;
  const TContenusLignes* Lignes() const { return FLignes.get(); }
  TypeEtatCoche EtatLigne(const TContenuLigne& ALigne) const;
  // The summary of a line's selectable children, or of every line for -1.
  TypeEtatCoche EtatEnfants(int APosition) const;

  // Introduced.
  // A new line list for a refill, or nil to keep the current one.
  virtual std::unique_ptr<TContenusLignes> ConstruireLignes() = 0;
  virtual void SurChangementCoches(const std::vector<TContenuLigne*>& ALignesCochees) {}
  virtual void GetTexteCocheIndisponible(int ALigne, std::u16string& ATexte) { ATexte.clear(); }
  // Whether a click at APoint (cell coordinates) on a category of a list without check boxes
  // expands or collapses it.
  virtual bool AutoriserDeploiement(int ALigne, int AColonne, TPoint APoint) { return true; }

  bool Valider(TListeSelec* Liste, const TLignesSelec& Plus, const TLignesSelec& Moins) override;
  bool Remplir(TListeSelec* Liste, TLignesSelec& Plus, TLignesSelec& Moins, int& NbLignes, bool Conserver) override;
  TypeEtatCoche GetEtatCocheInitial(TListeSelec* Liste, int Ligne) override;
  bool AjusterSelection(TListeSelec* Liste, bool Ajout, TLignesSelec& Plus, TLignesSelec& Moins) override;
  TypeEtatCoche GetEtatCocheGlobal(TListeSelec* Liste) override;
  bool AutoriserSelection(TListeSelec* Liste, int Ligne, int Colonne, bool ExtensionSelection) override;
  void DecocherLigne(TListeSelec* Liste, int Ligne) override;
  bool CocherTout(TListeSelec* Liste, TypeEtatCoche EtatGlobal, TLignesSelec& Lignes) override;
  void Deployer(TListeSelec* Liste, bool Deployee) override;
  bool DessinerCoche(TListeSelec* Liste, int Ligne, const TRect& R, TypeEtatCoche Etat, TCanvas& Canvas) override;
  bool EstLigneSpeciale(int Ligne) override;
  bool EstLigneNonEditable(TListeSelec* Liste, int Ligne) override;
  bool SelectionValide(TListeSelec* Liste, const TLignesSelec& Plus, const TLignesSelec& Moins) override;
  bool EstLigneRecherchable(TListeSelec* Liste, int Ligne) override;
  void SurLigneTrouvee(TListeSelec* Liste, int Ligne) override;

 protected:
  ~TContenuSelecBalaise() override;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  void AppliquerTexteTri();
  void ReordonnerLignes();
  // The user's pending rows into the lines' Selection, then the echoes between lines of one
  // object; True when the rows changed.
  bool AppliquerSelection(TListeSelec* Liste, bool AAjout, TLignesSelec& APlus, TLignesSelec& AMoins);
  void PoserSelection(const TLignesSelec& APlus, const TLignesSelec& AMoins);
  // 0 uncheck, 1 check, 2 initial; True when the line changes; ARang: its row when shown (the
  // caller has the frame change it), -1 when hidden (changed here).
  bool ChangerEtat(int APosition, int ACible, int& ARang);
  void BasculerEnfants(TListeSelec* Liste, int APosition, TypeEtatCoche AResume);
  void EchoVersEnfants(TListeSelec* Liste, int APosition);
  void DecocherAscendantsEcho(TListeSelec* Liste, int APosition);
  // The frame refilled without building new lines.
  void ActualiserSansReconstruire(TListeSelec* Liste);
  // The children of a line (every line for -1), and those with a check box of their own.
  std::vector<int> Enfants(int APosition) const;
  std::vector<int> EnfantsSelectionnables(int APosition) const;
  bool EstCocheIndisponible(int APosition) const;
  std::vector<TContenuLigne*> LignesCochees() const;
  void NotifierCoches() { SurChangementCoches(LignesCochees()); }

  std::unique_ptr<TContenusLignes> FLignes;
  std::vector<int> FLigneDeRang, FRangDeLigne;
  bool FRemplissage = true;
};
