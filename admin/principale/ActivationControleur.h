#pragma once
// Activation and deactivation of the controller through the publication facade: each error of the
// server handles itself (its message, a question, a check switched off) and says whether to try
// again; the context is one record kept across the tries, so that what a handling changed holds
// for the next one. No count of tries: every handling that asks for another try first switches
// off the check that failed. Main thread only.
#include "application/miseenservice/GestionPublicationControleur.h"

// True when the controller was activated. Starts with no protocol and every check off.
bool ActiverControleur(IGestionPublicationControleur* AGestionPublication);
// The same at the end of start-up (MettreEnServiceAuDemarrage): an administrator's stop
// acknowledged before, or during one of the tries, stands.
bool ActiverControleurAuDemarrage(IGestionPublicationControleur* AGestionPublication);
// True when the controller was deactivated (reason: the server's function stopped). With AForcer
// False the server first looks for connected clients and asks before disconnecting them.
bool DesactiverControleur(IGestionPublicationControleur* AGestionPublication, bool AForcer);
