#pragma once
// IConsultationEtatModeExclusif: the exclusive-mode view of a process, published in the service
// locator by the part of a program that holds such a mode. While it says the mode is on, the server
// object runs no query (TRequeteReseau) received from a connection, and the application answers
// IsModeExclusifInfo from it. The controller's own start-up publishes none. Main thread only.
#include "foundation/objets/DictionnaireExtensions.h"

struct IConsultationEtatModeExclusif : IInterface {
  DECLARE_IID(IConsultationEtatModeExclusif, "{8217C525-0C06-40A9-97F1-7DDF2A77EF54}")
  // Whether the exclusive mode is on.
  virtual bool ModeExclusifActif() = 0;
  // The view's own Boolean query, told apart from the mode itself (IsModeExclusifInfo 1 and 2).
  virtual bool InfoModeExclusif() = 0;
};
DECLARE_OBTENIR(IConsultationEtatModeExclusif)

// The published view says the exclusive mode is on; false when none is published.
inline bool ModeExclusifEnCours() {
  Ref<IConsultationEtatModeExclusif> vue;
  return EssayerObtenirIConsultationEtatModeExclusif(vue) && vue && vue->ModeExclusifActif();
}
