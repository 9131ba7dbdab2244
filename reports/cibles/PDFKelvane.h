#pragma once
// TPDFKelvane: the program's own PDF writer. Pages recorded by the report engine (TMetafile) are
// replayed on a PDF writer in memory; at the end of the document the PDF gets its document
// information (Producer and Author "Kelvane") and, unless it is left modifiable, its protection:
// AES-256 with a fresh random owner password that is never shown nor kept, an optional user
// password and the permissions named by Encryption. The result goes to a file (whose name is made
// safe), to a stream, or stays in memory. Main thread only, with a GUI application.
#include <memory>

#include "foundation/support/Types.h"

class TMetafile;
class TStream;

// The protection of a PDF, as a set of bits.
using TypeChiffrementPDF = Cardinal;
constexpr TypeChiffrementPDF wpEncryptFile = 0x001;
constexpr TypeChiffrementPDF wpEnablePrinting = 0x002;
constexpr TypeChiffrementPDF wpEnableChanging = 0x004;
constexpr TypeChiffrementPDF wpEnableCopying = 0x008;
constexpr TypeChiffrementPDF wpEnableForms = 0x010;
constexpr TypeChiffrementPDF wpEnableDocAssembly = 0x020;
constexpr TypeChiffrementPDF wpEnableFormFieldFillIn = 0x040;
constexpr TypeChiffrementPDF wpEnableAccessibilityOp = 0x080;
constexpr TypeChiffrementPDF wpLowQualityPrintOnly = 0x100;
// Before any protection is chosen: not encrypted, everything granted.
constexpr TypeChiffrementPDF kChiffrementPDFInitial = wpEnablePrinting | wpEnableChanging | wpEnableCopying |
                                                      wpEnableForms | wpEnableDocAssembly | wpEnableFormFieldFillIn |
                                                      wpEnableAccessibilityOp;

// The characters of the owner password, and its length.
inline constexpr char16_t kCaracteresMotDePasseProprietaire[] = u"23456789ABCDEFGHJKMNPQRSTUVWXYZ";
constexpr Integer kLongueurMotDePasseProprietaire = 10;

// The folder part of the name followed by its file-name part made safe (NomFichierAscii, without
// control characters).
String NomFichierPDFSur(const String& ANom);

class TPDFKelvane {
 public:
  // The output goes to the file named by Filename; producer and author "Kelvane".
  TPDFKelvane();
  ~TPDFKelvane();
  TPDFKelvane(const TPDFKelvane&) = delete;
  TPDFKelvane& operator=(const TPDFKelvane&) = delete;

  String Filename;
  String InfoProducer;
  String InfoAuthor;
  TypeChiffrementPDF Encryption = kChiffrementPDFInitial;
  // Needed to open the document; empty: none.
  String UserPassword;
  // The document grants printing / is left without protection.
  bool DocImprimable = true;
  bool DocModifiable = false;

  bool SortieFichier() const { return FSortieFichier; }
  bool InMemoryMode() const { return !FSortieFichier && FFlux == nullptr; }
  // With false the name is emptied and the document stays in memory (Document()).
  void SetSortieFichier(bool AValeur);
  // The document goes to that stream (not owned; none: back to memory); the name is emptied.
  void SetFluxSortie(TStream* AFlux);

  // Makes the name safe, chooses the protection and opens a document.
  void BeginDoc();
  // Adds one page drawn from the recording, placed at (X, Y) with the size W × H in points; with
  // W, H and both resolutions 0, the page takes the physical size of the recording. The
  // resolutions are those the recording is replayed at (0: its own).
  void DessinerPage(Integer X, Integer Y, Integer W, Integer H, const TMetafile& APage, Integer AResolutionX,
                    Integer AResolutionY);
  // Closes the document and writes it out; a document without page writes nothing. Raises
  // EExceptionImpression, with the system's reason, when it cannot be written.
  void EndDoc();
  // A document is open.
  bool Printing() const;
  Integer NombrePages() const;
  // The last document written in memory.
  const TBytes& Document() const { return FDocument; }
  // The owner password of the open document (for the checks of the tests only): never shown, never
  // stored.
  const String& OwnerPasswordCourant() const { return FOwnerPassword; }

 private:
  struct TEcriture;
  std::unique_ptr<TEcriture> FEcriture;
  bool FSortieFichier = true;
  TStream* FFlux = nullptr;
  String FOwnerPassword;
  TBytes FDocument;
};
