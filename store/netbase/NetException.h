#pragma once
// Exceptions of the network database; each carries a result.
#include "foundation/serialisation/EResultat.h"

DECLARE_EXCEPTION(EExceptionNet, EResultat)
DECLARE_EXCEPTION(EExceptionDeserializationNetDonnee, EExceptionNet)
DECLARE_EXCEPTION(EExceptionLectureStream, EExceptionNet)
DECLARE_EXCEPTION(EExceptionLectureFichier, EExceptionNet)
DECLARE_EXCEPTION(EExceptionFormatFichierInconnu, EExceptionNet)
DECLARE_EXCEPTION(EExceptionFichierManquant, EExceptionNet)
DECLARE_EXCEPTION(EExceptionLectureCommandesSurConversion, EExceptionNet)
DECLARE_EXCEPTION(EExceptionSerializationNetDonnee, EExceptionNet)
DECLARE_EXCEPTION(EExceptionEcritureFichier, EExceptionNet)
DECLARE_EXCEPTION(EExceptionEcritureFichierPhysique, EExceptionEcritureFichier)
DECLARE_EXCEPTION(EExceptionEcritureCommande, EExceptionNet)
DECLARE_EXCEPTION(EExceptionSerialisationArticle, EExceptionNet)
DECLARE_EXCEPTION(EExceptionDeserialisationArticle, EExceptionNet)
DECLARE_EXCEPTION(EExceptionVerrouillageFichier, EExceptionNet)
DECLARE_EXCEPTION(EExceptionControlePostLecture, EExceptionNet)
DECLARE_EXCEPTION(EExceptionControlePreEcriture, EExceptionNet)

// Why the reading of a base was abandoned.
enum TypeCauseAbandonLecture : Byte { PasDErreur, VersionUlterieure, ResterSilencieux, CausePreRenseignee, ErreurInconnue };

class EExceptionAbandonLecture : public EExceptionNet {
  DECLARE_EXCEPTION_MEMBERS(EExceptionAbandonLecture, EExceptionNet)

 public:
  EExceptionAbandonLecture(TypeCauseAbandonLecture ACause, const Ref<IResultat>& AErreur);

  TypeCauseAbandonLecture Cause() const { return FCause; }
  const String& Titre() const { return FTitre; }
  void SetTitre(String ATitre) { FTitre = std::move(ATitre); }
  // Silent causes, and a pre-filled cause with its message, keep theirs; every other case gets
  // "Lecture de la base impossible" / "Lecture de ce fichier de données impossible !".
  void DeterminerMessageEtTitreSelonCause();

  // The inherited part, then the cause and the title.
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  TypeCauseAbandonLecture FCause = PasDErreur;
  String FTitre;
};

class EExceptionAbandonPourRecuperationBackup : public EExceptionNet {
  DECLARE_EXCEPTION_MEMBERS(EExceptionAbandonPourRecuperationBackup, EExceptionNet)

 public:
  EExceptionAbandonPourRecuperationBackup(String ANomFichierBackup, const Ref<IResultat>& AErreur)
      : EExceptionNet(AErreur), FNomFichierBackup(std::move(ANomFichierBackup)) {}
  const String& NomFichierBackup() const { return FNomFichierBackup; }

  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  String FNomFichierBackup;
};

// The server must stop.
struct IArretServeurNecessaire : IInterface {
  DECLARE_IID(IArretServeurNecessaire, "{CDD4CD53-AE0F-4FFF-BD76-38B1DC36A90E}")
};

// Whether an exception asks for the server to stop (it answers IArretServeurNecessaire).
bool ExigeArretServeur(const std::exception& AException);

class EExceptionArretServeurNecessaire : public EExceptionNet, public IArretServeurNecessaire {
  DECLARE_EXCEPTION_MEMBERS(EExceptionArretServeurNecessaire, EExceptionNet)

 public:
  HRESULT QueryInterface(const TGUID& AIid, void** AObj) override { return EExceptionNet::QueryInterface(AIid, AObj); }
  Integer _AddRef() override { return 1; }
  Integer _Release() override { return 1; }

 protected:
  bool ChercherInterface(const TGUID& AIid, void** AObj) override;
};
