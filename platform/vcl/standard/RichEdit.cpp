#include "platform/vcl/standard/RichEdit.h"

#include <QFile>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>

#include <stdexcept>

#include "platform/vcl/graphique/GraphiquesQt.h"

TRichEdit::TRichEdit(TWinControl* AParent) : TControleQt(AParent), FEditeur(new QTextBrowser) {
  TabStop = true;
  FEditeur->setFrameShape(QFrame::NoFrame);
  FEditeur->setFont(VersQFont(Font));
  // Links go to OnLink only: the editor never follows or opens them.
  FEditeur->setOpenLinks(false);
  FEditeur->setOpenExternalLinks(false);
  FEditeur->document()->setDocumentMargin(0);
  QObject::connect(FEditeur, &QTextBrowser::anchorClicked, FEditeur, [this](const QUrl& ALien) {
    if (OnLink) OnLink(this, DeQString(ALien.toString()));
  });
  auto defilement = [this] {
    if (OnScroll) OnScroll(this);
  };
  QObject::connect(FEditeur->verticalScrollBar(), &QScrollBar::valueChanged, FEditeur, defilement);
  QObject::connect(FEditeur->horizontalScrollBar(), &QScrollBar::valueChanged, FEditeur, defilement);
  QObject::connect(FEditeur, &QTextBrowser::cursorPositionChanged, FEditeur, [this] {
    if (OnCaretMove) OnCaretMove(this);
  });
  QObject::connect(FEditeur, &QTextBrowser::textChanged, FEditeur, [this] { Change(); });
  Installer(FEditeur);
  SetReadOnly(true);
  SetColor(clWhite);
}

std::u16string TRichEdit::TexteRiche() const { return DeQString(FEditeur->document()->toHtml()); }

void TRichEdit::SetTexteRiche(const std::u16string& AHtml) { FEditeur->setHtml(VersQString(AHtml)); }

std::u16string TRichEdit::Text() const { return DeQString(FEditeur->toPlainText()); }

void TRichEdit::SetText(const std::u16string& AText) { FEditeur->setPlainText(VersQString(AText)); }

void TRichEdit::ChargerFichier(const std::string& AChemin) {
  QFile fichier(QString::fromStdString(AChemin));
  if (!fichier.open(QIODevice::ReadOnly)) throw std::runtime_error("Impossible de lire " + AChemin);
  FEditeur->setHtml(QString::fromUtf8(fichier.readAll()));
}

void TRichEdit::SetReadOnly(bool AValeur) {
  FReadOnly = AValeur;
  FEditeur->setReadOnly(AValeur);
  FEditeur->setTextInteractionFlags(AValeur ? Qt::LinksAccessibleByMouse : Qt::TextEditorInteraction | Qt::LinksAccessibleByMouse);
}

void TRichEdit::SetTaillePage(int ALargeurTwips, int AHauteurTwips) {
  FLargeurPage = std::max(0, ALargeurTwips);
  FHauteurPage = std::max(0, AHauteurTwips);
  FEditeur->setLineWrapMode(QTextEdit::FixedPixelWidth);
  FEditeur->setLineWrapColumnOrWidth(TwipsVersPixels(FLargeurPage));
}

int TRichEdit::HauteurTexte() const {
  QTextDocument* document = FEditeur->document();
  if (FLargeurPage > 0) document->setTextWidth(TwipsVersPixels(FLargeurPage));
  return int(document->size().height() + 0.5);
}

void TRichEdit::SetBarresInternes(bool AValeur) {
  FBarresInternes = AValeur;
  const Qt::ScrollBarPolicy politique = AValeur ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
  FEditeur->setVerticalScrollBarPolicy(politique);
  FEditeur->setHorizontalScrollBarPolicy(politique);
}

int TRichEdit::DefilementX() const { return FEditeur->horizontalScrollBar()->value(); }
int TRichEdit::DefilementY() const { return FEditeur->verticalScrollBar()->value(); }
void TRichEdit::SetDefilementX(int AValeur) { FEditeur->horizontalScrollBar()->setValue(AValeur); }
void TRichEdit::SetDefilementY(int AValeur) { FEditeur->verticalScrollBar()->setValue(AValeur); }
