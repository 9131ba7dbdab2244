#pragma once
// The two edges of a skinned list panel: strips of their own that drive the inner grid with the
// standard scroll messages and follow its scroll position. The right strip holds the tool buttons
// of the list above a vertical scroll bar; the bottom strip the two caption labels and added
// buttons before a horizontal one. Main thread only.
#include <memory>
#include <vector>

#include "platform/skinpack/SkinScrollBar.h"
#include "platform/vcl/standard/Label.h"
#include "platform/vcl/standard/Panel.h"
#include "ui/controls/fenetres/KvFlatBoutonImage.h"

class TKvSkinListe;
class TQuilloStringList;

class TKvAscenseurListe : public TPanel {
 public:
  TKvAscenseurListe(TKvSkinListe* AListe, TScrollBarKind AKind);
  ~TKvAscenseurListe() override;

  TbsSkinScrollBar& Ascenseur() { return *FAscenseur; }
  const std::vector<std::unique_ptr<TKvFlatBoutonImage>>& BoutonsAjoutes() const { return FBoutons; }
  // Appends a button (APosition < 0 or past the end) or inserts it at APosition; lays out.
  TKvFlatBoutonImage* AjouterBouton(int APosition);
  bool Glissement() const { return FGlissement; }

  virtual void DisposerBoutons() = 0;
  // Sends one scroll request (SB_LINEUP .. SB_PAGEDOWN) to the grid, mapped on 0 .. 32767.
  virtual void Defiler(unsigned ACode);
  virtual void ActualiserAscenseur();
  virtual void SynchroniserAscenseur();

 protected:
  bool Vertical() const { return FAscenseur->Kind() == TScrollBarKind::sbVertical; }
  // The grid's rows (vertical) or columns: count, fixed count, size of one, line width, extent.
  int NbElements() const;
  int NbFixes() const;
  int Taille(int AIndex) const;
  int Ligne() const;
  int Premier() const;
  // While dragging the thumb: the grid follows it.
  void SuivrePouce();

  TKvSkinListe* FListe;
  std::unique_ptr<TbsSkinScrollBar> FAscenseur;
  std::vector<std::unique_ptr<TKvFlatBoutonImage>> FBoutons;
  bool FGlissement = false;
};

class TKvAscenseurHListe : public TKvAscenseurListe {
 public:
  explicit TKvAscenseurHListe(TKvSkinListe* AListe);
  ~TKvAscenseurHListe() override;
  TLabel& LabelLarge() { return *FLabelLarge; }
  TLabel& LabelEtroit() { return *FLabelEtroit; }
  void DisposerBoutons() override;

 private:
  std::unique_ptr<TLabel> FLabelLarge;
  std::unique_ptr<TLabel> FLabelEtroit;
};

// The tool buttons of the vertical strip.
enum TBoutonListe { blCle, blCrayon, blPoubelle, blPlus, blDeploiement, blStat, blExportCSV, blRecherche, blNombre };

class TKvAscenseurVListe : public TKvAscenseurListe {
 public:
  explicit TKvAscenseurVListe(TKvSkinListe* AListe);
  ~TKvAscenseurVListe() override;
  void DisposerBoutons() override;

  TKvFlatBoutonImage* Bouton(TBoutonListe AGenre) const { return FOutils[AGenre].get(); }
  // Creates (when missing) and shows, or frees, the button.
  void SetBouton(TBoutonListe AGenre, bool AAvec);
  bool AvecBouton(TBoutonListe AGenre) const { return FOutils[AGenre] && FOutils[AGenre]->Visible(); }

  int NombreNiveaux() const { return FNombreNiveaux; }
  void SetNombreNiveaux(int AValeur);
  int NiveauCourant() const { return FNiveauCourant; }
  void SetNiveauCourant(int AValeur);
  bool AvecBoutonSansCumul() const { return FSansCumul && FSansCumul->Visible(); }
  void SetAvecBoutonSansCumul(bool AValeur);
  // The level buttons by tag (0 .. NombreNiveaux - 1), then the no-accumulation one.
  TKvFlatBoutonImage* BoutonNiveau(int ATag) const;
  // Every picture of the strip, for one recolouring.
  std::vector<TKvFlatBoutonImage*> TousLesBoutons() const;

 private:
  std::unique_ptr<TKvFlatBoutonImage> CreerBouton(const char16_t* AImage);
  void CliquerNiveau(int ATag);
  void EcrireLibellesNiveaux();

  std::unique_ptr<TKvFlatBoutonImage> FOutils[blNombre];
  std::vector<std::unique_ptr<TKvFlatBoutonImage>> FNiveaux;
  std::unique_ptr<TKvFlatBoutonImage> FSansCumul;
  int FNombreNiveaux = 0;
  int FNiveauCourant = 0;
};

// While true no copy button is created (module-wide; off at start).
extern bool SansExportCSV;
