/*
 * Registers the network exceptions for serialisation and implements what three of them add to the
 * plain result: a cause and title, a backup file name, and the marker interface that asks for a
 * server stop. Each Serialiser/Deserialiser pair must keep the same field order, inherited part
 * first.
 */
#include "store/netbase/NetException.h"

#include "foundation/serialisation/Formatter.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(NetException_RS_LectureImpossible, u"Lecture de la base impossible");
RESOURCESTRING(NetException_RS_LectureImpossibleRaisonInconnue, u"Lecture de ce fichier de données impossible !");

ENREGISTRER_CLASSE_SERIALISABLE(EExceptionNet)
ENREGISTRER_CLASSE_SERIALISABLE(EExceptionDeserializationNetDonnee)
ENREGISTRER_CLASSE_SERIALISABLE(EExceptionLectureStream)
ENREGISTRER_CLASSE_SERIALISABLE(EExceptionLectureFichier)
ENREGISTRER_CLASSE_SERIALISABLE(EExceptionFormatFichierInconnu)
ENREGISTRER_CLASSE_SERIALISABLE(EExceptionFichierManquant)
ENREGISTRER_CLASSE_SERIALISABLE(EExceptionLectureCommandesSurConversion)
ENREGISTRER_CLASSE_SERIALISABLE(EExceptionAbandonLecture)
ENREGISTRER_CLASSE_SERIALISABLE(EExceptionSerializationNetDonnee)
ENREGISTRER_CLASSE_SERIALISABLE(EExceptionEcritureFichier)
ENREGISTRER_CLASSE_SERIALISABLE(EExceptionEcritureFichierPhysique)
ENREGISTRER_CLASSE_SERIALISABLE(EExceptionEcritureCommande)
ENREGISTRER_CLASSE_SERIALISABLE(EExceptionSerialisationArticle)
ENREGISTRER_CLASSE_SERIALISABLE(EExceptionDeserialisationArticle)
ENREGISTRER_CLASSE_SERIALISABLE(EExceptionVerrouillageFichier)
ENREGISTRER_CLASSE_SERIALISABLE(EExceptionControlePostLecture)
ENREGISTRER_CLASSE_SERIALISABLE(EExceptionControlePreEcriture)
ENREGISTRER_CLASSE_SERIALISABLE(EExceptionAbandonPourRecuperationBackup)
ENREGISTRER_CLASSE_SERIALISABLE(EExceptionArretServeurNecessaire)

EExceptionAbandonLecture::EExceptionAbandonLecture(TypeCauseAbandonLecture ACause, const Ref<IResultat>& AErreur)
    : EExceptionNet(AErreur), FCause(ACause) {}

void EExceptionAbandonLecture::DeterminerMessageEtTitreSelonCause() {
  // A pre-filled cause with an empty message falls through and gets the generic texts, which also
  // replace a title set before.
  if (FCause == ResterSilencieux || (FCause == CausePreRenseignee && !Message().empty())) return;
  FTitre = NetException_RS_LectureImpossible;
  SetMessage(NetException_RS_LectureImpossibleRaisonInconnue);
}

void EExceptionAbandonLecture::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  EExceptionNet::Serialiser(AFormateur, AFormat);
  // The cause travels as its enum value in one byte, so reordering the enum would change the
  // meaning of data already written.
  AFormateur->EcrireByte(FCause);
  AFormateur->EcrireString(FTitre);
}

void EExceptionAbandonLecture::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  EExceptionNet::Deserialiser(AFormateur, AFormat);
  // Read into a plain byte so that the range is tested before the cast. ErreurInconnue is the last
  // value, 4: a 3 is kept, a 9 becomes 4. A cause added after it would be lost here.
  Byte cause = 0;
  AFormateur->LireByte(cause);
  // An unknown cause read from elsewhere counts as unknown.
  FCause = cause <= ErreurInconnue ? static_cast<TypeCauseAbandonLecture>(cause) : ErreurInconnue;
  AFormateur->LireString(FTitre);
}

void EExceptionAbandonPourRecuperationBackup::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  EExceptionNet::Serialiser(AFormateur, AFormat);
  AFormateur->EcrireString(FNomFichierBackup);
}

void EExceptionAbandonPourRecuperationBackup::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  EExceptionNet::Deserialiser(AFormateur, AFormat);
  AFormateur->LireString(FNomFichierBackup);
}

bool EExceptionArretServeurNecessaire::ChercherInterface(const TGUID& AIid, void** AObj) {
  // The cast selects the interface's own subobject. This class's _AddRef and _Release return a
  // constant, so the pointer does not keep the exception alive.
  if (AIid == IArretServeurNecessaire::iid) {
    *AObj = static_cast<IArretServeurNecessaire*>(this);
    return true;
  }
  return EExceptionNet::ChercherInterface(AIid, AObj);
}

bool ExigeArretServeur(const std::exception& AException) {
  // The test goes by interface, not by class, so another serialisable exception that answers it
  // counts too.
  const auto* e = dynamic_cast<const EExceptionSerialisable*>(&AException);
  if (e == nullptr) return false;
  void* obtenu = nullptr;
  if (const_cast<EExceptionSerialisable*>(e)->QueryInterface(IArretServeurNecessaire::iid, &obtenu) != S_OK ||
      obtenu == nullptr)
    return false;
  // Gives back the reference obtained from QueryInterface; only the answer matters.
  static_cast<IInterface*>(obtenu)->_Release();
  return true;
}
