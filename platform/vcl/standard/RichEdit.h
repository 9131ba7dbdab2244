#pragma once
// TRichEdit: a rich-text editor or viewer over Qt's rich-text edit. The rich text is stored as
// Qt's rich-text HTML (TexteRiche). The page (the text's fixed area) is given in twips (1/1440
// inch) and laid out at 96 pixels per inch: its width is the width the text is laid out in, and
// HauteurTexte the height of the laid-out text in pixels. Read-only turns the editor into a
// viewer (no caret, no selection, links still followed); links clicked reach OnLink with their
// target, never opened by the editor itself. The own scroll bars may be hidden when the caller
// draws its own (BarresInternes); the scroll offsets can be read and set, OnScroll follows them
// and OnCaretMove the caret. Main thread only.
#include <functional>
#include <string>

#include "platform/vcl/standard/ControleQt.h"

class QTextBrowser;

class TRichEdit : public TControleQt {
 public:
  explicit TRichEdit(TWinControl* AParent = nullptr);

  std::u16string TexteRiche() const;
  void SetTexteRiche(const std::u16string& AHtml);
  std::u16string Text() const;
  void SetText(const std::u16string& AText);
  // Reads a file of rich-text HTML; raises std::runtime_error naming it when it cannot.
  void ChargerFichier(const std::string& AChemin);

  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool AValeur);

  int LargeurPageTwips() const { return FLargeurPage; }
  int HauteurPageTwips() const { return FHauteurPage; }
  void SetTaillePage(int ALargeurTwips, int AHauteurTwips);
  static int TwipsVersPixels(int ATwips) { return ATwips * 96 / 1440; }
  static int PixelsVersTwips(int APixels) { return APixels * 1440 / 96; }
  // The height of the laid-out text, in pixels.
  int HauteurTexte() const;

  bool BarresInternes() const { return FBarresInternes; }
  void SetBarresInternes(bool AValeur);
  int DefilementX() const;
  int DefilementY() const;
  void SetDefilementX(int AValeur);
  void SetDefilementY(int AValeur);

  std::function<void(TRichEdit* ASender, const std::u16string& ALien)> OnLink;
  TNotifyEvent OnScroll;
  TNotifyEvent OnCaretMove;

  QTextBrowser* Editeur() const { return FEditeur; }

 private:
  QTextBrowser* FEditeur;
  bool FReadOnly = true;
  bool FBarresInternes = true;
  int FLargeurPage = 0;
  int FHauteurPage = 0;
};
