#pragma once
// The import of another user base: a peer sends the export of its base (the stream of
// ExporterVersFlux) and its user groups and users are brought into this one. Groups are matched
// by name and users by login; matched ones are updated on request (never the administration
// group, the supervisor or the guest; a user's password only when the caller may change it through
// the user service); missing groups are created on request, or when one of their
// assigned users exists here. No user and no assignment is created, nothing is deleted and the
// data servers are left alone. Each group and each user is taken in its own guard: one that fails
// is skipped and the counters tell what succeeded. The whole import runs in one transaction of
// the base, inside the call's when it comes from another process.
#include "foundation/serialisation/FluxSerialisable.h"
#include "userbase/services/ServiceBaseUTI.h"

#define ISERVICEIMPORTBASEUTILISATEURS_METHODES(M)                                                                  \
  M(Ref<IResultat>, RecupererDonnees,                                                                               \
    (TFluxSerialisable * AFluxBaseUtilisateurs, bool ACreer, bool AMettreAJour, Cardinal& ANbGroupesUtilisateursCrees, \
     Cardinal& ANbGroupesUtilisateursModifies, Cardinal& ANbUtilisateursCrees, Cardinal& ANbUtilisateursModifies),    \
    (AFluxBaseUtilisateurs, ACreer, AMettreAJour, SORTIE(ANbGroupesUtilisateursCrees),                               \
     SORTIE(ANbGroupesUtilisateursModifies), SORTIE(ANbUtilisateursCrees), SORTIE(ANbUtilisateursModifies)))
DECLARE_INTERFACE_INVOCABLE(IServiceImportBaseUtilisateurs, "{03638431-D4AB-4983-9913-2CD19A3CC7D0}",
                            ISERVICEIMPORTBASEUTILISATEURS_METHODES)

class TTranslateurCle;

class TServiceImportBaseUtilisateurs : public TServiceBaseUtilisateurs, public IServiceImportBaseUtilisateurs {
  DECLARE_CLASS(TServiceImportBaseUtilisateurs, TServiceBaseUtilisateurs)
  INTERFACES(TServiceImportBaseUtilisateurs, TServiceBaseUtilisateurs, IServiceImportBaseUtilisateurs)

 public:
  using TServiceBaseUtilisateurs::TServiceBaseUtilisateurs;
  // The result is always nil. A stream that cannot be read at all raises and changes nothing.
  Ref<IResultat> RecupererDonnees(TFluxSerialisable* AFluxBaseUtilisateurs, bool ACreer, bool AMettreAJour,
                                  Cardinal& ANbGroupesUtilisateursCrees, Cardinal& ANbGroupesUtilisateursModifies,
                                  Cardinal& ANbUtilisateursCrees, Cardinal& ANbUtilisateursModifies) override;

 protected:
  void DefinirProxies() override;

 private:
  void ImporterGroupe(TBaseXiUTI& AImportee, Cardinal ANumero, bool ACreer, bool AMettreAJour, TTranslateurCle& ATranslateur,
                      Cardinal& ACrees, Cardinal& AModifies);
  void ImporterUtilisateur(TBaseXiUTI& AImportee, Cardinal ANumero, bool AMettreAJour, TTranslateurCle& ATranslateur,
                           Cardinal& AModifies);
  // Whether an assignment of the imported base puts in the group a user whose login exists here.
  bool UtilisateurAffecteConnu(TBaseXiUTI& AImportee, Cardinal AGroupe);
};
