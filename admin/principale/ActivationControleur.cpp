#include "admin/principale/ActivationControleur.h"

#include "application/messages/MessagesSimples.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "web/journaux/fenetre/JournalisationFenetre.h"

RESOURCESTRING(ActivationControleur_RS_JActivation, u"Mise en service du contrôleur");
RESOURCESTRING(ActivationControleur_RS_JDesactivation, u"Arrêt de la mise en service");
RESOURCESTRING(ActivationControleur_RS_JDesactivationAnnulee, u"Arrêt de la mise en service annulé par l'administrateur");

namespace {

// Tries AEssai until it succeeds or the error raised asks for no other try. An error of the
// server (EErreur) decides through its own handling; any other exception object is shown once and
// ends the tries; what is not an exception object goes on to the caller. ARefuse tells whether
// the tries ended on a recoverable error whose question the administrator answered No: his own
// choice, not a failure.
template <class EErreur, class TContexte, class F>
bool EssayerJusquAuRefus(TContexte& AContexte, F AEssai, bool* ARefuse = nullptr) {
  bool reussi = false;
  bool reessayer = false;
  if (ARefuse != nullptr) *ARefuse = false;
  do {
    // Only the error of this try may ask for another one.
    reessayer = false;
    try {
      // A refusal answered without an error is a failure without another try.
      reussi = AEssai(AContexte);
    } catch (EErreur& e) {
      reessayer = e.GererErreur(AContexte);
      if (ARefuse != nullptr) *ARefuse = e.Recuperable() && !reessayer;
    } catch (const Exception& e) {
      AfficherErreur(e.Message());
      reessayer = false;
    } catch (const std::exception& e) {
      AfficherErreur(Utf8Decode(e.what()));
      reessayer = false;
    }
  } while (!reussi && reessayer);
  return reussi;
}

}  // namespace

bool ActiverControleur(IGestionPublicationControleur* AGestionPublication) {
  TypeContexteActivation contexte = TypeContexteActivation::Creer({}, false, false);
  return JournaliserActionFenetre(
      EssayerJusquAuRefus<EErreurActivationServeur>(
          contexte, [&](TypeContexteActivation& AContexte) { return AGestionPublication->MettreEnService(AContexte); }),
      ActivationControleur_RS_JActivation.Texte());
}

bool ActiverControleurAuDemarrage(IGestionPublicationControleur* AGestionPublication) {
  TypeContexteActivation contexte = TypeContexteActivation::Creer({}, false, false);
  const bool actif = EssayerJusquAuRefus<EErreurActivationServeur>(contexte, [&](TypeContexteActivation& AContexte) {
    return AGestionPublication->MettreEnServiceAuDemarrage(AContexte);
  });
  // Left out of service by an administrator's stop, the controller was not asked to start: only a
  // start made is history.
  if (actif) JournaliserActionFenetre(true, ActivationControleur_RS_JActivation.Texte());
  return actif;
}

bool DesactiverControleur(IGestionPublicationControleur* AGestionPublication, bool AForcer) {
  TypeContexteDesactivation contexte = TypeContexteDesactivation::Creer({}, MDA_ArretFonctionServeur, !AForcer);
  bool refuse = false;
  const bool arrete = EssayerJusquAuRefus<EErreurDesactivationServeur>(
      contexte, [&](TypeContexteDesactivation& AContexte) { return AGestionPublication->ArreterMiseEnService(AContexte); },
      &refuse);
  if (!arrete && refuse) {
    JournaliserActionFenetre(true, ActivationControleur_RS_JDesactivationAnnulee.Texte());
    return false;
  }
  return JournaliserActionFenetre(arrete, ActivationControleur_RS_JDesactivation.Texte());
}
