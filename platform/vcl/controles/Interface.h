#pragma once
// The widget side of the application: a display (or the offscreen platform) gives a Qt widget
// application, created before the TApplication that then runs its loop; service runs without
// display keep the Qt Core application and create no widget.
#include <string>

// True when a display or a platform plug-in is named (DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM).
bool AffichageDisponible();
// A display the widgets can really use: Qt ends the process when it cannot reach the X server
// named by DISPLAY (common under sudo), so that one is tried first; a named platform plug-in or
// Wayland display is taken as it is.
bool AffichageJoignable();
// Creates the widget application when none exists and a display is available; true when a widget
// application lives afterwards. Raises when a Qt Core application already exists without widgets.
bool InitialiserInterface();
// True when the living Qt application can create widgets.
bool InterfaceActive();

// True when the widget application's connection to its X server broke (the server stopped, the
// remote display dropped): no window can be drawn any more.
bool AffichagePerdu();
// The display lost, Qt ends the process (exit) from inside whichever loop runs, after its warning
// "The X11 connection broke". The routine installed here runs instead, once, on the main thread:
// at that warning when the connection is found broken, else at the process's exit itself, before
// any static object is destroyed (the main thread's own objects end first); the loop of
// TApplication no longer runs Qt's dispatcher (CesserDispatch). The routine ends the process
// itself (exit). None installed (the default, or nullptr): Qt's own end.
using TArretPerteAffichage = void (*)(void* AContexte);
void DefinirArretPerteAffichage(TArretPerteAffichage ARoutine, void* AContexte);

// Qt's own texts (its dialogs' buttons and captions) in the language ALangue ("fr", "en"...), read
// from Qt's translations folder into the widget application; false when there is no widget
// application or no translation of that language (the texts then stay in English).
bool ChargerTraductionsQt(const std::string& ALangue);

// The start-up hook chain of the widget application: run once, right after InitialiserInterface
// created it. A module installs its routine and keeps the hook it replaces, which its routine runs
// first; the previous hook is returned.
using TInitialisationInterface = void (*)();
TInitialisationInterface InstallerInitialisationInterface(TInitialisationInterface AProc);
