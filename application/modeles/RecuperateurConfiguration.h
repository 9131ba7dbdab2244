#pragma once
// Configuration models: at every save of the executable's settings file its document is kept as
// the running version's model ("12- 0.mxcfg": major, "-", minor right-aligned in two characters)
// in the folder "Modeles" of the level NDS_ApplicationCommun, shared by every version; a section
// missing from the settings file is taken from the newest model strictly older than the running
// major.minor. When no models folder can be found nothing is written anywhere (the skipped save is
// journalled). Counted object handed to the settings file; main thread; model files are not locked.
#include "application/dossiers/DossierSpecial.h"
#include "foundation/parametres/RecuperateurConfiguration.h"

class TRecuperateurConfiguration : public TObjetInterfacable, public IRecuperateurConfiguration {
  DECLARE_CLASS(TRecuperateurConfiguration, TObjetInterfacable)
  INTERFACES(TRecuperateurConfiguration, TObjetInterfacable, IRecuperateurConfiguration)

 public:
  // Moves every "*.mxcfg" of the NDS_Application folder into the models folder (failures ignored).
  // AInformationApplication may be none.
  TRecuperateurConfiguration(Ref<IInformationApplication> AInformationApplication, Ref<IDossierSpecial> ADossierSpecial);

  // The models folder with a final "/"; empty when the special folders cannot give it.
  String DossierModeles();
  // The running version's model path; the folder alone without application information.
  String NomModeleCourant();
  // The newest model older than the running major.minor; false when none applies.
  bool ChercherModele(String& AChemin);

  // Raises when the document cannot be written (or no version is known).
  void EnregistrerModele(const DomDocument& ADocument) override;
  // None when no model applies or the chosen one cannot be read or its root is not "ROOT".
  DomDocument ChargerModele() override;

 protected:
  ~TRecuperateurConfiguration() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  void MigrerModeles();

  Ref<IInformationApplication> FInformationApplication;
  Ref<IDossierSpecial> FDossierSpecial;
};
