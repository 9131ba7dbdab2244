/*
 * Opens an in-place entry for a port, strips the spaces from what was typed and has it judged.
 * SaisirPort runs the steps in order: any entry already open is ended first, then the text is
 * taken, cleaned and passed to VerifierPort, whose answer becomes its own. The mouse click that
 * closed the entry is replayed last, depending on that answer.
 */
#include "admin/publication/SaisiePort.h"

#include <algorithm>

#include "application/messages/MessagesSimples.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "ui/controls/saisie/GestionSaisies.h"
#include "ui/lists/grille/RoutinesSaisie.h"

RESOURCESTRING(SaisiePort_RS_ServiceIntrouvable_S,
               u"Impossible de trouver le service %s. Vérifier l'orthographe ou définir le service.");
RESOURCESTRING(SaisiePort_RS_PortInvalide_D, u"%d n'est pas un numéro de port valide.");
// The text says TCP whatever the protocol.
RESOURCESTRING(SaisiePort_RS_PortReserve_D,
               u"%d est un numéro de port TCP réservé. Il est possible que cela pose des problèmes de compatibilité "
               u"avec d'autres applications.");

namespace {
constexpr int KLongueurMaxPort = 30;
}  // namespace

String SansEspaces(const String& ATexte) {
  String resultat = ATexte;
  resultat.erase(std::remove(resultat.begin(), resultat.end(), u' '), resultat.end());
  return resultat;
}

// The result only says whether the text may be stored, so a message can go with either answer: an
// unknown service is reported and still accepted, while 70000 is reported and refused.
bool VerifierPort(const String& APort, TypeProtocolePort AProtocole, bool ASansAvertissement) {
  Integer port = 0;
  switch (ConvertirPort(APort, AProtocole, port)) {
    case RCP_PortDynamique:
      return true;
    case RCP_ServiceInconnu:
      AfficherErreur(Format(SaisiePort_RS_ServiceIntrouvable_S.Texte(), {APort}));
      return true;
    case RCP_HorsLimites:
      AfficherErreur(Format(SaisiePort_RS_PortInvalide_D.Texte(), {port}));
      return false;
    case RCP_PortEnregistre:
      if (!ASansAvertissement) AfficherErreur(Format(SaisiePort_RS_PortReserve_D.Texte(), {port}));
      return true;
  }
  return false;
}

bool SaisirPort(String& APort, TypeProtocolePort AProtocole, TWinControl* AControle, const TRect& ARect,
                bool ASansAvertissement) {
  if (TSingletonGestionSaisies::SortirSiEnSaisie(false)) return false;
  std::u16string texte = APort;
  TypeToucheDeValidation touche = TypeToucheDeValidation::tvAucune;
  bool verifie = false, resultat = false;
  // The comparison is made before the spaces are removed: "80 80" typed over "8080" counts as a
  // change, is checked, and gives "8080" back.
  if (SaisirTexteSurPlace(AControle, ARect, KLongueurMaxPort, true, true, nullptr, touche, texte, nullptr, true) &&
      texte != APort) {
    // APort is overwritten before the check, so after a refusal it holds the refused text; callers
    // must use it only on True.
    APort = SansEspaces(texte);
    verifie = true;
    resultat = VerifierPort(APort, AProtocole, ASansAvertissement);
  }
  // The click that left the field (the entry swallowed it) does what it was for once the port is
  // stored; a refused port keeps it from acting on the old one.
  if (resultat || !verifie) TSingletonGestionSaisies::RejouerClicDeSortie();
  return resultat;
}
