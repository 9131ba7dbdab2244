#pragma once
// The controller's components of the widget library, registered for its start-up (created only
// with a display, outside service mode): the image cache ("TGestionCacheImages", answering
// IGestionCacheImages and IFournisseurTexteRemplacementImage), the mascot help service ("TPimbolt",
// IPimbolt), the skin manager ("TGestionSkinSV", IGestionSkin) and the message handler with windows
// ("TGestionMessageSimpleSkin", IGestionMessageSimple). Once the widget application exists, the skinned wait window is the
// default one of the layers below the windows. Main thread.

// Registers the creation routines in TComposantsControleur.
void EnregistrerComposantsInterfaceControleur();

// The administration tool's window of this process: the skinned one
// (ui/controls/dialogues/FicheConfigAdminWindowsSkinnee.h), for the tool's run mode with a display
// and for the program's elevated-launch fallback, and the controller's print and debug option sets
// with the option files every run mode applies (ChargerOptionsProgramme). Called before the run
// modes are chosen.
void EnregistrerFenetresOutilsControleur();
