/*
 * Lays out and records a report: printables are run for each source, blocks are placed on pages,
 * and finished pages get a header, a footer and a document. GenererPages prepares the target and
 * the converter, then Generer reaches ImprimerImprimable, which reserves one block at a time with
 * GetBloc and gives it back with ReleaseBloc. Shared flags steer the flow: page still blank, last
 * block printed, page finished. Page numbers go in last, once totals are known, so the page
 * canvases stay open until then. ValiderGenerationPage closes the recordings and LibererPages
 * drops the pages.
 */
#include "reports/moteur/Rapport.h"

#include <algorithm>

#include "foundation/parametres/Proprietes.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "platform/vcl/graphique/Canvas.h"
#include "reports/impression/ExceptionsImpression.h"
#include "reports/moteur/CibleRapport.h"
#include "reports/moteur/Metafile.h"

RESOURCESTRING(Rapport_RS_BlocVerrouille, u"Bloc verrouillé demandé pour impression");
RESOURCESTRING(Rapport_RS_Interruption, u"Interruption impression utilisateur");
RESOURCESTRING(Rapport_RS_SansCible, u"Aucune cible d'impression n'est choisie");
RESOURCESTRING(Rapport_RS_SansPage, u"La cible d'impression ne fournit pas de page");
RESOURCESTRING(Rapport_RS_PageTropPetite, u"La page est trop petite pour recevoir un bloc");

namespace {

constexpr TypeAlignementImp kAlignHaut = taLeftJustifyImp;
constexpr TColor kCouleurTraceEntete = 0xFF0000, kCouleurTracePied = 0x00FF00, kCouleurTraceNumero = 0x008000;

// The year is read when the report is built and does not go through FHorloge, which dates the
// header.
String MentionCopyrightParDefaut() {
  return u"\u00A9 Kelvane " + FormatDateTime(u"yyyy", Now());
}

String Joindre(const std::vector<String>& ATextes, const String& ASeparateur) {
  String resultat;
  for (const String& texte : ATextes) {
    // Empty parts leave no stray separator: an empty date, "Page 2" and "Base" joined by " - "
    // give "Page 2 - Base".
    if (texte.empty()) continue;
    if (!resultat.empty()) resultat += ASeparateur;
    resultat += texte;
  }
  return resultat;
}

}  // namespace

TRapport::TRapport()
    : FBloc(std::make_unique<TBlocImpression>()),
      FReservationRectsNumeroPage(std::make_unique<TReservationRectsNumeroPage>()),
      FRepartiteurBloc(std::make_unique<TRepartiteurBloc>()),
      FOptions(std::make_unique<TOptionsRapport>()),
      FMentionCopyright(MentionCopyrightParDefaut()),
      FHorloge([] { return Now(); }) {
  FSauvegardeOrientation = FOptions->Orientation;
}

TRapport::~TRapport() {
  FBloc.reset();
  // Each printable takes itself out of the list.
  const std::vector<TImprimable*> imprimables = FImprimables;
  // The loop runs over a copy because each deletion erases an entry from FImprimables, which would
  // invalidate iterators on the list itself. Deleting here also means that printables must be
  // allocated with new and not freed again by their creator.
  for (TImprimable* imprimable : imprimables) delete imprimable;
  FSourcesImprimable.clear();
  // Canvases go before their recordings, here and for the page lists below: a canvas holds a
  // painter open on its recording and ends it when destroyed.
  FCanvasTampon.reset();
  FMetafileTampon.reset();
  FListeCanevasPages.clear();
  FListePages.clear();
  DefinirConvertisseurImp(nullptr);
}

TImprimable* TRapport::GetImprimable(Integer N) const {
  return N >= 0 && N < NombreImprimables() ? FImprimables[static_cast<std::size_t>(N)] : nullptr;
}

Integer TRapport::AjouterSourceImprimable(std::unique_ptr<TSourceImprimable> ASource) {
  FSourcesImprimable.push_back(std::move(ASource));
  return NombreSourcesImprimable() - 1;
}

TCibleRapport& TRapport::Cible() const {
  if (FCibleCourante == nullptr) throw EExceptionImpression(Rapport_RS_SansCible);
  return *FCibleCourante;
}

// ---- Generation ----

void TRapport::GenererPages() {
  TCibleRapport& cible = Cible();
  // The target is configured before it makes its converter, and the old converter is dropped
  // first, so none stays in place if making the new one fails.
  cible.ConfigurerCible();
  DefinirConvertisseurImp(nullptr);
  DefinirConvertisseurImp(cible.CreerConvertisseur());
  // Called for its effect: the handle is refreshed while the flag is still down, and PrinterHandle
  // then returns that same value throughout the generation.
  PrinterHandle();
  FGenerationEnCours = true;
  try {
    Generer(false);
  } catch (...) {
    FGenerationEnCours = false;
    // A failed generation leaves no partial pages or documents; after a successful one the
    // converter stays in place until LibererPages.
    LibererPages();
    DefinirConvertisseurImp(nullptr);
    throw;
  }
  FGenerationEnCours = false;
}

// With APageVierge, makes one page that holds just what the first printable draws in DebutPage: it
// is not finished here, so it gets no header, footer or document. Otherwise runs the sources,
// finishes the last page, then writes the page numbers.
void TRapport::Generer(bool APageVierge) {
  if (APageVierge) {
    NouvellePage();
    CalculerZonesPage();
    // Made current after NouvellePage, so the blank page does not take this printable's
    // orientation; DebuterPage needs it for the DebutPage call.
    FImprimableCourant = GetImprimable(0);
    DebuterPage();
    FImprimableCourant = nullptr;
    return;
  }
  FReservationRectsNumeroPage->Vider();
  // NouvellePage overwrites the option with the orientation of the current printable. The saved
  // value is what printables return by default, and it is put back whether the generation succeeds
  // or throws.
  FSauvegardeOrientation = FOptions->Orientation;
  try {
    FBlocImprime = true;
    FPageVierge = true;
    FModeRenvois = false;
    FPageSupprimee = false;
    FBlocEstReserve = false;
    bool donneeImprimee = false;
    try {
      if (FSourcesImprimable.empty()) {
        // Without sources the printables still run, once, with a null source.
        ImprimerSource(nullptr, donneeImprimee);
      } else {
        for (const auto& source : FSourcesImprimable) {
          try {
            ImprimerSource(source.get(), donneeImprimee);
          } catch (const EAbortImpressionSource&) {
            // That source is abandoned (what it printed stays); the next one follows.
          }
        }
      }
    } catch (...) {
      // A block left reserved would make the next GetBloc throw.
      ReleaseBlocReserve();
      throw;
    }
    ReleaseBlocReserve();
    // Checked after all sources, so one empty source among others is accepted; when nothing at all
    // was printed, GenererPages frees the pages on the way out.
    if (!donneeImprimee) throw EExceptionImpressionAucuneDonnee();
    // After a dropped page the flags are reset to "printed" and "not blank", so FPageSupprimee is
    // what keeps TerminerPage from running on the page before it.
    if (!FListePages.empty() && !FPageSupprimee && (!FPageVierge || FBlocImprime) && !FDernierePageTerminee)
      TerminerPage();
    // Runs last because a text such as "3/5" needs the final page count of the document.
    if (FReservationRectsNumeroPage->Count() > 0) {
      ImprimerNumerosPages();
      FReservationRectsNumeroPage->Vider();
    }
  } catch (...) {
    FOptions->Orientation = FSauvegardeOrientation;
    throw;
  }
  FOptions->Orientation = FSauvegardeOrientation;
}

// A page is finished once, when it is left (NouvellePage) or at the end of the generation, with
// every block it holds: not before each printable that goes on with it.
void TRapport::ImprimerSource(TSourceImprimable* ASource, bool& AResultat) {
  // The index doubles as the position: a source's forced page break applies to the printable at
  // position 0, so the following ones carry on from it.
  for (Integer i = 0; i < NombreImprimables(); ++i) ImprimerImprimable(*FImprimables[std::size_t(i)], ASource, i, AResultat);
}

// Runs one printable over one source: finds a page to start on, then for each block asks its size,
// reserves it, moves to a new page if it does not fit, prints it, and keeps or gives back its
// room. AResultat is raised once a block counts as printed and is not lowered here.
void TRapport::ImprimerImprimable(TImprimable& P, TSourceImprimable* ASource, Integer APosition, bool& AResultat) {
  FImprimableCourant = &P;
  P.SetSourceImprimable(ASource);
  try {
    P.InitialiserImpression();
    if (FListePages.empty()) {
      FImprimablePage = &P;
      // NouvellePage leaves DebuterPage to the caller for the first page: the zones must be
      // computed in between, and computing them needs the canvas just created.
      NouvellePage();
      CalculerZonesPage();
      DebuterPage();
    } else if (ASource == nullptr || (ASource->SautPageForcer && APosition == 0) ||
               (!FPageVierge && P.GetOrientationCourante() != FOptions->Orientation) || FPageSupprimee) {
      // After a dropped page, the page left above it is finished already: a fresh page follows.
      ReleaseBlocReserve();
      // Without a source, a printable that finds pages already there starts on its own page. With
      // one, it goes on with the current page unless the source forces a break, the orientation
      // changes on a page already used, or the last page was dropped.
      FBlocImprime = false;
      FPageVierge = true;
      FModeRenvois = false;
      NouvellePage();
    }
    while (P.ResteAImprimer()) {
      TypeOptionsBloc options = 0;
      TypeTailleImp taille;
      P.DonnerTailleBloc(FPageVierge, FModeRenvois, options, taille);
      if ((options & obSauter) != 0 && !FModeRenvois && !P.EstEpuise()) {
        // A skipped block takes no room, and the lowered flag lets a page that received nothing be
        // dropped after the loop.
        FBlocImprime = false;
        P.PasserAuBlocSuivant();
        continue;
      }
      TBlocImpression* bloc = ReserverBloc(P, options, taille, false);
      if (P.EstEpuise() && FPageVierge && P.DoitImprimerRenvois()) {
        // The data ran out on a blank page and references remain: the unused block gives its room
        // back, and a size is asked again in reference mode.
        if (bloc != nullptr) ReleaseBloc(bloc, true);
        FModeRenvois = true;
        P.DonnerTailleBloc(FPageVierge, FModeRenvois, options, taille);
        bloc = ReserverBloc(P, options, taille, false);
      } else if (!FPageVierge && (bloc == nullptr || (options & obNouvellePage) != 0)) {
        // Done just for a page already used; on a blank one, another page would offer no more
        // room.
        NouvellePagePourImprimable(P, bloc, options, taille);
      }
      // Still no block: the size asked does not fit even here, so the whole free zone is taken
      // instead, or an exception ends the attempt.
      if (bloc == nullptr) bloc = ReserverBloc(P, options, taille, true);
      bloc->Canvas()->Font.Name = P.Options().Police.Nom;
      // The needed height is measured on the reserved block. On a blank page the test is skipped,
      // so content taller than a page is printed there instead of moving on forever.
      if (options == obHauteurMinimale && !FPageVierge && P.HauteurMinimaleBloc(*bloc) > bloc->Hauteur()) {
        NouvellePagePourImprimable(P, bloc, options, taille);
        if (bloc == nullptr) bloc = ReserverBloc(P, options, taille, true);
      }
      if (FModeRenvois) {
        P.ImprimerRenvois(*bloc, !P.Options().EstRenvoisParBloc);
        FBlocImprime = true;
      } else if (P.EstEpuise()) {
        // Nothing is drawn, but the block counts as printed and so keeps its place.
        FBlocImprime = true;
      } else {
        try {
          FBlocImprime = P.ImprimerBloc(*bloc, FPageVierge);
        } catch (const EExceptionImpressionErreur&) {
          // Already shown to the user: the block counts as not printed.
          FBlocImprime = false;
        }
        // Moves on even after a failed block, otherwise the loop would try the same one again.
        P.PasserAuBlocSuivant();
      }
      if (FBlocImprime) {
        AResultat = true;
        FPageVierge = false;
        // Remembers who printed last, because TerminerPage files the page under that printable's
        // document.
        FImprimablePage = &P;
        // A block without a fixed height gives back what it did not use: reserved from 210 to 410
        // with its first free pixel at 300, it lets the next line start from 300.
        if ((options & obHauteurFixe) == 0) AppliquerBlocAdaptatif(*bloc);
        ReleaseBloc(bloc, false);
      } else {
        ReleaseBloc(bloc, true);
      }
    }
    // The last block was not printed and the page is still blank, so the page would come out
    // empty. The two flags are then set as after a normal block.
    FPageSupprimee = !FBlocImprime && FPageVierge;
    if (FPageSupprimee) {
      SupprimerDernierePage();
      ReleaseBlocReserve();
      FBlocImprime = true;
      FPageVierge = false;
    }
  } catch (...) {
    // Called on both ways out, so the printable does not keep a pointer to its source.
    P.TerminerImpression();
    throw;
  }
  P.TerminerImpression();
}

// Returns null when the block does not fit. With ARepliSurPage, ATaille is replaced by the whole
// free zone, so the caller sees the size really used, and failure becomes an exception.
TBlocImpression* TRapport::ReserverBloc(TImprimable& AImprimable, TypeOptionsBloc& AOptions, TypeTailleImp& ATaille,
                                        bool ARepliSurPage) {
  const TGouttieres* gouttieres = &AImprimable.Options().GouttieresBlocs;
  if (ARepliSurPage) ATaille = DecoupageRegulierDeLaPage(1, 1, gouttieres);
  TBlocImpression* bloc = GetBloc(gouttieres, ATaille, (AOptions & obNouvelleLigne) != 0);
  if (bloc == nullptr && ARepliSurPage) throw EExceptionImpression(Rapport_RS_PageTropPetite);
  return bloc;
}

void TRapport::NouvellePagePourImprimable(TImprimable& AImprimable, TBlocImpression*& ABloc, TypeOptionsBloc& AOptions,
                                          TypeTailleImp& ATaille) {
  // Released as used, with no rollback: the new page resets the free positions anyway.
  if (ABloc != nullptr) ReleaseBloc(ABloc, false);
  NouvellePage();
  FPageVierge = true;
  FModeRenvois = AImprimable.DoitImprimerRenvois();
  // Asked again because the size and options may depend on the page being blank and on reference
  // mode. ABloc can come back null; the caller then falls back to the whole zone.
  AImprimable.DonnerTailleBloc(FPageVierge, FModeRenvois, AOptions, ATaille);
  ABloc = ReserverBloc(AImprimable, AOptions, ATaille, false);
}

void TRapport::ReleaseBlocReserve() {
  if (!FBlocEstReserve) return;
  // ReleaseBloc clears the pointer it is given, so it gets a local copy; FBloc itself is kept and
  // reused for later blocks.
  TBlocImpression* bloc = FBloc.get();
  ReleaseBloc(bloc, false);
}

void TRapport::SupprimerDernierePage() {
  if (FListePages.empty()) return;
  FCanvasTampon.reset();
  FMetafileTampon.reset();
  // The canvas is popped before its recording, on which its painter is still open.
  FListeCanevasPages.pop_back();
  FListePages.pop_back();
  // The page above it was finished when the dropped one was opened.
  FDernierePageTerminee = !FListePages.empty();
}

// ---- Blocks ----

TBlocImpression* TRapport::GetBloc(const TGouttieres* AGouttieres, TypeTailleImp ATaille, bool AForceAGauche) {
  // One block at a time: FBloc is a single object reused for all of them, so a second reservation
  // would overwrite the first.
  if (FBlocEstReserve) throw EExceptionImpression(Rapport_RS_BlocVerrouille);
  // Kept so that ReleaseBloc can undo the reservation if the block stays blank.
  FAnciennePosBlocLibre = FPosBlocLibre;
  FAnciennePosLigneLibreY = FPosLigneLibreY;
  const Integer gouttiereX = AGouttieres != nullptr ? AGouttieres->HorizontalEnPixels() : 0;
  const Integer gouttiereY = AGouttieres != nullptr ? AGouttieres->VerticalEnPixels() : 0;
  const Integer limiteX = FOriginePage.X + FTaillePage.cx, limiteY = FOriginePage.Y + FTaillePage.cy;
  TRect r;
  // A gutter goes between blocks, not before the first. With a page 1000 wide, blocks of 300 and a
  // gutter of 10, they start at 0, 310 and 620; a fourth would end at 1230 and goes to the next
  // line.
  r.Left = FPosBlocLibre.X + (FPosBlocLibre.X > FOriginePage.X ? gouttiereX : 0);
  r.Top = FPosBlocLibre.Y + (FPosBlocLibre.Y > FOriginePage.Y ? gouttiereY : 0);
  r.Right = r.Left + ATaille.cx;
  r.Bottom = r.Top + ATaille.cy;
  if (AForceAGauche || r.Right > limiteX || r.Bottom > limiteY) {
    r.Left = FOriginePage.X;
    r.Top = FPosLigneLibreY + (FPosLigneLibreY > FOriginePage.Y ? gouttiereY : 0);
    r.Right = r.Left + ATaille.cx;
    r.Bottom = r.Top + ATaille.cy;
    if (r.Right > limiteX || r.Bottom > limiteY) {
      // A refused block moves nothing, and -1 tells ReleaseBloc that there is nothing to restore.
      FAnciennePosLigneLibreY = -1;
      return nullptr;
    }
    // Stores the line's top without its gutter, and before the next statement changes it. After a
    // first line ending at 200, this block starts at 210; its right neighbour reads 200, adds the
    // gutter again and also lands on 210.
    FPosBlocLibre = TPoint{r.Right, FPosLigneLibreY};
    FPosLigneLibreY = r.Bottom;
  } else {
    FPosBlocLibre.X = r.Right;
    // The next line starts below the tallest block of this one.
    FPosLigneLibreY = std::max(FPosLigneLibreY, r.Bottom);
  }
  TCanvas& canvas = CanevasCourant();
  // Removes a clip region a previous block may have left on the canvas.
  canvas.SetClipRegion(nullptr);
  FBloc->Reset(&canvas, r);
  FBlocEstReserve = true;
  return FBloc.get();
}

// Ends the reservation and clears the caller's pointer. A block left blank gives its room back; a
// used one sets the saved line to -1, so a later release cannot roll back over it.
void TRapport::ReleaseBloc(TBlocImpression*& ABloc, bool AEstResteVierge) {
  FBlocEstReserve = false;
  if (AEstResteVierge) {
    if (FAnciennePosLigneLibreY != -1) {
      FPosBlocLibre = FAnciennePosBlocLibre;
      FPosLigneLibreY = FAnciennePosLigneLibreY;
    }
  } else {
    FAnciennePosLigneLibreY = -1;
  }
  ABloc = nullptr;
}

void TRapport::AppliquerBlocAdaptatif(const TBlocImpression& ABloc) { FPosLigneLibreY = ABloc.PremierPixelYLibre(); }

void TRapport::ReinitialiserPositionsLibres() {
  FPosBlocLibre = FOriginePage;
  FPosLigneLibreY = FOriginePage.Y;
  FAnciennePosLigneLibreY = -1;
}

TypeTailleImp TRapport::DecoupageRegulierDeLaPage(Integer ANbX, Integer ANbY, const TGouttieres* AGouttieres) const {
  return DecoupageRegulier(ANbX, ANbY, FTaillePage, AGouttieres);
}

TypeTailleImp TRapport::DecoupageRegulier(Integer ANbX, Integer ANbY, TypeTailleImp ATaille,
                                          const TGouttieres* AGouttieres) {
  // Counts below 1 are taken as 1. Two columns in 1000 pixels with a gutter of 20 give (1000 - 20)
  // / 2 = 490; a remainder of the division is left unused.
  ANbX = std::max(ANbX, 1);
  ANbY = std::max(ANbY, 1);
  const Integer gouttiereX = AGouttieres != nullptr ? AGouttieres->HorizontalEnPixels() : 0;
  const Integer gouttiereY = AGouttieres != nullptr ? AGouttieres->VerticalEnPixels() : 0;
  return TypeTailleImp{(ATaille.cx - gouttiereX * (ANbX - 1)) / ANbX, (ATaille.cy - gouttiereY * (ANbY - 1)) / ANbY};
}

// ---- Pages ----

TCanvas& TRapport::CanevasCourant() const {
  // While a page is being prepared for repetition, drawing goes to the buffer rather than to the
  // page itself.
  if (FCanvasTampon) return *FCanvasTampon;
  if (FListeCanevasPages.empty() || !FListeCanevasPages.back()) throw EExceptionImpression(Rapport_RS_SansPage);
  return *FListeCanevasPages.back();
}

TMetafile* TRapport::GetPageApercu(Integer N) const {
  return N >= 1 && N <= NumeroDernierePage() ? FListePages[std::size_t(N - 1)].get() : nullptr;
}

// Null once ValiderGenerationPage has freed the canvases, even though GetPageApercu still finds
// the page.
TMetafileCanvas* TRapport::GetCanvasApercu(Integer N) const {
  return N >= 1 && N <= static_cast<Integer>(FListeCanevasPages.size()) ? FListeCanevasPages[std::size_t(N - 1)].get()
                                                                          : nullptr;
}

void TRapport::NouvellePage() {
  // The page being left is finished first, while the orientation and zones are still its own.
  if (!FListePages.empty() && !FDernierePageTerminee) TerminerPage();
  TCibleRapport& cible = Cible();
  bool changee = false;
  if (FImprimableCourant != nullptr) {
    const TPrinterOrientation orientation = FImprimableCourant->GetOrientationCourante();
    changee = orientation != FOptions->Orientation;
    FOptions->Orientation = orientation;
    // The target is turned before it makes the recording, so the page can get its size in the new
    // orientation.
    cible.OrienterCible(orientation);
  }
  std::unique_ptr<TMetafile> page;
  std::unique_ptr<TMetafileCanvas> canvas;
  cible.CreerMetafileEtCanvas(page, canvas);
  if (!page || !canvas) throw EExceptionImpression(Rapport_RS_SansPage);
  FListePages.push_back(std::move(page));
  FListeCanevasPages.push_back(std::move(canvas));
  FDernierePageTerminee = false;
  FImprimablePage = FImprimableCourant;
  // Zones are kept from page to page and computed again just for a new orientation. This has to
  // follow the insertion above, since text is measured on the new page's canvas.
  if (changee) CalculerZonesPage();
  if (FListePages.size() > 1) DebuterPage();
}

void TRapport::PrendreZoneNouvellePage() {
  FOriginePage = FOriginePourNouvellePage;
  FTaillePage = FTaillePourNouvellePage;
}

// Computes the zone left for blocks on a page: the paper, cut into cells when the page is repeated
// for trimming, less margins, header and footer. The result is kept for the following pages. Needs
// a page with an open canvas.
void TRapport::CalculerZonesPage() {
  TOptionsRapport& o = *FOptions;
  o.TaillesEnteteEtPied.SetHautEnPixels(o.PoliceEntete.TailleSouhaiteeEnPixels());
  o.TaillesEnteteEtPied.SetBasEnPixels(o.PolicePied.TailleSouhaiteeEnPixels());
  if (!o.EnTetePagePresente()) o.TaillesEnteteEtPied.SetHautEnPixels(0);
  TCibleRapport& cible = Cible();
  TypeTailleImp papier;
  cible.DonnerTaillePapier(papier);
  const auto [colonnes, lignes] = FRepartiteurBloc->RepartirBlocs(o.NbRepetitionsPourMassicotage, o.Orientation);
  const Integer largeurCellule = papier.cx / colonnes, hauteurCellule = papier.cy / lignes;
  // Margins shrink with the cells: paper 2000 wide in 2 columns with a margin of 100 gives cells
  // of 1000 with margins of 50.
  const Integer margeGauche = o.MargesPage.GaucheEnPixels() / colonnes;
  const Integer margeDroite = o.MargesPage.DroiteEnPixels() / colonnes;
  const Integer margeHaut = o.MargesPage.HautEnPixels() / lignes;
  const Integer margeBas = o.MargesPage.BasEnPixels() / lignes;
  const TMarges& nonImprimable = cible.Options().MargesNonImprimable;
  Integer largeur = largeurCellule - std::max(margeDroite, nonImprimable.DroiteEnPixels());
  Integer hauteur = hauteurCellule - std::max(margeBas, nonImprimable.BasEnPixels());
  // The origin counts from the printable area. In a cell of 1000 with margins of 50 and 20
  // unprintable on both sides, the origin is 30 and the width 950 - (20 + 30) = 900.
  FOriginePage = TPoint{std::max(0, margeGauche - nonImprimable.GaucheEnPixels()),
                        std::max(0, margeHaut - nonImprimable.HautEnPixels())};
  largeur -= nonImprimable.GaucheEnPixels() + FOriginePage.X;
  hauteur -= nonImprimable.HautEnPixels() + FOriginePage.Y;
  // The size is just lowered here, so FTaillePage must hold the target's page size by now; a zone
  // left from an earlier call would lose its header and footer twice.
  FTaillePage.cx = std::min(FTaillePage.cx, largeur);
  FTaillePage.cy = std::min(FTaillePage.cy, hauteur);
  // Without the buffer, CanevasCourant returns the page's own canvas for the measures below.
  FCanvasTampon.reset();
  FMetafileTampon.reset();

  TCanvas& canvas = CanevasCourant();
  canvas.Font.Size = o.PolicePied.TailleMin >= 1 ? -o.PolicePied.TailleMinEnPixels() : -ConvertisseurImp().PicasEnPixelsY(1);
  const Integer hauteurMention = canvas.TextHeight(FMentionCopyright);
  const Integer lignesPied =
      o.AvecPied ? o.PolicePied.TailleSouhaiteeEnPixels() * static_cast<Integer>(o.Pied.size()) : 0;
  // The footer grows when its content needs more than the wanted height: 2 lines of 20, a mention
  // of 15 and a margin of 5 need 60, which wins over 40.
  FHauteurReelPiedPage = std::max(o.TaillesEnteteEtPied.BasEnPixels(), lignesPied +
                                                                          (o.AvecCopyright ? hauteurMention : 0) +
                                                                          o.MargePiedPage.VerticalEnPixels());
  const Integer hauteurEntete = o.TaillesEnteteEtPied.HautEnPixels();
  FOriginePage.Y += hauteurEntete;
  FTaillePage.cy -= hauteurEntete + FHauteurReelPiedPage;
  // A copy is kept because RepeterPagePourMassicotage overwrites the current zone with the whole
  // page.
  FOriginePourNouvellePage = FOriginePage;
  FTaillePourNouvellePage = FTaillePage;
  ReinitialiserPositionsLibres();
}

void TRapport::DebuterPage() {
  if (FOptions->NbRepetitionsPourMassicotage > 1) {
    FCanvasTampon.reset();
    FMetafileTampon.reset();
    // A repeated page is drawn once in this buffer, which TerminerPage then copies into the cells.
    Cible().CreerMetafileEtCanvas(FMetafileTampon, FCanvasTampon);
    if (!FMetafileTampon || !FCanvasTampon) throw EExceptionImpression(Rapport_RS_SansPage);
  }
  PrendreZoneNouvellePage();
  ReinitialiserPositionsLibres();
  if (FImprimableCourant == nullptr) return;
  // The printable gets the whole zone as a block for its start of page. The room is then forgotten
  // by resetting the free positions, so ordinary blocks start from the page's origin.
  TBlocImpression* bloc = GetBloc(nullptr, FTaillePage, false);
  if (bloc == nullptr) return;
  try {
    FImprimableCourant->DebutPage(*bloc, FOriginePage, FTaillePage);
  } catch (...) {
    ReleaseBloc(bloc, false);
    throw;
  }
  ReleaseBloc(bloc, false);
  ReinitialiserPositionsLibres();
}

void TRapport::TerminerPage() {
  // Raised first, so NouvellePage does not finish this page a second time even if a step below
  // throws.
  FDernierePageTerminee = true;
  TCibleRapport& cible = Cible();
  {
    // The page belongs to the document of the printable that printed on it last.
    TImprimable* courant = FImprimableCourant;
    if (FImprimablePage != nullptr) FImprimableCourant = FImprimablePage;
    try {
      // Comes before the header, whose page number is the page's rank in its document, found by
      // looking the page up there.
      cible.AjouterPageAuDocument(NumeroDernierePage());
    } catch (...) {
      FImprimableCourant = courant;
      throw;
    }
    FImprimableCourant = courant;
  }
  TCanvas& canvas = CanevasCourant();
  {
    // Header and footer change the font and the brush; both are put back afterwards.
    TFontSauvegarde sauvegarde(canvas.Font);
    const TBrush brosse = canvas.Brush;
    PrendreZoneNouvellePage();
    if (FOptions->EnTetePagePresente()) EcrireEntete(canvas);
    PrendreZoneNouvellePage();
    EcrirePied(canvas);
    canvas.Brush = brosse;
  }
  // Comes last, so the copies include the header and footer already drawn in the buffer.
  if (FCanvasTampon) RepeterPagePourMassicotage();
}

// Gives the rank from 1: page 7 of the report, third in its own document, gives 3 with one
// document per resource and 7 when the whole report counts from page 1. A page that is not found
// gets the page count instead.
Integer TRapport::RangPageDansDocument(Integer ANumeroPage) const {
  const TListeDocuments& documents = Cible().ListeDocuments();
  const TPage page = TPage::De(ANumeroPage);
  Integer position = 0;
  if (Cible().Options().UnDocumentParRessource) {
    for (Integer i = 0; i < documents.Count(); ++i)
      if (documents[i]->Pages().FindPos(page, position)) return position + 1;
    return documents.NombrePagesDocumentCourant();
  }
  return documents.DocumentUnique().Pages().FindPos(page, position) ? position + 1
                                                                     : documents.DocumentUnique().Pages().Count();
}

void TRapport::EcrireEntete(TCanvas& ACanvas) {
  const TOptionsRapport& o = *FOptions;
  if (!o.PoliceEntete.Nom.empty()) ACanvas.Font.Name = o.PoliceEntete.Nom;
  if (o.PoliceEntete.TailleSouhaitee > 0) ACanvas.Font.Size = -o.PoliceEntete.TailleSouhaiteeEnPixels();
  const String page = o.AvecPage ? TReservationRectsNumeroPage::StrPage() +
                                       Format(u" %d", {RangPageDansDocument(NumeroDernierePage())})
                                 : String();
  const String date = o.AvecDate ? FormatDateTime(u"dd/mm/yyyy hh:mm", FHorloge()) : String();
  const String base = o.AvecBase ? o.NomBase : String();
  const String droite = Joindre({date, page, base}, u" - ");
  const String gauche = o.AvecEtab ? o.EnteteGauche : String();
  // The band just above the block zone, which CalculerZonesPage set aside by moving the origin
  // down.
  const TRect zone = Rect(FOriginePage.X, FOriginePage.Y - o.TaillesEnteteEtPied.HautEnPixels(),
                          FOriginePage.X + FTaillePage.cx, FOriginePage.Y);
  if (o.DebugTrace) TTraceDebug::TraceZone(ACanvas, zone, kCouleurTraceEntete, u"debug entete");
  TDessinImp::EcrireTextesDroiteEtGaucheAjustes(ACanvas, zone, droite, gauche, o.PoliceEntete.TailleMinEnPixels(),
                                                kAlignHaut);
}

// Builds the footer upwards from the bottom. With the bottom at 1000 and a mention of 15, the
// lines end at 985; two lines of 20 then cover 945 to 965 and 965 to 985.
void TRapport::EcrirePied(TCanvas& ACanvas) {
  const TOptionsRapport& o = *FOptions;
  Integer bas = FOriginePage.Y + FTaillePage.cy + FHauteurReelPiedPage;
  TDessinImp::FixerPolice(ACanvas.Font, o.PolicePied.Nom, std::max(1, o.PolicePied.TailleMin));
  ACanvas.Font.Color = clBlack;
  ACanvas.Font.Style = 0;
  ACanvas.Brush.Style = TBrushStyle::bsClear;
  if (o.AvecCopyright) {
    const Integer largeur = ACanvas.TextWidth(FMentionCopyright), hauteur = ACanvas.TextHeight(FMentionCopyright);
    ACanvas.TextOut(FOriginePage.X + FTaillePage.cx - largeur, bas - hauteur, FMentionCopyright);
    bas -= hauteur;
    if (o.DebugTrace)
      TracerRectanglePointille(ACanvas, FOriginePage.X, FOriginePage.Y + FTaillePage.cy, FOriginePage.X + FTaillePage.cx,
                               FOriginePage.Y + FTaillePage.cy + FHauteurReelPiedPage, kCouleurTracePied);
  }
  if (o.AvecPied && !o.Pied.empty()) {
    const Integer h = o.PolicePied.TailleSouhaiteeEnPixels();
    const Integer n = static_cast<Integer>(o.Pied.size());
    ACanvas.Font.Size = -h;
    for (Integer i = 0; i < n; ++i)
      TDessinImp::EcrireTexte(ACanvas,
                              Rect(FOriginePage.X, bas - h * (n - i), FOriginePage.X + FTaillePage.cx,
                                   bas - h * (n - i - 1)),
                              o.Pied[std::size_t(i)], taLeftJustifyImp, taCenterImp, true, u".");
  }
}

void TRapport::RepeterPagePourMassicotage() {
  TCibleRapport& cible = Cible();
  // Takes the full page size, not the block zone: the buffer already contains the margins, so its
  // copies are laid edge to edge from (0, 0).
  cible.DonnerTaillePage(FTaillePage);
  const auto [colonnes, lignes] =
      FRepartiteurBloc->RepartirBlocs(FOptions->NbRepetitionsPourMassicotage, FOptions->Orientation);
  const TypeTailleImp cellule{FTaillePage.cx / colonnes, FTaillePage.cy / lignes};
  FOriginePage = TPoint{0, 0};
  ReinitialiserPositionsLibres();
  // Ends the recording so it can be replayed, and makes CanevasCourant return the real page, on
  // which GetBloc places the copies.
  FCanvasTampon.reset();
  std::unique_ptr<TMetafile> tampon = std::move(FMetafileTampon);
  std::vector<TPoint> copies;
  // An empty cell would fit forever and the loop would not end.
  if (cellule.cx > 0 && cellule.cy > 0)
    while (TBlocImpression* bloc = GetBloc(nullptr, cellule, false)) {
      tampon->Dessiner(*bloc->Canvas(), bloc->Rect().Left, bloc->Rect().Top);
      copies.push_back(TPoint{bloc->Rect().Left, bloc->Rect().Top});
      ReleaseBloc(bloc, false);
    }
  // The page number goes into every copy.
  FReservationRectsNumeroPage->RepeterPage(NumeroDernierePage(), copies);
}

// Numbers restart at 1 in each named document. The text is added to pages already finished, so it
// must run before ValiderGenerationPage frees their canvases.
void TRapport::ImprimerNumerosPages() {
  const TListeDocuments& documents = Cible().ListeDocuments();
  const TReservationRectsNumeroPage& reservations = *FReservationRectsNumeroPage;
  for (Integer d = 0; d < documents.Count(); ++d) {
    const TypeEnsemblePages& pages = documents[d]->Pages();
    const Integer n = pages.Count();
    for (Integer j = 1; j <= n; ++j) {
      const Integer numero = pages[j - 1].FNumeroPage;
      TMetafileCanvas* canvas = GetCanvasApercu(numero);
      // A document of a single page gets no number unless the reservation options ask for it.
      if (!(reservations.AvecPageDeDocumentUnique || n > 1) || canvas == nullptr) continue;
      String texte = reservations.AvecPageTotale ? Format(u"%d/%d", {j, n}) : Format(u"%d", {j});
      if (reservations.LibellePage) texte = TReservationRectsNumeroPage::StrPage() + u" " + texte;
      for (const TRect& rect : reservations.RectsPageNumero(numero)) {
        if (rect == TReservationRectsNumeroPage::RectParDefaut()) continue;
        TFontSauvegarde sauvegarde(canvas->Font);
        canvas->Font.Name = reservations.Police.Nom;
        canvas->Font.Size = -reservations.Police.TailleSouhaiteeEnPixels();
        canvas->Font.Style = reservations.Style;
        if (FOptions->DebugTrace) TTraceDebug::TraceZone(*canvas, rect, kCouleurTraceNumero, u"debug no page");
        TDessinImp::EcrireTexteAjuste(*canvas, rect, texte, 1, reservations.Alignment, taCenterImp, false);
      }
    }
  }
}

// ---- Life of the pages ----

void TRapport::LancerApercu() {
  Cible().LancerApercu();
  // The canvases are closed once the target is done, as a recording can be replayed only after its
  // canvas is freed.
  ValiderGenerationPage();
}

void TRapport::LibererApercu() { Cible().LibererApercu(); }

bool TRapport::Lancer() { return Cible().Lancer(); }

// Ends the recordings and keeps the pages. After this, CanevasCourant throws and nothing more can
// be drawn on them.
void TRapport::ValiderGenerationPage() {
  FCanvasTampon.reset();
  FMetafileTampon.reset();
  FListeCanevasPages.clear();
}

// Returns the report to its state before a generation. The target is restored after the pages are
// gone, and its documents are cleared with them because they refer to pages by number.
void TRapport::LibererPages() {
  FCanvasTampon.reset();
  FMetafileTampon.reset();
  FListeCanevasPages.clear();
  FListePages.clear();
  FDernierePageTerminee = false;
  DefinirConvertisseurImp(nullptr);
  FImprimableCourant = nullptr;
  FImprimablePage = nullptr;
  if (FCibleCourante != nullptr) {
    FCibleCourante->RestaurerCible();
    FCibleCourante->ListeDocuments().Clear();
  }
}

void TRapport::SetRangePage(Integer APremiere, Integer ADerniere) {
  TListeDocuments& documents = Cible().ListeDocuments();
  // The end is set last and wins when the two cross: with 10 pages, asking for 8 to 3 first gives
  // 8 to 10, then 3 to 3.
  documents.SetPremierePage(APremiere);
  documents.SetDernierePage(ADerniere);
}

// ---- Wait window ----

void TRapport::InitProgression(Cardinal AMax) {
  if (!FProgression) return;
  FProgression->SetValeurMin(0);
  FProgression->SetValeur(0);
  FProgression->SetValeurMax(AMax);
}

void TRapport::Progresser(Cardinal AVariation) {
  if (!FProgression) return;
  // The user's request to stop is noticed here, so a long step that does not call Progresser runs
  // to its end first.
  if (FProgression->InterruptionDemandee()) throw EExceptionImpressionInterruption(Rapport_RS_Interruption);
  FProgression->Progresser(AVariation);
}

void TRapport::TitreInfoProgression(const String& ATexte) {
  if (FProgression) FProgression->SetTexteInfo(ATexte);
}

void TRapport::AfficherProgression() {
  if (FProgression) FProgression->Afficher();
}

void TRapport::MasquerProgression() {
  if (FProgression) FProgression->Masquer();
}

// Asks for the handle again at each call outside a generation and returns the stored one during
// it. A failure to get one is not an error: the result is then kContexteAucun.
TypeContexteImp TRapport::PrinterHandle() {
  if (!FGenerationEnCours) {
    try {
      FPrinterHandle = TConvertisseurUnitesImp::GetPrinterHandle();
    } catch (...) {
      FPrinterHandle = kContexteAucun;
    }
  }
  return FPrinterHandle;
}

// ---- Options tree ----

bool TRapport::LireOptions(const TProprietes& AProps) {
  FOptions->LireProps(AProps.GetAvecException(u"OptionsRapport").AsProprietes());
  // Options are matched by position, "Imprimable1" being the first in the list, so printables must
  // be created in the same order as when the options were written. Failures come out as
  // exceptions; the result is not false here.
  for (Integer n = 1; n <= NombreImprimables(); ++n)
    FImprimables[std::size_t(n - 1)]->LireOptions(AProps.GetAvecException(u"Imprimable" + IntToStr(n)).AsProprietes());
  return true;
}

// A standard exception turns into false, and AProps may then already hold the parts added before
// the failure.
bool TRapport::EcrireOptions(TProprietes& AProps) const {
  try {
    auto options = std::make_unique<TProprietes>();
    FOptions->EcrireProps(*options);
    AProps.Ajouter(u"OptionsRapport", std::move(options));
    for (Integer n = 1; n <= NombreImprimables(); ++n) {
      auto sousArbre = std::make_unique<TProprietes>();
      FImprimables[std::size_t(n - 1)]->EcrireOptions(*sousArbre);
      AProps.Ajouter(u"Imprimable" + IntToStr(n), std::move(sousArbre));
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
