#pragma once
// IInterventionsBaseUtilisateurs: the hook through which the administration layer adjusts the
// rights of the groups read from the user-base file. The network tables of the user base call it
// after every group read: an administration group (GA_Admin) goes to RenseignerDroitsAdministration,
// any other group to MettreAJourDroits when the file is older than the base; after a whole read
// the base gives it the version read. The record may be changed in place. Main thread only.
#include "foundation/objets/Interface.h"
#include "foundation/serialisation/Version.h"
#include "userbase/enregistrements/EnregistrementsBaseUtilisateurs.h"

struct IInfosNetBase;

struct IInterventionsBaseUtilisateurs : IInterface {
  DECLARE_IID(IInterventionsBaseUtilisateurs, "{6B0E3D52-94A1-4F7C-8E25-1C7D9A3F0B64}")
  // The rights of an administration group.
  virtual void RenseignerDroitsAdministration(IInfosNetBase* AInfos, TypeGroupeUtilisateurs& AGroupe) = 0;
  // The stored rights of another group, brought up to the base's version.
  virtual void MettreAJourDroits(IInfosNetBase* AInfos, TypeGroupeUtilisateurs& AGroupe) = 0;
  // The version read from the file, once the base was read.
  virtual void VersionLue(const TypeVersion& AVersion) = 0;
};
