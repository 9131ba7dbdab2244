#pragma once
// The customisation of the user base: its file object (".profils", TNetFichierParametresUtilisateurs)
// and its formatter classes (TNetFormatterBaseUtilisateurs writes and alone reads). The byte given
// at construction is handed by the controller's own customisation to the user base's object model
// when it creates it. Also the installation of the user base's notification invoker.
#include <memory>

#include "store/fichier/InstanciateurBase.h"
#include "store/fichier/NetInvocateurNotifications.h"
#include "userbase/NetFormatterBaseUtilisateurs.h"

class TInstanciateurBaseUTI : public TCustomInstanciateurBase {
  DECLARE_CLASS(TInstanciateurBaseUTI, TCustomInstanciateurBase)

 public:
  explicit TInstanciateurBaseUTI(Byte AOptionModele, bool AGereProxies = true);

  std::unique_ptr<TFichierNetBase> CreerFichierNetBase(TNetBase* ABase) override;
  TListeNetFormatterClass* GetListeNetFormatterClass() override { return FFormateurs.get(); }
  Byte OptionModele() const { return FOptionModele; }

 private:
  Byte FOptionModele;
  std::unique_ptr<TListeNetFormatterClassBaseUtilisateurs> FFormateurs;
};

// The client kind of the user base's notification invoker.
constexpr Integer kTypeClientNotificationsBaseUtilisateurs = 16;

// Called by the server side once the local proxies are installed: empties the proxy list of the
// model's client/server manager, then gives a notification invoker over the base (client kind 16).
Ref<TNetInvocateurNotifications> InstallerNotificationsBaseUtilisateurs(TNetBaseTrans* ABase);
