#include "controleur/interface/ComposantsInterfaceControleur.h"

#include "controleur/demarrage/ComposantsControleur.h"
#include "controleur/demarrage/Publications.h"
#include "platform/vcl/controles/Interface.h"
#include "ui/controls/messages/GestionMessageSimpleSkin.h"
#include "ui/controls/skins/GestionCacheImages.h"

// Start-up publishes the cache under a copy of its identifier (Publications.h sits below it).
static_assert(GuidsControleur::IGestionCacheImages == IGestionCacheImages::iid);

void EnregistrerComposantsInterfaceControleur() {
  TComposantsControleur::Enregistrer(u"TGestionCacheImages", [] {
    Ref<IGestionCacheImages> cache(Creer<TGestionCacheImages>());
    return Ref<IInterface>(cache.get());
  });
  TComposantsControleur::Enregistrer(u"TGestionMessageSimpleSkin", [] {
    // A display named but out of reach left the run without widgets: the journal keeps the messages.
    if (!InterfaceActive()) return Ref<IInterface>();
    Ref<IGestionMessageSimple> gestionnaire(Creer<TGestionMessageSimpleSkin>(true));
    return Ref<IInterface>(gestionnaire.get());
  });
}
