/*
 * Declares the wait windows' texts as resource strings and looks each one up when its function is
 * called, so no copy is kept here; the logo comes from the image resources by name.
 */
#include "ui/controls/patience/TextesPatience.h"

#include "foundation/support/ResourceString.h"
#include "ui/controls/skins/ImagesRessources.h"

RESOURCESTRING(KvMerePatience_KvPatienceVeuillezPatienter, u"Veuillez patienter.");
RESOURCESTRING(KvMerePatience_KvPatienceTraitementEnCours, u"Traitement en cours...");
// The & makes the next letter the keyboard shortcut, so a translated text needs its own.
RESOURCESTRING(ChainesStd_RS_Interrompre, u"&Interrompre");
RESOURCESTRING(ChainesStd_RS_Fermer, u"&Fermer");
RESOURCESTRING(KvEcranPatience_RS_FinDeTraitement, u"Fin de traitement");

std::u16string TexteVeuillezPatienter() { return LoadResString(KvMerePatience_KvPatienceVeuillezPatienter); }
std::u16string TexteTraitementEnCours() { return LoadResString(KvMerePatience_KvPatienceTraitementEnCours); }
std::u16string TexteInterrompre() { return LoadResString(ChainesStd_RS_Interrompre); }
std::u16string TexteFermer() { return LoadResString(ChainesStd_RS_Fermer); }
std::u16string TexteFinDeTraitement() { return LoadResString(KvEcranPatience_RS_FinDeTraitement); }

TBitmap ChargerLogoPatience() { return ChargerImageRessource(TClasseGraphique::Png, u"LogoKelvaneFairePatienter"); }
