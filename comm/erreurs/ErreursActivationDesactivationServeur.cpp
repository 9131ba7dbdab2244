/*
 * Gives the errors that block a server's start or stop their serialisation, their display and
 * their reaction to a context. An error may be raised in one process, written field by field and
 * recreated in another, where GererErreur is called on it. That method returns true only after
 * clearing one check in the context, so that the caller can try again without meeting the same
 * refusal. The display depends on a process-wide detector that the application installs
 * beforehand.
 */
#include "comm/erreurs/ErreursActivationDesactivationServeur.h"

#include "application/messages/MessagesSimples.h"

// All the classes of the header have their line here, intermediate bases included; a class added
// there needs one too.
ENREGISTRER_CLASSE_SERIALISABLE(EErreurActivationDesactivationServeur)
ENREGISTRER_CLASSE_SERIALISABLE(EErreurActivationServeur)
ENREGISTRER_CLASSE_SERIALISABLE(EErreurDesactivationServeur)
ENREGISTRER_CLASSE_SERIALISABLE(EErreurRecuperableActivationServeur)
ENREGISTRER_CLASSE_SERIALISABLE(EErreurNonRecuperableActivationServeur)
ENREGISTRER_CLASSE_SERIALISABLE(EErreurRecuperableDesactivationServeur)
ENREGISTRER_CLASSE_SERIALISABLE(EErreurNonRecuperableDesactivationServeur)
ENREGISTRER_CLASSE_SERIALISABLE(EErreurMiseEnServiceEmplacementBaseInaproprie)
ENREGISTRER_CLASSE_SERIALISABLE(EErreurArretMiseEnServiceClientsConnectes)
ENREGISTRER_CLASSE_SERIALISABLE(EErreurArretMiseEnServiceClientEnModeExclusif)
ENREGISTRER_CLASSE_SERIALISABLE(EErreurMiseEnServiceServeurDeconnecteDuControleur)
ENREGISTRER_CLASSE_SERIALISABLE(EErreurMiseEnServiceBaseNonChargee)
ENREGISTRER_CLASSE_SERIALISABLE(EErreurMiseEnServiceFichierInaccessible)
ENREGISTRER_CLASSE_SERIALISABLE(EErreurMiseEnServiceBaseNonSauvee)
ENREGISTRER_CLASSE_SERIALISABLE(EErreurMiseEnServiceFichiersBaseInvalides)
ENREGISTRER_CLASSE_SERIALISABLE(EErreurMiseEnServiceFormatFichierInconnu)
ENREGISTRER_CLASSE_SERIALISABLE(EErreurMiseEnServiceArchiveOuverte)
ENREGISTRER_CLASSE_SERIALISABLE(EErreurMiseEnServiceMdPAdminNonValide)
ENREGISTRER_CLASSE_SERIALISABLE(EErreurMiseEnServiceServiceNTPresent)
ENREGISTRER_CLASSE_SERIALISABLE(EErreurMiseEnServiceServeurDonneesSansNomPublie)
ENREGISTRER_CLASSE_SERIALISABLE(EErreurMiseEnServiceParametresSecuriteIncorrects)
ENREGISTRER_CLASSE_SERIALISABLE(EErreurMiseEnServiceMauvaisParamertesSauvegardeArchivage)
ENREGISTRER_CLASSE_SERIALISABLE(EErreurMiseEnServiceEmplacementSauvegardeEnLectureSeule)
ENREGISTRER_CLASSE_SERIALISABLE(EErreurMiseEnServiceEmplacementArchivageEnLectureSeule)

namespace {
// In milliseconds: 10000 is the 10 s after which the box closes itself.
constexpr Cardinal kDelaiMessageModeService = 10000;

// The function-local static is built on first use, so a detector can be installed even from
// another file's static initialiser, whatever the initialisation order.
std::function<bool()>& DetecteurModeService() {
  static std::function<bool()> detecteur;
  return detecteur;
}
}  // namespace

// Replaces any earlier detector; passing an empty function brings back the default, not a service.
void EErreurActivationDesactivationServeur::DefinirDetecteurModeService(std::function<bool()> ADetecteur) {
  DetecteurModeService() = std::move(ADetecteur);
}

// The inherited part goes first, then the title, then the flag. Deserialiser reads by position in
// this same order, so a new field must be added at the same place in both.
void EErreurActivationDesactivationServeur::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  EExceptionSerialisable::Serialiser(AFormateur, AFormat);
  AFormateur->EcrireString(FTitre);
  AFormateur->EcrireBoolean(FRecuperable);
}

void EErreurActivationDesactivationServeur::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  EExceptionSerialisable::Deserialiser(AFormateur, AFormat);
  AFormateur->LireString(FTitre);
  AFormateur->LireBoolean(FRecuperable);
}

// The detector is tested before it is called because calling an empty std::function throws
// std::bad_function_call.
void EErreurActivationDesactivationServeur::AfficherMessageDErreur() const {
  const std::function<bool()>& detecteur = DetecteurModeService();
  if (detecteur && detecteur())
    AfficherMessageAvecDelai(Message(), FTitre, kDelaiMessageModeService, kGenreInformation, mbFermer);
  else
    AfficherInformationAvecTitre(Message(), FTitre);
}

// A recoverable error returns false without showing anything, so an override or the caller has to
// tell the user. The result is false in both cases: the shared handling changes no context and
// offers no retry.
bool EErreurActivationDesactivationServeur::GererErreurCommune() const {
  if (!FRecuperable) AfficherMessageDErreur();
  return false;
}

// The parent writes message, title and flag before these two fields; the reader below mirrors that
// order.
void EErreurMiseEnServiceEmplacementBaseInaproprie::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  EErreurRecuperableActivationServeur::Serialiser(AFormateur, AFormat);
  AFormateur->EcrireString(FNomBase);
  AFormateur->EcrireBoolean(FDisqueReseau);
}

void EErreurMiseEnServiceEmplacementBaseInaproprie::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  EErreurRecuperableActivationServeur::Deserialiser(AFormateur, AFormat);
  AFormateur->LireString(FNomBase);
  AFormateur->LireBoolean(FDisqueReseau);
}

// Asks no question: the message is shown as a warning, then the check is switched off. Without
// that change, a retry would run the same check again.
bool EErreurMiseEnServiceEmplacementBaseInaproprie::GererErreur(TypeContexteActivation& AContexte) {
  AfficherMessageDErreur();
  AContexte.VerifierEmplacementBase = false;
  return true;
}

// The virtual calls resolve to the class whose constructor is running, so the subclass that
// overrides the two builders must call this from its own constructor. The client list is not kept;
// only the text built from it remains and is serialised with the message.
void EErreurArretMiseEnServiceClientsConnectes::Preparer(const String& ANomServeurDonnees, const std::vector<String>& AClients) {
  FNomServeurDonnees = ANomServeurDonnees;
  SetTitre(ConstruireTitre(ANomServeurDonnees));
  SetMessage(ConstruireMessage(AClients));
}

void EErreurArretMiseEnServiceClientsConnectes::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  EErreurRecuperableDesactivationServeur::Serialiser(AFormateur, AFormat);
  AFormateur->EcrireString(FNomServeurDonnees);
}

void EErreurArretMiseEnServiceClientsConnectes::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  EErreurRecuperableDesactivationServeur::Deserialiser(AFormateur, AFormat);
  AFormateur->LireString(FNomServeurDonnees);
}

// Any answer but mrYes, including a closed dialog, leaves the context untouched. On mrYes only the
// client check is dropped; the protocols and the reason stay for the retry.
bool EErreurArretMiseEnServiceClientsConnectes::GererErreur(TypeContexteDesactivation& AContexte) {
  if (DemanderConfirmation(Message(), Titre()) != mrYes) return false;
  AContexte.VerifierClients = false;
  return true;
}
