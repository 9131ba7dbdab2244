#pragma once
// TFrameAfficHtml: the explanation of a failed update, top to bottom: the explanation, the error
// ("Erreur : " and its message) and an HTML page (what a proxy answered in place of the
// download) in a viewer that runs no script, follows no link and loads nothing, neither remote
// nor local: a picture or style sheet the page names is left out. Main thread only.
#include "platform/vcl/standard/Label.h"
#include "platform/vcl/standard/RichEdit.h"
#include "ui/controls/fenetres/KvFrame.h"

class TFrameAfficHtml : public TKvSkinFrame {
 public:
  explicit TFrameAfficHtml(TWinControl* AParent = nullptr);
  ~TFrameAfficHtml() override;

  void SetExplication(const String& AExplication);
  // "Erreur : " followed by the text.
  void SetMessageErreur(const String& AMessageErreur);
  void AfficherContenuHtml(const String& AContenu);

  TLabel* ExplicationErreurComp = nullptr;
  TLabel* MessageErreurComp = nullptr;
  TRichEdit* WebBrowser1 = nullptr;

 protected:
  void InitialiserFrame() override;
};

// The modal dialog around a TFrameAfficHtml, owned by the application, with the skin of the
// published skin manager and the single button "Fermer"; resizable, fitted to its frame, freed
// once closed.
void AfficherExplicationHtml(const String& ATitre, const String& AExplication, const String& AMessageErreur,
                             const String& AContenuHtml);
