/*
 * Hosts a rich-text editor in a frame and keeps two skinned scroll bars in step with it in both
 * directions. Construire must run before the other methods, since it creates the editor and the
 * bars that they use unchecked. A size change goes through PlacerBarres, which lays everything out
 * as if no bar were shown, then AjusterBarres, which decides whether the bars are needed. The two
 * FReentrance flags stop a position written from the editor from coming back to it as a user's
 * scroll.
 */
#include "ui/controls/messages/KvSkinCadreEditeur.h"

#include <cstdlib>
#include <filesystem>

#include "foundation/support/String.h"
#include "platform/vcl/lanceur/Lanceur.h"
#include "platform/vcl/standard/RichEdit.h"
#include "ui/controls/boutons/KvbsSkinCtrls.h"
#include "ui/controls/dialogues/KvBoiteDeDialogue.h"

TKvSkinCadreEditeur::TKvSkinCadreEditeur(TWinControl* AParent) : TKvFrame(AParent) {}

TKvSkinCadreEditeur::~TKvSkinCadreEditeur() {
  // Cleared first, so that a Resize during the teardown does not reach bars already freed. The
  // bars go before the editor because their handlers dereference it.
  FInitialise = false;
  FScrollBarHor.reset();
  FScrollBarVert.reset();
  FEditeur.reset();
}

void TKvSkinCadreEditeur::Construire(TKvbsSkinData* ASkinData) {
  TKvFrame::Construire(ASkinData);
  FEditeur = std::make_unique<TRichEdit>(this);
  FEditeur->SetBarresInternes(false);
  FScrollBarVert = std::make_unique<TKvbsSkinScrollBar>(this, TScrollBarKind::sbVertical);
  FScrollBarVert->SetSkinDataName(u"vscrollbar");
  FScrollBarHor = std::make_unique<TKvbsSkinScrollBar>(this, TScrollBarKind::sbHorizontal);
  // Moves the editor when the user moves the bar, but not while AjusterBarres or
  // SynchroniserBarres is writing the position.
  FScrollBarVert->OnChange = [this](TWinControl*) {
    if (!FReentranceVert) FEditeur->SetDefilementY(FScrollBarVert->Position());
  };
  FScrollBarHor->OnChange = [this](TWinControl*) {
    if (!FReentranceHor) FEditeur->SetDefilementX(FScrollBarHor->Position());
  };
  FEditeur->OnScroll = [this](TWinControl*) { SynchroniserBarres(); };
  FEditeur->OnCaretMove = [this](TWinControl*) { EditeurChangeCursorPos(); };
  FEditeur->OnLink = [this](TRichEdit*, const std::u16string& ALien) { EditeurHyperLinkEvent(ALien); };
  Initialiser();
}

void TKvSkinCadreEditeur::Initialiser() {
  FDerniereHauteurTexte = 1;
  FScrollBarVert->Hide();
  FScrollBarHor->Hide();
  FReentranceVert = FReentranceHor = false;
  FEditeur->SetBounds(0, 0, FEditeur->Width(), FEditeur->Height());
  FEditeur->SetDefilementX(0);
  FEditeur->SetDefilementY(0);
  FEditeur->SetTaillePage(TRichEdit::PixelsVersTwips(Width()), TRichEdit::PixelsVersTwips(Height()));
  FEditeur->SetReadOnly(true);
  FMode = KvMVisualisation;
  FTypeEditeur = KvAucun;
  FFichierRTF.clear();
  // Until this is set, Resize stops at the base class, as the bars may not exist yet.
  FInitialise = true;
  PlacerBarres();
}

void TKvSkinCadreEditeur::SetMode(TKvModeEditeur AMode) {
  FMode = AMode;
  FEditeur->SetReadOnly(AMode == KvMVisualisation);
}

void TKvSkinCadreEditeur::Resize() {
  TKvFrame::Resize();
  if (FInitialise) PlacerBarres();
}

void TKvSkinCadreEditeur::PlacerBarres() {
  // Hiding the bars first makes AjusterBarres see them as newly shown, so it takes their thickness
  // off the full-size bounds set here.
  FScrollBarVert->Hide();
  FScrollBarHor->Hide();
  FScrollBarVert->SetBounds(Width() - KEpaisseurBarre, 0, KEpaisseurBarre, Height());
  FScrollBarHor->SetBounds(0, Height() - KEpaisseurBarre, Width(), KEpaisseurBarre);
  FEditeur->SetTaillePage(TRichEdit::PixelsVersTwips(Width()), TRichEdit::PixelsVersTwips(Height()));
  FEditeur->SetBounds(0, 0, Width(), Height());
  AjusterBarres();
}

// Turns the page size into pixels, 2880 twips giving 192 at 96 per inch, and applies it to the
// dialog when there is one and the kind is not KvAucun, otherwise to the frame itself.
void TKvSkinCadreEditeur::AjusterAuDocument() {
  const int largeur = TRichEdit::TwipsVersPixels(FEditeur->LargeurPageTwips());
  const int hauteur = TRichEdit::TwipsVersPixels(FEditeur->HauteurPageTwips());
  FEditeur->SetBounds(FEditeur->Left(), FEditeur->Top(), largeur, hauteur);
  TKvCustomBoiteDeDialogue* boite = TKvCustomBoiteDeDialogue::ChercherBoiteDeDialogue(this);
  if (FTypeEditeur == KvAucun || boite == nullptr) {
    SetBounds(Left(), Top(), largeur, hauteur);
  } else {
    boite->SetClientHeightPropre(hauteur);
    boite->SetClientWidthPropre(largeur);
  }
  // Called directly, so that the layout is redone even if the new size equals the old one.
  PlacerBarres();
}

void TKvSkinCadreEditeur::AjusterBarres() {
  const int h = FEditeur->HauteurTexte();
  const bool avantVert = FScrollBarVert->Visible();
  // Height alone decides for both bars: they appear and disappear together.
  const bool visible = Height() < h;
  FScrollBarVert->SetVisible(visible);
  FScrollBarHor->SetVisible(visible);
  const int v = visible ? KEpaisseurBarre : 0;
  if (visible != avantVert) FEditeur->SetBounds(FEditeur->Left(), FEditeur->Top(), Width() - v, Height() - v);
  if (visible) {
    // Newly shown bars are shortened by 18 pixels so that they do not overlap in the corner.
    if (!avantVert) {
      FScrollBarVert->SetBounds(FScrollBarVert->Left(), FScrollBarVert->Top(), KEpaisseurBarre, Height() - v);
      FScrollBarHor->SetBounds(FScrollBarHor->Left(), FScrollBarHor->Top(), Width() - v, KEpaisseurBarre);
    }
    // For a frame 200 high and a text of 400, the bar is 182 high, the page is 182 * 200 / 400 =
    // 91 and the maximum 400 + 91 - 182 = 309. Maximum less page is 218, exactly the part of the
    // text that the 182-pixel editor cannot show.
    const int page = h > 0 ? FScrollBarVert->Height() * Height() / h : 0;
    FScrollBarVert->SetRange(0, h + page - FEditeur->Height(), page);
    FScrollBarVert->LargeChange = FEditeur->HauteurPageTwips();
    FReentranceVert = true;
    FScrollBarVert->SetPosition(FEditeur->DefilementY());
    FReentranceVert = false;
    // An editor without width gives a page of 0 instead of a division by zero.
    const int pageHor = FEditeur->Width() > 0 ? FScrollBarHor->Width() * Width() / FEditeur->Width() : 0;
    FScrollBarHor->SetRange(0, Width(), pageHor);
    FReentranceHor = true;
    FScrollBarHor->SetPosition(FEditeur->DefilementX());
    FReentranceHor = false;
  }
}

// Updates positions without touching the ranges, so it suits a scroll that leaves the text height
// as it was.
void TKvSkinCadreEditeur::SynchroniserBarres() {
  if (FScrollBarVert->Visible()) {
    FReentranceVert = true;
    FScrollBarVert->SetPosition(FEditeur->DefilementY());
    FReentranceVert = false;
  }
  if (FScrollBarHor->Visible()) {
    FReentranceHor = true;
    FScrollBarHor->SetPosition(FEditeur->DefilementX());
    FReentranceHor = false;
  }
}

void TKvSkinCadreEditeur::EditeurChangeCursorPos() {
  const int h = FEditeur->HauteurTexte();
  // Growth or shrinkage of the text is noticed here, when the caret moves; the ranges are
  // recomputed only if the height differs from the last one seen.
  if (h != FDerniereHauteurTexte) {
    FDerniereHauteurTexte = h;
    AjusterBarres();
  } else {
    SynchroniserBarres();
  }
}

TParametresPage TKvSkinCadreEditeur::Header() const { return {FEditeur->LargeurPageTwips(), FEditeur->HauteurPageTwips()}; }

void TKvSkinCadreEditeur::SetHeader(const TParametresPage& AValeur) {
  FEditeur->SetTaillePage(AValeur.LargeurTwips, AValeur.HauteurTwips);
  // This ends in PlacerBarres, which sets the page again from the frame's pixel size, so Header
  // then returns that size converted to twips.
  AjusterAuDocument();
}

std::u16string TKvSkinCadreEditeur::RTFText() const { return FEditeur->TexteRiche(); }

void TKvSkinCadreEditeur::SetRTFText(const std::u16string& AValeur) {
  FEditeur->SetTexteRiche(AValeur);
  // A new text refits the bars but leaves the frame's size alone.
  AjusterBarres();
}

void TKvSkinCadreEditeur::EditeurHyperLinkEvent(const std::u16string& ALien) {
  // The text is searched for anywhere in the target; an "https:" target does not contain it and is
  // ignored.
  if (ALien.find(u"http:") == std::u16string::npos) return;
  OuvrirLienWeb(Utf8Encode(ALien));
}

#ifndef NDEBUG
void TKvSkinCadreEditeur::SetFichierRTF(const std::u16string& AName) {
  FFichierRTF = AName;
  if (AName.empty()) return;
  const char* dossier = std::getenv("SOLVARA_DOSSIER_TEXTES_RICHES");
  // A null pointer cannot make a path, so an unset variable stands as an empty folder until the
  // test below rejects it.
  const std::filesystem::path chemin =
      std::filesystem::path(dossier != nullptr ? dossier : "") / (Utf8Encode(AName) + ".rtf");
  // Passing an error code keeps the file test from throwing; a failure counts as no file.
  std::error_code erreur;
  // Only a plain file of that folder, named without a path of its own.
  if (dossier == nullptr || *dossier == 0 || AName.find(u'/') != std::u16string::npos ||
      !std::filesystem::is_regular_file(chemin, erreur)) {
    FFichierRTF.clear();
    return;
  }
  try {
    FEditeur->ChargerFichier(chemin.string());
  } catch (const std::exception&) {
    // A failed load forgets the name and leaves the frame's size as it was.
    FFichierRTF.clear();
    return;
  }
  AjusterAuDocument();
  Invalidate();
}
#endif
