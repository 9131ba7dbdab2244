#pragma once
// IInterventionsBaseUtilisateurs: the hook through which the rights of the groups read from a
// user-base file are adjusted. The network tables of the user base call it after every group read:
// a group of level GA_Admin goes to AjusterGroupeAdministration, any other group to
// MettreAJourDroitsGroupe when the file is older than the current format; once the whole base is
// read, FinLectureBase gets the file's version. The record may be changed in place. Main thread.
//
// TInterventionsBaseUtilisateurs does nothing; TInterventionsBaseUtilisateursSV, the controller's,
// gives an administration group its full rights and brings the stored rights of older files up to
// date (EnsembleDroitsMisAJour).
#include "admin/droits/EnsembleDroits.h"
#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/serialisation/Version.h"
#include "userbase/enregistrements/EnregistrementsBaseUtilisateurs.h"

struct IInfosNetBase;
class TBaseXiUTI;

struct IInterventionsBaseUtilisateurs : IInterface {
  DECLARE_IID(IInterventionsBaseUtilisateurs, "{6B06C993-C685-4F8C-9ECA-5DCA81E4C279}")
  // AInfos: the user-base file object (it answers the version read).
  virtual void AjusterGroupeAdministration(IInfosNetBase* AInfos, TypeGroupeUtilisateurs& AGroupe) = 0;
  virtual void MettreAJourDroitsGroupe(IInfosNetBase* AInfos, TypeGroupeUtilisateurs& AGroupe) = 0;
  virtual void FinLectureBase(const TypeVersion& AVersion) = 0;
};

class TInterventionsBaseUtilisateurs : public TObjetInterfacable, public IInterventionsBaseUtilisateurs {
  DECLARE_CLASS(TInterventionsBaseUtilisateurs, TObjetInterfacable)
  INTERFACES(TInterventionsBaseUtilisateurs, TObjetInterfacable, IInterventionsBaseUtilisateurs)

 public:
  // The base is not owned: it outlives its file object, which holds this hook.
  explicit TInterventionsBaseUtilisateurs(TBaseXiUTI* ABase) : TObjetInterfacable(true), FBase(ABase) {}
  void AjusterGroupeAdministration(IInfosNetBase*, TypeGroupeUtilisateurs&) override {}
  void MettreAJourDroitsGroupe(IInfosNetBase*, TypeGroupeUtilisateurs&) override {}
  void FinLectureBase(const TypeVersion&) override {}
  TBaseXiUTI* Base() const { return FBase; }

 protected:
  ~TInterventionsBaseUtilisateurs() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  TBaseXiUTI* FBase;
};

class TInterventionsBaseUtilisateursSV : public TInterventionsBaseUtilisateurs {
  DECLARE_CLASS(TInterventionsBaseUtilisateursSV, TInterventionsBaseUtilisateurs)

 public:
  using TInterventionsBaseUtilisateurs::TInterventionsBaseUtilisateurs;
  // A GA_Admin group gets exactly DroitsDefautAdministration (GCM_QUILLO); other levels are left.
  void AjusterGroupeAdministration(IInfosNetBase* AInfos, TypeGroupeUtilisateurs& AGroupe) override;
  // The GCM_QUILLO rights brought up from the version AInfos read (EnsembleDroitsMisAJour).
  void MettreAJourDroitsGroupe(IInfosNetBase* AInfos, TypeGroupeUtilisateurs& AGroupe) override;

 protected:
  ~TInterventionsBaseUtilisateursSV() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);
};

// The stored rights of a group of level AAutorisation, written by a file of version AVersion, as
// the current version reads them. The steps, in this order (V = AVersion cut or padded to four
// numbers):
// 1. V1 = 1: V4 = 1 adds 5; V4 of 5 to 7: a GA_Modif group gets 55 when it holds 29, then 35 and
//    56-59, and loses 34, any other gets 55 and loses 56-59; V4 = 8: 60 added for GA_Modif, removed
//    for the others; then 61 added.
// 2. V1 <> 1, V = 3.0.0.0, GA_Modif: 62 becomes 36, 63 becomes 37, then 37 is inverted.
// 3. V < 3.0.2.0: adds 42 and 62-65, then 40, 38, 39 for 20, 18, 19 held, 67 and 68 for 60 held;
//    V < 3.0.2.1: adds 42-49, 69-71 and 153; V < 4.0.0.2 and 46 held: adds 153.
TypeEnsembleDroits EnsembleDroitsMisAJour(const TypeVersion& AVersion, TypeGenreAutorisation AAutorisation,
                                          TypeEnsembleDroits AEnsemble);
