/*
 * Builds the exception for a report that printed nothing, and decides what the user sees of a
 * caught one: silence, a message, or a refusal that leaves it to the caller.
 */
#include "reports/impression/ExceptionsImpression.h"

#include "application/messages/MessagesSimples.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(ChainesImpression_RS_AucuneDonneeAImprimer, u"Aucune donnée à imprimer !");

EExceptionImpressionAucuneDonnee::EExceptionImpressionAucuneDonnee()
    : EExceptionImpressionAnnoncee(ChainesImpression_RS_AucuneDonneeAImprimer) {}

bool TExceptionImpression::Traiter(const std::exception& E) {
  if (dynamic_cast<const EExceptionImpressionInterruption*>(&E) != nullptr) return true;
  // Tested before its base EExceptionImpressionAnnoncee, whose cast would also match it and show a
  // message.
  if (dynamic_cast<const EExceptionImpressionErreur*>(&E) != nullptr) return true;
  // "Aucune donnée" and every other announced error: the message under an empty title.
  if (const auto* annoncee = dynamic_cast<const EExceptionImpressionAnnoncee*>(&E)) {
    AfficherInformationAvecTitre(annoncee->Message(), String());
    return true;
  }
  return false;
}
