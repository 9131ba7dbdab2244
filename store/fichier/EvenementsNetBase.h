#pragma once
// What a network database tells the objects around it, and what it asks of them: its own events
// (TEvenementNetBase), the progress of its long operations, the backup recovery asked when a
// file opens for writing, the observer of every read and write result, the target notified
// while the base is active, and the creator of a new base's content. Each is optional and owned
// by whoever attaches it.
#include "foundation/invocation/InvocateurMultiple.h"
#include "foundation/serialisation/Resultat.h"
#include "store/modele/PublisherBaseXi.h"

class TNetBase;

enum TypeEvenementNetBase : Byte {
  evt_NomBaseChange = 0,
  evt_ChargementBaseChange = 1,
  evt_AvantLectureDonnees = 2,
  evt_FinLectureDonnees = 3,
  evt_FinLectureBase = 4,
  evt_FinLectureParametresUtilisateurs = 5,
  evt_DebutEnregistrerSous = 6,
  evt_FinEnregistrerSous = 7,
  evt_DebutEnregistrer = 8,
  evt_FinEnregistrer = 9,
  evt_AvantEcritureBase = 10,
  evt_AvantFermetureBase = 11,
  evt_DestructionBase = 12,
  evt_ReussiteEcritureBase = 13,
  evt_EchecEcritureBase = 14,
};
using TEvenementNetBase = TEvenement<TNetBase*, TypeEvenementNetBase>;

// The progress of a long operation (title, text, position out of a maximum).
class IProgressionNetBase {
 public:
  virtual void SetTitre(const String& ATitre) = 0;
  virtual void SetTexte(const String& ATexte) = 0;
  virtual Integer GetPosition() = 0;
  virtual void SetPosition(Integer APosition) = 0;
  virtual void SetMaximum(Integer AMaximum) = 0;
  virtual void Avancer() = 0;
  virtual void Afficher() = 0;
  virtual void Masquer() = 0;

 protected:
  ~IProgressionNetBase() = default;
};

// Asked, when a file opens for writing, whether it must first be restored from a backup; true
// with the backup's file name.
class IRecuperationBackup {
 public:
  virtual bool DoitRecuperer(const String& ANomFichier, String& ANomFichierBackup) = 0;

 protected:
  ~IRecuperationBackup() = default;
};

// Given the result (none: success) of every read and write of the base.
class IObservateurLecture {
 public:
  virtual void Resultat(IResultat* AResultat) = 0;

 protected:
  ~IObservateurLecture() = default;
};

// Notified when the base becomes active, and after each write of its file while it is active.
class ICibleNotificationBase {
 public:
  virtual void Notifier(TNetBase* ABase) = 0;

 protected:
  ~ICibleNotificationBase() = default;
};

// Fills the content of a new base (the base's object model is empty and the publisher suspended).
class ICreateurBase {
 public:
  virtual void Remplir(TNetBase* ABase) = 0;

 protected:
  ~ICreateurBase() = default;
};

// The key of the per-user parameter files: kind, number, qualifier.
struct TypeCleUtilisateur {
  Byte Genre = 0;
  Cardinal Numero = 0;
  Byte Qualificatif = 0;
};
