#pragma once
// TOffuscateurJavascript: reduces a script or a style sheet token by token. The text is cut into
// sections (TParseurCodeJs, TSections); the passes asked for run in this order: debug zones (while
// the list is built), comments, assert calls, whitespace, line length; the sections are then
// written back into a text allocated once. Identifiers and literals keep their text. The assert
// and whitespace passes apply to scripts only; with the style-sheet language "//" is no comment.
// The optional trace is not owned. Main thread only; one reducer per call.
#include <memory>

#include "foundation/support/Types.h"
#include "web/minification/Sections.h"
#include "web/minification/TypesOffuscation.h"

class TMemoryStream;
class TStream;
class TTraceSimple;

class TOffuscateurJavascript {
 public:
  explicit TOffuscateurJavascript(TypeLangageOffuscation ALangage, TTraceSimple* ATrace = nullptr)
      : FTrace(ATrace), FLangage(ALangage) {}

  // The reduced text; ANbMaxCaracteresLigne > 0 breaks lines after a ";" to keep them shorter.
  String OffuscerChaine(std::u16string_view AChaine, const String& ANomFichier, Integer ANbMaxCaracteresLigne,
                        TypeOptionsOffuscation AOptions);
  // Reads the stream as UTF-8 text (a byte-order mark is skipped) and returns a new memory stream
  // holding the reduced text in UTF-8, without a mark.
  std::unique_ptr<TMemoryStream> OffuscerStream(const String& ANomFichier, TStream* AStream,
                                                Integer ANbMaxCaracteresLigne, TypeOptionsOffuscation AOptions);

  // The passes, for tests and for callers that hold a list of their own.
  static void ConstruireListe(TSections& ASections, std::u16string_view AChaine, bool ADoubleSlashEstCommentaire,
                              bool ASupprimerZonesDebug);
  static void SupprimerCommentaires(TSections& ASections);
  void SupprimerAssert(TSections& ASections);
  static void SupprimerCaracteresInutiles(TSections& ASections);
  static void LimiterLongueurLignes(TSections& ASections, Integer ANbMaxCaracteresLigne);
  // The sections written back: CR LF before a section with a line break, then its blanks and token.
  static String Ecrire(const TSections& ASections);

 private:
  TTraceSimple* FTrace;
  TypeLangageOffuscation FLangage;
};
