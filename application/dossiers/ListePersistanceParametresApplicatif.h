#pragma once
// The settings list: one settings file per folder level, each kept under the level it reports.
// Counted object published as IListePersistanceParametresApplicatif; main thread.
#include <map>

#include "application/dossiers/DossierSpecial.h"
#include "foundation/parametres/PersistanceParametresApplicatif.h"

struct IListePersistanceParametresApplicatif : IInterface {
  DECLARE_IID(IListePersistanceParametresApplicatif, "{B2EA519B-0992-4FCB-A983-1B7EDE147D27}")
  // The file of that level, or none.
  virtual Ref<IPersistanceParametresApplicatif> Obtenir(TypeNiveauDossierSpecial ANiveau) = 0;
  // Raises EListError "Doublons non autorisés" when a file of the same level is already there.
  virtual void Ajouter(Ref<IPersistanceParametresApplicatif> AParametres) = 0;
};
DECLARE_OBTENIR(IListePersistanceParametresApplicatif)

class TListePersistanceParametresApplicatif : public TObjetInterfacable, public IListePersistanceParametresApplicatif {
  DECLARE_CLASS(TListePersistanceParametresApplicatif, TObjetInterfacable)
  INTERFACES(TListePersistanceParametresApplicatif, TObjetInterfacable, IListePersistanceParametresApplicatif)

 public:
  TListePersistanceParametresApplicatif() : TObjetInterfacable(true) {}

  Ref<IPersistanceParametresApplicatif> Obtenir(TypeNiveauDossierSpecial ANiveau) override;
  void Ajouter(Ref<IPersistanceParametresApplicatif> AParametres) override;

 protected:
  ~TListePersistanceParametresApplicatif() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  std::map<TypeNiveauDossierSpecial, Ref<IPersistanceParametresApplicatif>> FFichiers;
};

// "config.xcfg" in the folder of that level and base (created, with the language folder).
Ref<IPersistanceParametresApplicatif> CreerParametresDansDossierSpecial(Ref<IDossierSpecial> ADossierSpecial,
                                                                        TypeNiveauDossierSpecial ANiveau, Byte ABase,
                                                                        Ref<IRecuperateurConfiguration> ASource);
// The executable's name with ".xcfg" in the application's common folder (level NDS_Application).
Ref<IPersistanceParametresApplicatif> CreerParametresPourExecutable(Ref<IDossierSpecial> ADossierSpecial,
                                                                    Ref<IRecuperateurConfiguration> ASource);
