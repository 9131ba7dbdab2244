#pragma once
// TKvTraductionEditeur: a translatable rich text with the box that presents it. Its stored
// properties (a "DFM" description of the resource module, read by ChargerDepuisRessource) say
// which kind of box shows the text (TypeCourant), the box's title and buttons per kind, the page
// settings and the rich text (Qt's rich-text HTML). It always holds one container: a bare
// TKvSkinCadreEditeur (KvAucun), or a box around one; changing TypeCourant rebuilds it after
// copying back the page, the text and the title the user may have changed. Built without parent
// (CreerTraductionEditeurSansParent), the box is not placed inside the editor and can be shown as
// a window of its own. Main thread only.
#include <array>
#include <memory>
#include <string>

#include "ui/controls/dialogues/KvBoiteDeDialogue.h"
#include "ui/controls/fenetres/KvFrame.h"
#include "ui/controls/messages/KvSkinCadreEditeur.h"

struct TObjetLu;

// Whether a kind may be chosen, and its buttons.
struct TEditeurPossible {
  bool Possible = false;
  TKvBDBoutons Boutons = 0;
  bool operator==(const TEditeurPossible&) const = default;
};

class TKvTraductionEditeur : public TKvSkinFrame {
 public:
  explicit TKvTraductionEditeur(TWinControl* AParent = nullptr, bool ASansParent = false);
  ~TKvTraductionEditeur() override;

  // Reads the editor's own properties from the "DFM" resource AResName (raises when it is missing
  // or malformed), or from a description already read.
  void ChargerDepuisRessource(const std::u16string& AResName);
  void ChargerDepuisDescription(const TObjetLu& ADescription);

  TKvTypeEditeur TypeCourant() const { return FTypeCourant; }
  // A kind that may not be chosen leaves the first one that may (KvAucun when none may).
  void SetTypeCourant(TKvTypeEditeur AType);
  // Index 0 .. 4 (Aucun, Boite, Information, Confirmation, Aide); outside, nothing.
  TEditeurPossible GetEditeurPossible(int AIndex) const;
  // Buttons changed for the kind shown (Boite, Confirmation) reach its box at once.
  void SetEditeurPossible(int AIndex, const TEditeurPossible& AValeur);

  TKvModeEditeur Mode() const { return FMode; }
  void SetMode(TKvModeEditeur AMode);
  const TParametresPage& Header() const { return FHeader; }
  void SetHeader(const TParametresPage& AValeur);
  const std::u16string& TexteRiche() const { return FTexteRiche; }
  void SetTexteRiche(const std::u16string& AValeur);
  const std::u16string& Titre() const { return FTitre; }
  void SetTitre(const std::u16string& AValeur);
  int LargeurEditeur() const;
  void SetLargeurEditeur(int AValeur);
  int HauteurEditeur() const;
  void SetHauteurEditeur(int AValeur);

  TKvCustomBoiteDeDialogue* Boite() const { return FBoite.get(); }
  TKvSkinCadreEditeur* CadreEditeur() const { return FCadre; }

 protected:
  void InitialiserFrame() override;

 private:
  void VerifierTypeCourant();
  void Capturer(TKvTypeEditeur AAncien);
  void AppliquerHeader();
  // Removes the alignment of the box (or bare frame), runs AAction, gives the editor its size and
  // aligns it again.
  template <class F>
  void Redimensionner(F&& AAction);
  TWinControl* Conteneur() const;

  bool FSansParent;
  TKvModeEditeur FMode = KvMVisualisation;
  TParametresPage FHeader;
  std::u16string FTexteRiche, FTitre;
  std::array<TEditeurPossible, 5> FPossibles;
  TKvTypeEditeur FTypeCourant = KvAide;
  std::unique_ptr<TKvCustomBoiteDeDialogue> FBoite;
  std::unique_ptr<TKvSkinCadreEditeur> FCadrePropre;
  TKvSkinCadreEditeur* FCadre = nullptr;
  bool FCapture = false;
  bool FChargement = false;
};

std::unique_ptr<TKvTraductionEditeur> CreerTraductionEditeur(TWinControl* AParent = nullptr);
std::unique_ptr<TKvTraductionEditeur> CreerTraductionEditeurSansParent(TKvbsSkinData* ASkinData = nullptr);

// Shows the help text AResName (a "DFM" resource) in the box its author designed, as a window of
// its own and modally, and answers the box's modal result; mrNone for a text without box. Loading
// errors raise (the mascot help service swallows them).
int AfficherTexteAideTraduit(const std::u16string& AResName, TKvbsSkinData* ASkinData);
