#pragma once
// TFicheApercuImp: the preview of a generated report. One page at a time at a zoom of 20 to 240 %,
// a column of page thumbnails, the page navigation, the zoom commands, and the button that sends
// the report to its current target (print, generate, mail); for the printer, the print tool opens
// the page-range dialog (TFicheApercuImpConfiguration). A rounded skinned form, resizable, whose
// placement is kept per page orientation under "Print". The window neither owns nor frees the
// report or its pages; its modal result is OK once the report went to its target.
//
// Use: LancerApercu on the report, then the window made by the skin manager (CreerFicheApercuImp),
// AffecterRapport, TypeCible, ShowModal, freed by the caller. Main thread only.
#include <functional>
#include <memory>
#include <optional>

#include "foundation/support/Types.h"
#include "reports/apercu/KvSkinFormImpression.h"
#include "reports/moteur/CibleRapport.h"

class TFicheApercuImpConfiguration;
class TImage;
class TKvFlatBoutonImage;
class TKvSkinListe;
class TKvbsSkinButton;
class TKvbsSkinEdit;
class TKvbsSkinScrollBox;
class TPanel;
class TQuilloStringList;
class TRapport;

class TFicheApercuImp : public TKvSkinFormArrondie {
 public:
  static constexpr Byte KZoomMin = 20;
  static constexpr Byte KZoomMax = 240;
  static constexpr Byte KPasZoom = 20;

  explicit TFicheApercuImp(TWinControl* AParent = nullptr);
  ~TFicheApercuImp() override;
  static const TClasseDescriptible& Classe();
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }

  // A report with at least one page becomes the window's (the range 1 to its page count); one
  // without page is ignored.
  void AffecterRapport(TRapport* ARapport);
  TRapport* Rapport() const { return FRapport; }
  TypeCibleRapport TypeCible = impCibleAucune;

  Integer PageCourante() const { return FPageCourante; }
  Byte Zoom() const { return FZoom; }
  // The zoom, kept between 20 and 240, and the page drawn again.
  void SetZoom(Integer AZoom);
  Integer PremierePage() const { return FPremierePage; }
  Integer DernierePage() const { return FDernierePage; }
  Integer NombrePages() const;
  // Where the page was drawn on the image.
  const TRect& RectPage() const { return FRectPage; }

  // The zooms that show the whole current page, or its width, in the scroll box.
  Integer CalculerZoomPage() const;
  Integer CalculerZoomLargeur() const;
  void DessinerPageCourante(bool AAvecMiniatures);
  // The typed zoom ("150 %") and page ("Page 7"); a text that is not an integer is said under
  // "Saisie invalide" and changes nothing.
  void ValiderZoomSaisi();
  void ValiderPageSaisie();
  // The mouse wheel at the screen point: Ctrl zooms; over the thumbnails it turns the pages;
  // elsewhere it scrolls the page.
  void MoletteSouris(int ATour, TShiftState AEtat, TPoint AEcran);

  void FormCreate(TWinControl* ASender);
  void BoutonApercuOuImprimerClick(TWinControl* ASender);
  void BoutonOutilImpressionClick(TWinControl* ASender);

  // How the print tool shows its dialog (modally by default; tests answer in its place).
  std::function<int(TFicheApercuImpConfiguration&)> MontrerConfiguration;

  TPanel* PaletteOutil = nullptr;
  TKvFlatBoutonImage* BoutonPremierePage = nullptr;
  TKvFlatBoutonImage* BoutonPagePrec = nullptr;
  TKvbsSkinEdit* EditPage = nullptr;
  TKvFlatBoutonImage* BoutonPageSuiv = nullptr;
  TKvFlatBoutonImage* BoutonDernierePage = nullptr;
  TPanel* PanelSeparation1 = nullptr;
  TKvFlatBoutonImage* BoutonZoomAjuste = nullptr;
  TKvFlatBoutonImage* BoutonZoom100 = nullptr;
  TKvFlatBoutonImage* BoutonZoomLargeur = nullptr;
  TKvFlatBoutonImage* BoutonZoomMoins = nullptr;
  TKvbsSkinEdit* EditZoom = nullptr;
  TKvFlatBoutonImage* BoutonZoomPlus = nullptr;
  TPanel* PanelImagesMiniatures = nullptr;
  TKvSkinListe* ListeMiniatures = nullptr;
  TPanel* PanelStatuts = nullptr;
  TPanel* PanelZoom = nullptr;
  TPanel* PanelPage = nullptr;
  TPanel* PanelScroll = nullptr;
  TKvbsSkinScrollBox* ScrollBox1 = nullptr;
  TImage* Image1 = nullptr;
  TPanel* PaletteBouton = nullptr;
  TKvbsSkinButton* BoutonFermer = nullptr;
  TPanel* PanelImprimer = nullptr;
  TKvbsSkinButton* BoutonImprimer = nullptr;
  TKvFlatBoutonImage* BoutonOutilImpression = nullptr;

  void WndProc(TMessage& AMessage) override;

 protected:
  // FormShow.
  void DoShow() override;

 private:
  void CreerPaletteOutil();
  void CreerMiniatures();
  void CreerPaletteBouton();
  void DisposerPaletteBouton();
  void AllerALaPage(Integer APage, bool AAvecMiniatures);
  void ZoomPlus();
  void ZoomMoins();
  void FormResize();
  void FormClose();
  // The target's unprintable left and top margins in screen pixels.
  TPoint MargesEcran() const;
  Integer CalculerZoom(bool AAvecHauteur) const;
  void RemplirMiniatures();
  void ListeMiniaturesDrawCell(TQuilloStringList* AListe, int ARow, const TRect& ARect);
  void SurSelectionMiniature();
  void MettreAJourCurseur();
  void SignalerSaisieInvalide(TKvbsSkinEdit& AEdit, const String& AMessage);
  void GlisserVue(TPoint AEcran);
  TColor CouleurLight() const;
  TPrinterOrientation OrientationRapport() const;

  TRapport* FRapport = nullptr;
  Integer FPageCourante = 1;
  Byte FZoom = 100;
  Integer FPremierePage = 1;
  Integer FDernierePage = 1;
  TRect FRectPage;
  bool FGlissement = false;
  TPoint FDernierPointSouris;
  int FLigneMiniatureAppui = 0;
  bool FRemplissageMiniatures = false;
  bool FResizeConnecte = false;
  bool FEnDessin = false;
};

// The window made through the published skin manager (skin 1), else without skin.
std::unique_ptr<TFicheApercuImp> CreerFicheApercuImp();
