#pragma once
// The print exceptions: silent aborts of a printable (EAbortImpression, EAbortImpressionSource),
// engine errors (EExceptionImpression), the user's interruption, the errors meant for the user
// (EExceptionImpressionAnnoncee and its two kinds), and TExceptionImpression::Traiter, which turns a
// caught exception into what the user sees.
#include "foundation/support/Exception.h"

DECLARE_EXCEPTION(EAbortImpression, EAbort)
DECLARE_EXCEPTION(EAbortImpressionSource, EAbortImpression)
DECLARE_EXCEPTION(EExceptionImpression, Exception)
DECLARE_EXCEPTION(EExceptionImpressionInterruption, EExceptionImpression)
DECLARE_EXCEPTION(EExceptionImpressionAnnoncee, EExceptionImpression)
DECLARE_EXCEPTION(EExceptionImpressionErreur, EExceptionImpressionAnnoncee)

// No printable printed any block: always "Aucune donnée à imprimer !", whatever a caller would
// have liked to say.
class EExceptionImpressionAucuneDonnee : public EExceptionImpressionAnnoncee {
  DECLARE_CLASS(EExceptionImpressionAucuneDonnee, EExceptionImpressionAnnoncee)

 public:
  EExceptionImpressionAucuneDonnee();
  [[noreturn]] void Raise() const override { throw *this; }
  Exception* Clone() const override { return new EExceptionImpressionAucuneDonnee(*this); }
};

class TExceptionImpression {
 public:
  TExceptionImpression() = delete;
  // True when the exception is dealt with: an interruption or a printable's error silently, an
  // announced error by showing its message under an empty title. False for anything else (the
  // caller raises it again).
  static bool Traiter(const std::exception& E);
};
