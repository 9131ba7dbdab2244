#pragma once
// TCurseurTri: one sort key of a skinned list panel, a small picture ("TriCurseur") in the sort
// band above the column titles, centred over the column it designates. The user drags it onto
// another column, drops it back on its own, or double-clicks it; the panel tells its owner which
// keys changed. The list never sorts anything itself. Main thread only.
#include <memory>
#include <string>

#include "platform/vcl/standard/Label.h"
#include "platform/vcl/standard/Panel.h"

class TKvSkinListe;

class TCurseurTri : public TPanel {
 public:
  TCurseurTri(TKvSkinListe* AListe, TWinControl* ABande, int ANumero);
  ~TCurseurTri() override;

  int Numero() const { return FNumero; }
  // The designated column's number (0: none).
  int Colonne() const { return FColonne; }
  void SetColonneExclue(int AColonne) { FColonneExclue = AColonne; }
  void SetColonneParNom(const std::u16string& ANom);
  void SetColonne(int ANumero);
  // Re-placed over its column.
  void Placer();
  TBitmap& Image() { return FImage; }
  TLabel& Libelle() { return *FLibelle; }
  int LargeurImage() const { return FImage.Width(); }
  static constexpr int KEcart = 3;

  // The mouse over the cursor, X in its own coordinates (the label's add the picture and gap).
  void Presser(int X);
  void Deplacer(int X);
  void Relacher(int X);
  void DoubleCliquer();
  bool Glissement() const { return FGlissement; }

 protected:
  void Paint(TCanvas& ACanvas) override;

 private:
  // The wanted centre for a mouse at X, in band coordinates.
  int Centre(int X) const { return X + Left() + FDecalage; }

  TKvSkinListe* FListe;
  TWinControl* FBande;
  int FNumero;
  TBitmap FImage;
  std::unique_ptr<TLabel> FLibelle;
  int FColonne = 0;
  int FColonneExclue = 0;
  int FDecalage = 0;
  bool FGlissement = false;
  TCursor FCurseurAvant = crDefault;
};
