#pragma once
// The controller's components of the widget library, registered for its start-up (created only
// with a display, outside service mode): the image cache ("TGestionCacheImages", answering
// IGestionCacheImages and IFournisseurTexteRemplacementImage) and the message handler with windows
// ("TGestionMessageSimpleSkin", IGestionMessageSimple). Main thread.

// Registers the creation routines in TComposantsControleur.
void EnregistrerComposantsInterfaceControleur();
