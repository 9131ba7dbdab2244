#include "controleur/interface/ComposantsInterfaceControleur.h"

#include "controleur/demarrage/ComposantsControleur.h"
#include "controleur/demarrage/Publications.h"
#include "ui/controls/dialogues/FicheConfigAdminWindowsSkinnee.h"
#include "ui/controls/skins/GestionCacheImages.h"

// Start-up publishes the cache under a copy of its identifier (Publications.h sits below it).
static_assert(GuidsControleur::IGestionCacheImages == IGestionCacheImages::iid);

void EnregistrerComposantsInterfaceControleur() {
  TComposantsControleur::Enregistrer(u"TGestionCacheImages", [] {
    Ref<IGestionCacheImages> cache(Creer<TGestionCacheImages>());
    return Ref<IInterface>(cache.get());
  });
}

void EnregistrerFenetresOutilsControleur() { EnregistrerFenetreConfigAdminWindowsSkinnee(); }
