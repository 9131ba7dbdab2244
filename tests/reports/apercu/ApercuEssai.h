#pragma once
// The ground of the preview's tests: a main form of 800 ×
// 600 at the screen's corner, the skin manager with the colour set "Azur", and a real report of the
// PDF target (A4, no printer) whose pages are generated for the preview, written into a folder of
// its own.
#include <memory>

#include "reports/apercu/FicheApercuImp.h"
#include "reports/apercu/FicheApercuImpConfiguration.h"
#include "tests/reports/cibles/PDFEssai.h"
#include "ui/controls/skins/GestionSkin.h"

class TForm;

namespace essai {

// The skin manager (skin 1 in "Azur") published for the test's lifetime.
class TSkinApercu {
 public:
  TSkinApercu();
  ~TSkinApercu();
  TSkinApercu(const TSkinApercu&) = delete;
  TSkinApercu& operator=(const TSkinApercu&) = delete;
  Ref<IGestionSkin> Gestion;
};

// A report of ANombrePages pages generated for the preview, and its preview window (not shown).
class TApercuEssai {
 public:
  explicit TApercuEssai(Integer ANombrePages, TypeCibleRapport ATypeCible = impCiblePDF);
  ~TApercuEssai();
  TApercuEssai(const TApercuEssai&) = delete;
  TApercuEssai& operator=(const TApercuEssai&) = delete;
  // Shows the window (not modally) and waits until it is exposed.
  void Montrer();

  TDossierEssai Dossier;
  TSkinApercu Skin;
  std::unique_ptr<TForm> Principale;
  TRapportPDFEssai<TCibleRapportPDF> Rapport;
  std::unique_ptr<TFicheApercuImp> Fiche;
};

// A click of the left button at the centre of a control (or at APoint of its client area).
void Cliquer(TWinControl& AControle);
void CliquerA(TWinControl& AControle, int X, int Y);
// The text of an edit replaced as typed (every character typed after a select-all), then Enter.
void TaperEtValider(TWinControl& AEdit, const std::u16string& ATexte);

}  // namespace essai
