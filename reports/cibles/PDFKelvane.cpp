/*
 * Builds a PDF in memory from recorded report pages, then finishes and delivers it. BeginDoc
 * settles the file name, the Encryption bits and the owner password and creates FEcriture;
 * DessinerPage replays one metafile per page on it; EndDoc closes it, passes the bytes to
 * ProtegerPDF and sends the result to the stream, the file or FDocument. A non-null FEcriture is
 * what marks a document as open, so pages can only be drawn between BeginDoc and EndDoc.
 */
#include "reports/cibles/PDFKelvane.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cstring>
#include <exception>
#include <filesystem>

#include "comm/login/CustomCodage.h"
#include "foundation/support/Encodage.h"
#include "foundation/support/RemplacementFichier.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"
#include "reports/cibles/ProtectionPDF.h"
#include "reports/impression/ExceptionsImpression.h"
#include "reports/moteur/Metafile.h"

namespace {

// The pages are laid out at this resolution on the PDF writer.
constexpr int kResolutionEcriture = 1200;

std::string Utf8(const String& S) { return Utf8Encode(S); }

// A fresh owner password: 10 characters drawn, repetition allowed, from the 31 allowed.
String NouveauMotDePasseProprietaire() {
  return TCustomCodage::GetRandomString(kLongueurMotDePasseProprietaire, false, {tcNum, tcMaj}, {});
}

}  // namespace

// Only the last component of the path is cleaned; the folder part is joined back in front of it.
String NomFichierPDFSur(const String& ANom) {
  if (ANom.empty()) return ANom;
  const std::filesystem::path chemin(Utf8(ANom));
  String fichier = NomFichierAscii(Utf8Decode(chemin.filename().string()));
  // No control character either: a NUL would cut the name short, extension included.
  std::erase_if(fichier, [](char16_t c) { return c < u' ' || c == u'\x7f'; });
  if (!chemin.has_parent_path()) return fichier;
  return Utf8Decode((chemin.parent_path() / Utf8(fichier)).string());
}

// The first four members form a chain: the painter draws on the writer, the writer writes to the
// buffer, and the buffer fills Octets. Members are destroyed in reverse order, so each user goes
// before what it uses; keep the declarations in this order.
struct TPDFKelvane::TEcriture {
  QByteArray Octets;
  QBuffer Tampon{&Octets};
  std::unique_ptr<QPdfWriter> Ecrivain;
  QPainter Peintre;
  Integer Pages = 0;

  TEcriture() {
    Tampon.open(QIODevice::WriteOnly);
    Ecrivain = std::make_unique<QPdfWriter>(&Tampon);
    Ecrivain->setResolution(kResolutionEcriture);
    Ecrivain->setPageMargins(QMarginsF(0, 0, 0, 0));
  }
  ~TEcriture() {
    if (Peintre.isActive()) Peintre.end();
  }
};

TPDFKelvane::TPDFKelvane() : InfoProducer(u"Kelvane"), InfoAuthor(u"Kelvane") {}

// Defined here because the header only declares TEcriture, and unique_ptr needs the complete type
// to delete it.
TPDFKelvane::~TPDFKelvane() = default;

void TPDFKelvane::SetSortieFichier(bool AValeur) {
  FSortieFichier = AValeur;
  if (!AValeur) Filename.clear();
}

// Only the pointer is kept, and it is first used in EndDoc, so the stream must live until then.
void TPDFKelvane::SetFluxSortie(TStream* AFlux) {
  Filename.clear();
  FSortieFichier = false;
  FFlux = AFlux;
}

bool TPDFKelvane::Printing() const { return FEcriture != nullptr; }

Integer TPDFKelvane::NombrePages() const { return FEcriture ? FEcriture->Pages : 0; }

void TPDFKelvane::BeginDoc() {
  Filename = NomFichierPDFSur(Filename);
  FOwnerPassword.clear();
  if (!DocModifiable) {
    // These changes stay in the public Encryption field after the document ends. From the initial
    // 0x0FE, a printable document gives 0x003 (encrypt and print) and a non-printable one 0x001.
    // wpLowQualityPrintOnly is left as the caller set it.
    Encryption |= wpEncryptFile;
    if (DocImprimable)
      Encryption |= wpEnablePrinting;
    else
      Encryption &= ~wpEnablePrinting;
    Encryption &= ~(wpEnableChanging | wpEnableCopying | wpEnableForms | wpEnableDocAssembly | wpEnableFormFieldFillIn |
                    wpEnableAccessibilityOp);
  }
  // Whatever asked for the encryption (this document's protection, an earlier one of the same
  // writer, the caller), it never goes without an owner password of its own: an empty one would
  // open the document with every right.
  if ((Encryption & wpEncryptFile) != 0) FOwnerPassword = NouveauMotDePasseProprietaire();
  FDocument.clear();
  // A document still open at this point is dropped without being written.
  FEcriture = std::make_unique<TEcriture>();
}

void TPDFKelvane::DessinerPage(Integer X, Integer Y, Integer W, Integer H, const TMetafile& APage,
                               Integer AResolutionX, Integer AResolutionY) {
  if (!FEcriture) throw EExceptionImpression(u"Aucun document PDF n'est ouvert");
  // The page size in points: the recording's own physical size, or the one given.
  QSizeF points;
  // The recording's size is in hundredths of a millimetre, 2540 to the inch: a width of 21000
  // gives 21000 * 72 / 2540, about 595.3 points.
  if (W == 0 && H == 0 && AResolutionX == 0 && AResolutionY == 0)
    points = QSizeF(APage.MMWidth() * 72.0 / 2540.0, APage.MMHeight() * 72.0 / 2540.0);
  else
    points = QSizeF(W, H);
  if (points.width() <= 0 || points.height() <= 0) throw EExceptionImpression(u"Page PDF sans dimension");
  TEcriture& e = *FEcriture;
  const QPageSize taille(points, QPageSize::Point, QString(), QPageSize::ExactMatch);
  // The layout must be set before begin or newPage, because it applies to the page started next;
  // this lets each page have its own size.
  e.Ecrivain->setPageLayout(QPageLayout(taille, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  if (e.Pages == 0) {
    if (!e.Peintre.begin(e.Ecrivain.get())) throw EExceptionImpression(u"Le document PDF ne peut pas commencer");
  } else {
    e.Ecrivain->newPage();
  }
  ++e.Pages;
  // From points to the writer's pixels.
  const qreal echelle = kResolutionEcriture / 72.0;
  // One point is 1200 / 72, about 16.67 pixels. Adding 0.5 before the cast rounds to the nearest
  // pixel: 595.3 points give 9921.67, hence 9922.
  const auto px = [echelle](qreal v) { return static_cast<Integer>(v * echelle + 0.5); };
  const qreal x = (W == 0 && H == 0) ? 0 : X;
  const qreal y = (W == 0 && H == 0) ? 0 : Y;
  APage.DessinerEtire(e.Peintre, Rect(px(x), px(y), px(x + points.width()), px(y + points.height())));
}

void TPDFKelvane::EndDoc() {
  if (!FEcriture) return;
  // Taking the writer out of the member first means that Printing() is false from here on, even if
  // a later step throws, and a second EndDoc does nothing.
  std::unique_ptr<TEcriture> ecriture = std::move(FEcriture);
  const String owner = std::move(FOwnerPassword);
  FOwnerPassword.clear();
  if (ecriture->Pages == 0) return;
  // The order matters: ending the painter makes the writer complete the PDF, and the writer must
  // be gone before its buffer is closed. Octets is complete only after that.
  ecriture->Peintre.end();
  ecriture->Ecrivain.reset();
  ecriture->Tampon.close();

  TParametresProtectionPDF parametres;
  parametres.Producer = Utf8(InfoProducer);
  parametres.Author = Utf8(InfoAuthor);
  parametres.Chiffrer = (Encryption & wpEncryptFile) != 0;
  if (parametres.Chiffrer) {
    parametres.MotDePasseUtilisateur = Utf8(UserPassword);
    parametres.MotDePasseProprietaire = Utf8(owner);
    parametres.Accessibilite = (Encryption & wpEnableAccessibilityOp) != 0;
    parametres.Copie = (Encryption & wpEnableCopying) != 0;
    parametres.Assemblage = (Encryption & wpEnableDocAssembly) != 0;
    parametres.Annotations = (Encryption & wpEnableForms) != 0;
    parametres.Formulaires = (Encryption & wpEnableFormFieldFillIn) != 0;
    parametres.Modification = (Encryption & wpEnableChanging) != 0;
    // The low-quality bit counts only when printing is granted; without wpEnablePrinting the
    // result is Aucune whatever that bit says.
    parametres.Impression = (Encryption & wpEnablePrinting) == 0        ? TImpressionPermisePDF::Aucune
                            : (Encryption & wpLowQualityPrintOnly) != 0 ? TImpressionPermisePDF::BasseQualite
                                                                        : TImpressionPermisePDF::Complete;
  }
  std::vector<unsigned char> resultat;
  try {
    resultat = ProtegerPDF(ecriture->Octets.constData(), static_cast<std::size_t>(ecriture->Octets.size()), parametres);
  } catch (const std::exception& e) {
    throw EExceptionImpression(u"Document PDF impossible à écrire : " + Utf8Decode(e.what()));
  }
  const Byte* debut = resultat.data();
  const auto taille = static_cast<Int64>(resultat.size());
  if (FFlux != nullptr) {
    FFlux->WriteBuffer(debut, taille);
  } else if (FSortieFichier) {
    TRemplacementFichier fichier(Filename);
    // The steps run in this order and the first failure skips the rest, so CodeErreur is read
    // right after the step that failed.
    if (!fichier.Creer() || !fichier.Ecrire(debut, taille) || !fichier.Valider())
      throw EExceptionImpression(u"Fichier \"" + Filename + u"\" impossible à écrire : " +
                                 Utf8Decode(std::strerror(fichier.CodeErreur())));
  } else {
    FDocument.assign(debut, debut + taille);
  }
}
