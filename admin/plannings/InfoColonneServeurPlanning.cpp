/*
 * Draws the name column row by row and runs the rename in place. Both paths turn a grid row into a
 * list position, then into an article of FTableAffichage, and do nothing when there is none.
 * Initialiser loads the pictures that DessinerCellule and RectangleEdition measure; a missing one
 * still takes KCoteImage of width. FEnEdition links the two paths: AppliquerProcedureEdition sets
 * it for the length of the entry, and the cells painted meanwhile get a white ground.
 */
#include "admin/plannings/InfoColonneServeurPlanning.h"

#include "admin/plannings/AffichageListeServeurPlanning.h"
#include "ui/controls/skins/GestionCacheImages.h"
#include "ui/controls/skins/KvbsSkinData.h"
#include "ui/lists/grille/QuilloStringList.h"
#include "ui/lists/grille/RoutinesSaisie.h"
#include "ui/lists/grille/RoutinesTexte.h"

namespace {

constexpr int KLongueurNom = 255;
// The rename opens this far right of the server picture, on each kind of row, and this far down.
constexpr int KDecalageEditionPublication = 43, KDecalageEditionServeur = 21, KDecalageEditionHaut = 2;
// A stopped publication not selected.
constexpr TColor KGrisArrete = TColor(0x808080);

// A picture of the image cache (else of the resources); none when the program lacks it.
std::shared_ptr<TBitmap> Image(const std::u16string& ANom) {
  std::shared_ptr<TBitmap> image;
  Ref<IGestionCacheImages> cache;
  if (EssayerObtenirIGestionCacheImages(cache)) image = cache->GetImage(std::nullopt, ANom, false);
  else image = std::make_shared<TBitmap>(ChargerImageRessource(TClasseGraphique::Png, ANom));
  // A picture that does not load is a 2 × 2 one.
  if (!image || (image->Width() <= 2 && image->Height() <= 2)) return nullptr;
  return image;
}

}  // namespace

TInfoColonneServeurPlanning::TInfoColonneServeurPlanning(const std::u16string& ANom, int ALargeur, const std::u16string& AHint,
                                                         TAffichageListeServeurPlanning* ATableAffichage, TRenommer ARenommer)
    : TInfoColonne(ANom, ALargeur, AHint), FTableAffichage(ATableAffichage), FRenommer(std::move(ARenommer)) {}

TInfoColonneServeurPlanning::~TInfoColonneServeurPlanning() = default;

void TInfoColonneServeurPlanning::Initialiser() {
  FImageApplicationNet = Image(u"IdentificationApplicationNet");
  FImageApplicationServiceWeb = Image(u"IdentificationApplicationServiceWeb");
  FImageApplicationServeur = Image(u"IdentificationApplicationServeur");
  FImageApplicationNetGris = Image(u"IdentificationApplicationNetGris");
  FImageApplicationServiceWebGris = Image(u"IdentificationApplicationServiceWebGris");
  FImageApplicationServeurGris = Image(u"IdentificationApplicationServeurGris");
}

int TInfoColonneServeurPlanning::LargeurImage(const std::shared_ptr<TBitmap>& AImage) { return AImage ? AImage->Width() : KCoteImage; }

void TInfoColonneServeurPlanning::DessinerCellule(int, int ARow, TListQuilloDrawState AState, TRect ARect) {
  TCanvas* canvas = GetCanvas();
  if (canvas == nullptr || FTableAffichage == nullptr || QuilloStringList == nullptr) return;
  // Positions start at 1 below the fixed rows: with one fixed row, grid row 1 is position 1 - 1 +
  // 1 = 1.
  const Cardinal article = FTableAffichage->ArticleDePosition(ARow - QuilloStringList->FixedRows() + 1);
  if (article == 0) return;
  const TypeAffichageServeurPlanning ligne = FTableAffichage->Article(article);
  if (FEnEdition) canvas->Brush.Color = clWhite;
  canvas->FillRect(ARect);
  // What is left of the cell for the text; each call of dessiner moves its left edge, so the
  // pictures must be drawn before the name.
  TRect texte = ARect;
  const bool arrete = ligne.EtatServeur == ES_Arrete;
  // A picture vertically centred at ALeft; the text goes past it.
  auto dessiner = [&](const TBitmap* AImage, int AGauche, int ALargeur) {
    // A null picture draws nothing, but the text still moves by the width given.
    if (AImage != nullptr) canvas->Draw(AGauche, ARect.Top + (ARect.Height() - AImage->Height()) / 2, *AImage);
    texte.Left = AGauche + ALargeur + KEspace;
  };
  // Colour and style are gathered in a copy, which becomes the canvas font just before the text is
  // drawn.
  TFont police = canvas->Font;
  // An article with a parent is a publication; a data server has 0 here.
  if (ligne.FNumeroArticlePere != 0) {
    // Any kind other than GSS_ServeurHttp gets the web service picture.
    const bool serviceWeb = ligne.Genre != GSS_ServeurHttp;
    const std::shared_ptr<TBitmap>& image = serviceWeb ? (arrete ? FImageApplicationServiceWebGris : FImageApplicationServiceWeb)
                                                       : (arrete ? FImageApplicationNetGris : FImageApplicationNet);
    // With a picture 16 wide, the name starts at 35 + 16 + 5 = 56 from the cell's left.
    dessiner(image.get(), texte.Left + KRetraitPublication, LargeurImage(image));
    if (arrete && (AState & gdSelected) == 0) police.Color = KGrisArrete;
  } else {
    const TBitmap* boite = FSkinData == nullptr ? nullptr
                                                : FSkinData->ChercherImage(ligne.EstDeploye ? u"DeployerDetailLigneOuvert"
                                                                                            : u"DeployerDetailLigneFerme");
    // A box this narrow counts as not loaded, as in Image, and its place is kept at KCoteImage
    // instead.
    if (boite != nullptr && boite->Width() <= 2) boite = nullptr;
    dessiner(boite, ARect.Left + 3, boite != nullptr ? boite->Width() : KCoteImage);
    police.Style |= fsBold;
    const std::shared_ptr<TBitmap>& image = arrete ? FImageApplicationServeurGris : FImageApplicationServeur;
    // texte.Left is already past the expand box here, so the server picture follows it whatever
    // the box's width.
    dessiner(image.get(), texte.Left, LargeurImage(image));
  }
  // A stopped row is not in service either, so it gets italics as well as its grey picture.
  if (ligne.EtatServeur != ES_EnService) police.Style |= fsItalic;
  canvas->Font = police;
  EffacerEtDessinerTexte(*canvas, texte, 2, 0, ligne.Nom, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

TRect TInfoColonneServeurPlanning::RectangleEdition(int ACol, int ARow) {
  if (FTableAffichage == nullptr || QuilloStringList == nullptr) return TRect();
  const Cardinal article = FTableAffichage->ArticleDePosition(ARow - QuilloStringList->FixedRows() + 1);
  if (article == 0) return TRect();
  const bool publication = FTableAffichage->Article(article).FNumeroArticlePere != 0;
  TRect rectangle = QuilloStringList->CellRect(ACol, ARow);
  // The server picture's width serves both kinds of row; at 16, the left moves by 59 on a
  // publication and by 37 on a data server.
  rectangle.Left += LargeurImage(FImageApplicationServeur) + (publication ? KDecalageEditionPublication : KDecalageEditionServeur);
  rectangle.Top += KDecalageEditionHaut;
  return rectangle;
}

void TInfoColonneServeurPlanning::AppliquerProcedureEdition(int ACol, int ARow, TypeToucheDeValidation& AToucheFinale,
                                                            bool& AContinuerEdition) {
  // Set first, so that each early return below ends the run of entries.
  AContinuerEdition = false;
  if (FTableAffichage == nullptr || QuilloStringList == nullptr) return;
  const Integer position = ARow - QuilloStringList->FixedRows() + 1;
  const Cardinal article = FTableAffichage->ArticleDePosition(position);
  if (article == 0) return;
  const TRect rectangle = RectangleEdition(ACol, ARow);
  // The entry edits this copy; the new name leaves the method only through FRenommer.
  std::u16string texte = FTableAffichage->Article(article).Nom;
  // Must come before the Invalidate below, so that the repaint finds it set. fin clears it on
  // every way out, exceptions included, and since fin lives until the return, FRenommer still runs
  // with it True.
  FEnEdition = true;
  // The cells drawn white while the entry is open, as they were once it ends.
  struct TFin {
    bool& EnEdition;
    TQuilloStringList& Liste;
    ~TFin() {
      EnEdition = false;
      Liste.Invalidate();
    }
  } fin{FEnEdition, *QuilloStringList};
  QuilloStringList->Invalidate();
  // Tab and Shift+Tab end the cell as Enter does (the loop goes on to the next one).
  if (!SaisirTexteSurPlace(QuilloStringList, rectangle, KLongueurNom, true, true, AvecTabulations(nullptr), AToucheFinale, texte, nullptr, true))
    return;
  // Without a rename function the text is dropped and the entry goes on to the next cell;
  // otherwise a refusal stops it.
  AContinuerEdition = !FRenommer || FRenommer(position, texte);
}
