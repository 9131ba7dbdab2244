#pragma once
// What both import windows share about their format files: the name shown (no folder, no
// extension), the application data folder, the filter and the file dialogs of a format.
#include "foundation/support/Types.h"

class TWinControl;

namespace ecrans_import {

// The file's name without folder and extension.
String NomSansExtension(const String& AFichier);
// The application data folder with its final "/" (empty without the special folders' service).
String DossierDonneesApplication();
// "Fichiers de format d'import (*.xml)|*.xml".
String FiltreFormats();
// The save (ASauvegarde) or open dialog of a format, starting at the folder of AFichierCourant with
// the name ANomCourant; true with AFichier the chosen path.
bool ChoisirFichierFormat(bool ASauvegarde, const String& AFichierCourant, const String& ANomCourant, String& AFichier,
                          TWinControl* AOwner);
// Asked before a format is written over another file: true to go on.
bool ConfirmerRemplacementFormat(const String& AFichier, const String& ANomCourant);

}  // namespace ecrans_import
