// TNetBase: reading a whole base received as one stream.
#include "foundation/support/ResourceString.h"
#include "store/fichier/NetBase.h"
#include "store/netbase/NetException.h"
#include "store/tables/AgregationErreurs.h"

RESOURCESTRING(NetBase_RS_ErreursLireBaseDepuisStream, u"Erreurs LireBaseDepuisStream");
RESOURCESTRING(NetBase_RS_FluxIllisible, u"Flux de base illisible");

// Runs the ordinary LireBase on an in-memory copy of the stream, then reads the user parameters
// from the second formatter. A failure of the base read is rethrown to the caller, while a failure
// in the parameters is only added to the returned result.
Ref<IErreur> TNetBase::LireBaseDepuisStream(IBinaryFormatter* ASource, IBinaryFormatter* AParametres,
                                            IProgressionNetBase* AProgression) {
  Ref<IErreur> resultat;
  const String titre = NetBase_RS_ErreursLireBaseDepuisStream.Texte();
  DebuterPhase(kPhaseLectureFlux);
  try {
    // The read works on the bytes of the stream, put in the place of the base's file meanwhile.
    auto* memoire = new TMemoryStream;
    auto copie = std::make_unique<TFichierReseau>(memoire, true);
    Ref<IResultat> illisible = CreerResultat<TErreur>(NetBase_RS_FluxIllisible.Texte());
    try {
      // A null source and a negative return count as unreadable; a result of 0 passes and is left
      // for LireBase to judge.
      if (ASource == nullptr || ASource->LireFlux(memoire) < 0) throw EExceptionAbandonLecture(ErreurInconnue, illisible);
    } catch (const EExceptionAbandonLecture&) {
      // Rethrown untouched, so that the handler below does not add the message of this exception
      // to the result it already carries.
      throw;
    } catch (const Exception& e) {
      illisible->AjouterResultat(CreerResultat<TErreur>(e.Message()));
      throw EExceptionAbandonLecture(ErreurInconnue, illisible);
    }
    // Copying leaves the position at the end of the bytes, and the read has to start at the first
    // one.
    memoire->SetPosition(0);
    std::unique_ptr<TFichierReseau> reel = FFichier->SetFichierReseau(std::move(copie));
    // Declared after reel, so it is destroyed before it: the real file goes back into FFichier on
    // normal exit and on exception alike, and before the outer catch runs.
    struct TRestitution {
      TFichierNetBase* Fichier;
      std::unique_ptr<TFichierReseau>& Reel;
      ~TRestitution() { Fichier->SetFichierReseau(std::move(Reel)); }
    } restitution{FFichier.get(), reel};
    if (AProgression != nullptr) AProgression->SetMaximum(NombreNetDonnees() + 1);
    AjouterErreurTexte(LireBase(AProgression).get(), resultat, titre);
  } catch (const Exception& e) {
    Ref<IErreur> r;
    AjouterErreurTexte(CreerErreur(e.Message()).get(), r, titre);
    Observer(r.get());
    FinirPhase(kPhaseLectureFlux);
    throw;
  }
  if (FEtat & (1u << kPhaseLectureComplete)) SetVersion(GetVersionApplication(), false);
  if (Ref<IFormatter> parametres = Supports<IFormatter>(AParametres)) {
    try {
      AjouterErreurTexte(LireParametresUtilisateur(parametres.get()).get(), resultat, titre);
    } catch (const Exception& e) {
      // The base itself is already read, so defaults replace whatever part of the parameters was
      // taken before the failure.
      AjouterErreurTexte(CreerErreur(e.Message()).get(), resultat, titre);
      ParametresUtilisateurParDefaut();
    }
    Lever(evt_FinLectureParametresUtilisateurs);
    AjouterErreurTexte(ApresParametresUtilisateur().get(), resultat, titre);
  }
  ApresChargementBase();
  Lever(evt_FinLectureBase);
  VerifierApresLecture(resultat);
  // The observer is told only after the read, the parameters and the verification have run.
  Observer(resultat.get());
  FinirPhase(kPhaseLectureFlux);
  return resultat;
}
