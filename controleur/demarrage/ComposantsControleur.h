#pragma once
// The components of the controller that parts of the program built later provide (the skinned
// messages, the image cache, the mascot, the skin, the web-administration parameters, the update
// client, the user base, the connected users, the login manager, the HTTP console, the main
// window). Each registers its creation routine here under its class name;
// start-up calls the routine when one is registered and publishes what it returns, and otherwise
// writes one journal line saying that this build has no such component, then goes on.
// Main thread.
#include <functional>

#include "foundation/objets/Interface.h"
#include "foundation/support/Types.h"

using TCreationComposant = std::function<Ref<IInterface>()>;

class TComposantsControleur {
 public:
  static void Enregistrer(const String& ANom, TCreationComposant ACreation);
  static void Retirer(const String& ANom);
  static bool Present(const String& ANom);
  // The new component, or none (journalled) when nothing is registered under ANom.
  static Ref<IInterface> Creer(const String& ANom);
};
