/*
 * Shows an explanation, an error message and an HTML page in a modal dialog. InitialiserFrame
 * builds two labels above a read-only viewer and restricts the viewer before any page reaches it.
 * The free function at the end creates the dialog, fills the frame through its three setters, then
 * fits and shows it.
 */
#include "internet/majclient/ecrans/FrameAfficHtml.h"

#include <QTextBrowser>
#include <QTextDocument>
#include <QVariant>

#include <memory>

#include "foundation/support/ResourceString.h"
#include "internet/majclient/ecrans/OutilsEcrans.h"
#include "platform/vcl/controles/Messages.h"
#include "ui/controls/dialogues/KvBoiteDeDialogue.h"

RESOURCESTRING(FrameAfficHtml_RS_Erreur, u"Erreur : ");

namespace {

constexpr int KLargeurAfficHtml = 640, KHauteurAfficHtml = 420, KHauteurLigneAfficHtml = 20;

// A page whose pictures, style sheets and other resources are never loaded: the viewer would
// otherwise read the files a page names.
class TDocumentSansRessources : public QTextDocument {
 public:
  using QTextDocument::QTextDocument;

 protected:
  // QTextDocument calls this for the pictures and style sheets a page names; the empty result
  // leaves them unresolved, whatever the type or the URL.
  QVariant loadResource(int, const QUrl&) override { return {}; }
};

}  // namespace

TFrameAfficHtml::TFrameAfficHtml(TWinControl* AParent) : TKvSkinFrame(AParent) {}

TFrameAfficHtml::~TFrameAfficHtml() = default;

void TFrameAfficHtml::InitialiserFrame() {
  SetBounds(Left(), Top(), KLargeurAfficHtml, KHauteurAfficHtml);
  SetBorderWidth(6);
  ExplicationErreurComp = CreerEnfantEnHautSvcMaj<TLabel>(this, KHauteurLigneAfficHtml);
  MessageErreurComp = CreerEnfantEnHautSvcMaj<TLabel>(this, KHauteurLigneAfficHtml);
  for (TLabel* label : {ExplicationErreurComp, MessageErreurComp}) {
    label->WordWrap = true;
    // An ampersand in a message is then displayed as it is, not taken as the mark of a shortcut
    // key.
    label->ShowAccelChar = false;
  }
  TFont gras = ExplicationErreurComp->Font;
  gras.Style = fsBold;
  ExplicationErreurComp->SetFont(gras);
  WebBrowser1 = CreerEnfantSvcMaj<TRichEdit>(this);
  // The viewer starts below the two 20-pixel labels: top 40, height 420 - 40 = 380. The client
  // alignment then makes it follow the dialog when that is resized.
  WebBrowser1->SetBounds(0, 2 * KHauteurLigneAfficHtml, KLargeurAfficHtml, KHauteurAfficHtml - 2 * KHauteurLigneAfficHtml);
  WebBrowser1->SetAlign(TAlign::alClient);
  WebBrowser1->SetReadOnly(true);
  QTextBrowser* editeur = WebBrowser1->Editeur();
  // The editor is the document's parent and so destroys it. The replacement must precede
  // AfficherContenuHtml, since a page set earlier would belong to the former document.
  editeur->setDocument(new TDocumentSansRessources(editeur));
  // Both settings are needed: the first stops a click from navigating inside the viewer, the
  // second keeps links from being handed to an outside program.
  editeur->setOpenLinks(false);
  editeur->setOpenExternalLinks(false);
}

void TFrameAfficHtml::SetExplication(const String& AExplication) { ExplicationErreurComp->SetCaption(AExplication); }

void TFrameAfficHtml::SetMessageErreur(const String& AMessageErreur) {
  MessageErreurComp->SetCaption(FrameAfficHtml_RS_Erreur.Texte() + AMessageErreur);
}

void TFrameAfficHtml::AfficherContenuHtml(const String& AContenu) { WebBrowser1->SetTexteRiche(AContenu); }

void AfficherExplicationHtml(const String& ATitre, const String& AExplication, const String& AMessageErreur,
                             const String& AContenuHtml) {
  std::unique_ptr<TKvSkinBoiteDeDialogue> boite = CreerBoiteDeDialogue<TKvSkinBoiteDeDialogue>(
      BD(KvBFermer), ATitre, ClasseCadre<TFrameAfficHtml>(), nullptr, SkinDataEcransSvcMaj());
  auto& frame = static_cast<TFrameAfficHtml&>(*boite->Cadre());
  frame.SetExplication(AExplication);
  frame.SetMessageErreur(AMessageErreur);
  frame.AfficherContenuHtml(AContenuHtml);
  boite->Resizeable = true;
  boite->AjusterTailleAuCadre();
  boite->Afficher(true);
}
