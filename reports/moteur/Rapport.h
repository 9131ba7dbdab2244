#pragma once
// The report engine: a report (TRapport) lays out the content of its printables (TImprimable) on
// pages, block by block, left to right then top to bottom, opens a page when a block does not fit,
// decorates each page with a header and a footer, numbers the pages once all are made and keeps
// each page as a recording (TMetafile). Its current target (TCibleRapport) says what a page is and
// where the pages go. Data sources (TSourceImprimable) let the printables run over several data
// sets in one report. Positions and sizes are pixels of the target's device; font sizes are points.
// Main thread only.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/attente/Progression.h"
#include "foundation/objets/Interface.h"
#include "foundation/support/DateTime.h"
#include "foundation/support/Types.h"
#include "platform/vcl/graphique/Graphiques.h"
#include "reports/impression/ConvertisseurUnitesImp.h"
#include "reports/impression/DessinImp.h"
#include "reports/impression/OptionsCible.h"
#include "reports/impression/OptionsImprimable.h"
#include "reports/impression/OptionsRapport.h"
#include "reports/moteur/BlocImpression.h"

class TCanvas;
class TCibleRapport;
class TMetafile;
class TMetafileCanvas;
class TProprietes;
class TRapport;

// How a block is placed: a set of bits.
using TypeOptionsBloc = Byte;
// On a page already holding a printed block, the block goes to a new page.
constexpr TypeOptionsBloc obNouvellePage = 1;
// The block starts a new line.
constexpr TypeOptionsBloc obNouvelleLigne = 2;
// The next line starts below the whole reserved height, not below what was drawn.
constexpr TypeOptionsBloc obHauteurFixe = 4;
// Alone: a block lower than HauteurMinimaleBloc goes to a new page.
constexpr TypeOptionsBloc obHauteurMinimale = 8;
// No block is reserved; the content is skipped.
constexpr TypeOptionsBloc obSauter = 64;

// One data set handed to the printables; clients derive the sources that carry their data.
class TSourceImprimable {
 public:
  virtual ~TSourceImprimable() = default;
  // The first printable of this source starts on a new page.
  bool SautPageForcer = true;
};

// What a report prints: content offered block by block. Made through TRapport::CreerImprimable,
// which registers it; the report frees it.
class TImprimable {
 public:
  explicit TImprimable(TRapport& ARapport);
  virtual ~TImprimable();
  TImprimable(const TImprimable&) = delete;
  TImprimable& operator=(const TImprimable&) = delete;

  TRapport& Rapport() const { return FRapport; }
  // Default options until the printable gives its own (SetOptions).
  TOptionsImprimable& Options() const { return *FOptions; }
  // The source being printed, none outside printing.
  TSourceImprimable* SourceImprimable() const { return FSourceImprimable; }
  void SetSourceImprimable(TSourceImprimable* ASource) { FSourceImprimable = ASource; }

  // Draws the content offered into the block; true when something was drawn.
  virtual bool ImprimerBloc(TBlocImpression& ABloc, bool APageVierge) = 0;
  // The height the next content needs.
  virtual Integer HauteurMinimaleBloc(TBlocImpression&) { return 0; }
  // Draws the pending references into the block.
  virtual void ImprimerRenvois(TBlocImpression&, bool) {}
  // [obHauteurFixe] and the whole usable page by default.
  virtual void DonnerTailleBloc(bool APageVierge, bool AAvecRenvois, TypeOptionsBloc& AOptions, TypeTailleImp& ATaille);
  // Resets the wait window's range and forgets what was computed.
  virtual void InitialiserImpression();
  virtual void ViderDonnees() {}
  // Forgets the source.
  virtual void TerminerImpression();
  // Moves past the content just offered.
  virtual void PasserAuBlocSuivant() = 0;
  virtual bool EstEpuise() { return true; }
  virtual bool AvecRenvois() { return false; }
  virtual bool DoitImprimerRenvois();
  // May draw on a fresh page and shrink its usable area.
  virtual void DebutPage(TBlocImpression&, TPoint&, TypeTailleImp&) {}
  // The sub-tree "OptionsImprimable" (its absence raises the tree's error).
  virtual void LireOptions(const TProprietes& AProps);
  virtual void EcrireOptions(TProprietes& AProps) const;
  // The name of the document the page belongs to.
  virtual String NouveauDocument(Integer) { return String(); }
  // The sort key of a page's document.
  virtual String CleTriDocument(Integer) { return String(); }
  // The report's base orientation by default.
  virtual TPrinterOrientation GetOrientationCourante();

  // Content left, or references that are not delegated and that a mode prints.
  bool ResteAImprimer();
  // The rectangle shrunk by the text margins (MargesTexte), never turned inside out.
  TRect RectReduitDesMarges(const TRect& ARect, bool AHorizontal, bool AVertical) const;
  void ReduireDesMarges(TRect& ARect) const { ARect = RectReduitDesMarges(ARect, true, true); }
  // One line of text inside the text margins; nothing when no room is left.
  void EcrireTexteAvecMarges(TCanvas& ACanvas, const TRect& ARect, const String& ATexteCoupure, bool ACouper,
                             TypeAlignementImp AAlignVert, TypeAlignementImp AAlignHoriz, const String& ATexte) const;

 protected:
  void SetOptions(std::unique_ptr<TOptionsImprimable> AOptions) { FOptions = std::move(AOptions); }

 private:
  TRapport& FRapport;
  std::unique_ptr<TOptionsImprimable> FOptions;
  TSourceImprimable* FSourceImprimable = nullptr;
};

class TRapport {
 public:
  TRapport();
  virtual ~TRapport();
  TRapport(const TRapport&) = delete;
  TRapport& operator=(const TRapport&) = delete;

  // Makes a printable of the report (it registers itself; the report frees it).
  template <class T, class... TArgs>
  T& CreerImprimable(TArgs&&... AArgs) {
    return *new T(*this, std::forward<TArgs>(AArgs)...);
  }
  Integer NombreImprimables() const { return static_cast<Integer>(FImprimables.size()); }
  // Printable N (from 0), none outside the list.
  TImprimable* GetImprimable(Integer N) const;
  TImprimable* ImprimableCourant() const { return FImprimableCourant; }

  // Gives the source's position.
  Integer AjouterSourceImprimable(std::unique_ptr<TSourceImprimable> ASource);
  void ViderSourcesImprimable() { FSourcesImprimable.clear(); }
  Integer NombreSourcesImprimable() const { return static_cast<Integer>(FSourcesImprimable.size()); }

  TOptionsRapport& Options() const { return *FOptions; }
  TCibleRapport* CibleRapport() const { return FCibleCourante; }
  void SetCibleRapport(TCibleRapport* ACible) { FCibleCourante = ACible; }
  const Ref<IProgression>& Progression() const { return FProgression; }
  void SetProgression(Ref<IProgression> AProgression) { FProgression = std::move(AProgression); }
  TRepartiteurBloc& RepartiteurBloc() const { return *FRepartiteurBloc; }
  TReservationRectsNumeroPage& ReservationRectsNumeroPage() const { return *FReservationRectsNumeroPage; }
  // The orientation set before the generation.
  TPrinterOrientation SauvegardeOrientation() const { return FSauvegardeOrientation; }

  // The maker's notice at the bottom right of each page (option AvecCopyright).
  const String& MentionCopyright() const { return FMentionCopyright; }
  void SetMentionCopyright(const String& ATexte) { FMentionCopyright = ATexte; }
  // The clock of the header's date; Now by default.
  void SetHorloge(std::function<TDateTime()> AHorloge) { FHorloge = std::move(AHorloge); }

  // Generates every page for the current target; on any error the pages are released.
  virtual void GenererPages();
  // Generation by the target, then validation.
  void LancerApercu();
  void LibererApercu();
  // The target's output (print, files).
  bool Lancer();
  // Frees the page canvases: the pages become playable.
  void ValiderGenerationPage();
  // Frees the pages and the converter, gives the target back its device, clears its documents.
  void LibererPages();
  void SetRangePage(Integer APremiere, Integer ADerniere);

  Integer NumeroDernierePage() const { return static_cast<Integer>(FListePages.size()); }
  Integer NombrePagesApercu() const { return NumeroDernierePage(); }
  // Page N (from 1), none above the count.
  TMetafile* GetPageApercu(Integer N) const;
  // Its recording canvas, none above the count or once validated.
  TMetafileCanvas* GetCanvasApercu(Integer N) const;
  // The buffer page while pages are repeated for cutting, else the last page.
  TCanvas& CanevasCourant() const;

  TPoint OriginePage() const { return FOriginePage; }
  TypeTailleImp TaillePage() const { return FTaillePage; }
  // The targets give the page size here.
  void SetTaillePage(TypeTailleImp ATaille) { FTaillePage = ATaille; }
  Integer PosLigneLibreY() const { return FPosLigneLibreY; }

  // Reserves a block on the current line or the next; none when it does not fit on the page.
  // Raises EExceptionImpression while a block is reserved.
  TBlocImpression* GetBloc(const TGouttieres* AGouttieres, TypeTailleImp ATaille, bool AForceAGauche);
  // Released blank, the reservation is undone.
  void ReleaseBloc(TBlocImpression*& ABloc, bool AEstResteVierge);
  // The next line starts at the block's first free row.
  void AppliquerBlocAdaptatif(const TBlocImpression& ABloc);
  // Finishes the page being left (once), then opens one.
  void NouvellePage();
  TypeTailleImp DecoupageRegulierDeLaPage(Integer ANbX, Integer ANbY, const TGouttieres* AGouttieres) const;
  static TypeTailleImp DecoupageRegulier(Integer ANbX, Integer ANbY, TypeTailleImp ATaille,
                                         const TGouttieres* AGouttieres);

  // The wait window, when one is attached.
  void InitProgression(Cardinal AMax);
  // Raises EExceptionImpressionInterruption when the user asked to stop.
  void Progresser(Cardinal AVariation);
  void TitreInfoProgression(const String& ATexte);
  void AfficherProgression();
  void MasquerProgression();

  // Outside a generation, the current printer's device (none: kContexteAucun); frozen during one.
  TypeContexteImp PrinterHandle();
  void SetPrinterHandle(TypeContexteImp AHandle) { FPrinterHandle = AHandle; }

  // "OptionsRapport", then "Imprimable1", "Imprimable2"...; a missing sub-tree raises.
  virtual bool LireOptions(const TProprietes& AProps);
  // False on any error.
  virtual bool EcrireOptions(TProprietes& AProps) const;

 protected:
  // With APageVierge, one blank page only.
  virtual void Generer(bool APageVierge);

 private:
  friend class TImprimable;
  TCibleRapport& Cible() const;
  // AResultat becomes true at the first block printed, even when the source is abandoned later.
  void ImprimerSource(TSourceImprimable* ASource, bool& AResultat);
  void ImprimerImprimable(TImprimable& AImprimable, TSourceImprimable* ASource, Integer APosition, bool& AResultat);
  // The block reserved again after a page change, or the whole usable page when it does not fit.
  TBlocImpression* ReserverBloc(TImprimable& AImprimable, TypeOptionsBloc& AOptions, TypeTailleImp& ATaille,
                                bool ARepliSurPage);
  void NouvellePagePourImprimable(TImprimable& AImprimable, TBlocImpression*& ABloc, TypeOptionsBloc& AOptions,
                                  TypeTailleImp& ATaille);
  void ReleaseBlocReserve();
  void SupprimerDernierePage();
  void CalculerZonesPage();
  void DebuterPage();
  void TerminerPage();
  void EcrireEntete(TCanvas& ACanvas);
  void EcrirePied(TCanvas& ACanvas);
  Integer RangPageDansDocument(Integer ANumeroPage) const;
  void RepeterPagePourMassicotage();
  void ImprimerNumerosPages();
  void ReinitialiserPositionsLibres();
  void PrendreZoneNouvellePage();

  std::unique_ptr<TBlocImpression> FBloc;
  bool FBlocEstReserve = false;
  std::unique_ptr<TMetafile> FMetafileTampon;
  std::unique_ptr<TMetafileCanvas> FCanvasTampon;
  std::unique_ptr<TReservationRectsNumeroPage> FReservationRectsNumeroPage;
  TypeContexteImp FPrinterHandle = kContexteAucun;
  bool FGenerationEnCours = false;
  Ref<IProgression> FProgression;
  std::vector<TImprimable*> FImprimables;
  std::vector<std::unique_ptr<TSourceImprimable>> FSourcesImprimable;
  std::unique_ptr<TRepartiteurBloc> FRepartiteurBloc;
  TCibleRapport* FCibleCourante = nullptr;
  std::unique_ptr<TOptionsRapport> FOptions;
  TImprimable* FImprimableCourant = nullptr;
  // The printable that opened or last printed on the current page: it names its document.
  TImprimable* FImprimablePage = nullptr;
  std::vector<std::unique_ptr<TMetafile>> FListePages;
  std::vector<std::unique_ptr<TMetafileCanvas>> FListeCanevasPages;
  // The last page was finished (registered, decorated, copied for cutting).
  bool FDernierePageTerminee = false;
  TPoint FOriginePage;
  TypeTailleImp FTaillePage;
  TPoint FOriginePourNouvellePage;
  TypeTailleImp FTaillePourNouvellePage;
  Integer FHauteurReelPiedPage = 0;
  TPoint FPosBlocLibre;
  Integer FPosLigneLibreY = 0;
  TPoint FAnciennePosBlocLibre;
  Integer FAnciennePosLigneLibreY = -1;
  TPrinterOrientation FSauvegardeOrientation = poLandscape;
  // The layout state shared by every source and printable of one generation.
  bool FBlocImprime = true;
  bool FPageVierge = true;
  bool FModeRenvois = false;
  bool FPageSupprimee = false;
  String FMentionCopyright;
  std::function<TDateTime()> FHorloge;
};
