#pragma once
// TKvSkinCadreEditeur: the content frame that shows (KvMVisualisation) or lets a designer edit
// (KvMConception) a rich text inside a message box: the layer's rich-text editor (Qt's rich-text
// HTML is the stored form) with the program's two skinned scroll bars in place of its own. The
// page (the text's fixed area, in twips) gives the size: of the frame itself (TypeEditeur KvAucun)
// or of the dialog holding it, at 96 pixels per inch. Both bars show, 18 pixels thick, when the
// text is taller than the frame. A link is opened only when its target holds "http:" and the
// launcher's web-link rule allows it. Build it with CreerKvFrame<TKvSkinCadreEditeur>. Main
// thread only.
#include <memory>
#include <string>

#include "ui/controls/fenetres/KvFrame.h"

class TRichEdit;
class TKvbsSkinScrollBar;

enum TKvModeEditeur { KvMVisualisation, KvMConception };
// The kind of container around the frame.
enum TKvTypeEditeur { KvAucun, KvBoite, KvInformation, KvConfirmation, KvAide };

// The page settings of a rich text: its size in twips.
struct TParametresPage {
  int LargeurTwips = 0;
  int HauteurTwips = 0;
  bool operator==(const TParametresPage&) const = default;
};

class TKvSkinCadreEditeur : public TKvFrame {
 public:
  explicit TKvSkinCadreEditeur(TWinControl* AParent = nullptr);
  ~TKvSkinCadreEditeur() override;
  void Construire(TKvbsSkinData* ASkinData = nullptr) override;

  static constexpr int KEpaisseurBarre = 18;

  TKvModeEditeur Mode() const { return FMode; }
  void SetMode(TKvModeEditeur AMode);
  TKvTypeEditeur TypeEditeur() const { return FTypeEditeur; }
  void SetTypeEditeur(TKvTypeEditeur AType) { FTypeEditeur = AType; }

  TParametresPage Header() const;
  // Sizes the frame, or its dialog, to the page.
  void SetHeader(const TParametresPage& AValeur);
  std::u16string RTFText() const;
  void SetRTFText(const std::u16string& AValeur);

#ifndef NDEBUG
  // A development aid of debug builds: reads, read-only, AName + ".rtf" (rich-text HTML) from the
  // folder named by SOLVARA_DOSSIER_TEXTES_RICHES; a name whose file is not there is forgotten.
  const std::u16string& FichierRTF() const { return FFichierRTF; }
  void SetFichierRTF(const std::u16string& AName);
#endif

  // A flag for the owner that streams the frame (no state of the frame is written while set).
  bool SansEcriture = false;

  TRichEdit& Editeur() const { return *FEditeur; }
  TKvbsSkinScrollBar& ScrollBarVert() const { return *FScrollBarVert; }
  TKvbsSkinScrollBar& ScrollBarHor() const { return *FScrollBarHor; }
  // A link clicked: opened when its target holds "http:" (and the web-link rule allows it).
  void EditeurHyperLinkEvent(const std::u16string& ALien);

 protected:
  void Resize() override;

 private:
  void Initialiser();
  void PlacerBarres();
  void AjusterAuDocument();
  void AjusterBarres();
  void SynchroniserBarres();
  void EditeurChangeCursorPos();

  std::unique_ptr<TRichEdit> FEditeur;
  std::unique_ptr<TKvbsSkinScrollBar> FScrollBarVert, FScrollBarHor;
  TKvModeEditeur FMode = KvMVisualisation;
  TKvTypeEditeur FTypeEditeur = KvAucun;
  std::u16string FFichierRTF;
  int FDerniereHauteurTexte = 1;
  bool FReentranceVert = false, FReentranceHor = false;
  bool FInitialise = false;
};
