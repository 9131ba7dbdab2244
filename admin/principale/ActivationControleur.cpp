#include "admin/principale/ActivationControleur.h"

#include "application/messages/MessagesSimples.h"
#include "foundation/support/String.h"

namespace {

// Tries AEssai until it succeeds or the error raised asks for no other try. An error of the
// server (EErreur) decides through its own handling; any other exception object is shown once and
// ends the tries; what is not an exception object goes on to the caller.
template <class EErreur, class TContexte, class F>
bool EssayerJusquAuRefus(TContexte& AContexte, F AEssai) {
  bool reussi = false;
  bool reessayer = false;
  do {
    try {
      // A refusal answered without an error is a failure without another try.
      reussi = AEssai(AContexte);
    } catch (EErreur& e) {
      reessayer = e.GererErreur(AContexte);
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
  return EssayerJusquAuRefus<EErreurActivationServeur>(
      contexte, [&](TypeContexteActivation& AContexte) { return AGestionPublication->MettreEnService(AContexte); });
}

bool ActiverControleurAuDemarrage(IGestionPublicationControleur* AGestionPublication) {
  TypeContexteActivation contexte = TypeContexteActivation::Creer({}, false, false);
  return EssayerJusquAuRefus<EErreurActivationServeur>(contexte, [&](TypeContexteActivation& AContexte) {
    return AGestionPublication->MettreEnServiceAuDemarrage(AContexte);
  });
}

bool DesactiverControleur(IGestionPublicationControleur* AGestionPublication, bool AForcer) {
  TypeContexteDesactivation contexte = TypeContexteDesactivation::Creer({}, MDA_ArretFonctionServeur, !AForcer);
  return EssayerJusquAuRefus<EErreurDesactivationServeur>(
      contexte, [&](TypeContexteDesactivation& AContexte) { return AGestionPublication->ArreterMiseEnService(AContexte); });
}
